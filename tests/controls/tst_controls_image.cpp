// A picture named by its file is read only when it is drawn; until then its place must already be
// right (clicks on the about panel's pictures go by it), and once drawn it must look as the picture
// set directly does.

#include "controls/image.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class TestImage : public QObject {
    Q_OBJECT

private slots:
    void pictureReadOnFirstDrawLooksAndSitsAsOneSetDirectly()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QImage source(31, 20, QImage::Format_RGB32);
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                source.setPixel(x, y, qRgb(x * 8, y * 12, (x + y) * 4));
        const QString path = folder.filePath(QStringLiteral("picture.png"));
        QVERIFY(source.save(path));

        TImage named;
        named.setPictureFile(path);
        named.resize(50, 41);
        TImage direct;
        direct.setPicture(QPixmap(path));
        direct.resize(50, 41);
        QCOMPARE(named.PictureRect(), direct.PictureRect());

        const auto drawn = [](TImage& Image) {
            QImage screen(Image.size(), QImage::Format_RGB32);
            screen.fill(Qt::black);
            Image.render(&screen);
            return screen;
        };
        QCOMPARE(drawn(named), drawn(direct));
        QCOMPARE(named.Picture().toImage(), direct.Picture().toImage());
    }
};

QTEST_MAIN(TestImage)
#include "tst_controls_image.moc"
