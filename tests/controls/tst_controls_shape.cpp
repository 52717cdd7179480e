// A panel's outline on a scaled screen: it must cover the panel's outermost pixels, screen pixel
// for screen pixel, or whatever lies beneath shows through along its right and bottom edges.

#include "controls/shape.h"

#include <QImage>
#include <QtTest>

class TestShape : public QObject {
    Q_OBJECT

private slots:
    void outlineCoversTheOutermostPixels_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<bool>("rounded");
        for (const qreal scale : {1.0, 1.5, 2.0, 3.0})
            for (const bool rounded : {false, true})
                QTest::addRow("%s at %g", rounded ? "rounded" : "rectangle", scale) << scale << rounded;
    }
    void outlineCoversTheOutermostPixels()
    {
        QFETCH(qreal, scale);
        QFETCH(bool, rounded);
        TShape shape;
        shape.setRounded(rounded);
        shape.setBrushColor(QColor(166, 202, 240));
        shape.resize(120, 60);
        const QRgb beneath = qRgb(128, 0, 0);
        QImage screen(qRound(120 * scale), qRound(60 * scale), QImage::Format_RGB32);
        screen.setDevicePixelRatio(scale);
        screen.fill(beneath);
        shape.render(&screen);

        // Along the middle of each edge (a rounded panel's corners are meant to let the ground
        // show), the pen covers every screen pixel whose middle lies in the panel's outermost pixel.
        const int rim = qCeil(scale - 0.5);
        const int w = screen.width();
        const int h = screen.height();
        for (int y = h / 4; y < 3 * h / 4; ++y)
            for (int x : {0, rim - 1, w - rim, w - 1})
                QVERIFY2(screen.pixel(x, y) == qRgb(0, 0, 0), qPrintable(QStringLiteral("at %1,%2").arg(x).arg(y)));
        for (int x = w / 4; x < 3 * w / 4; ++x)
            for (int y : {0, rim - 1, h - rim, h - 1})
                QVERIFY2(screen.pixel(x, y) == qRgb(0, 0, 0), qPrintable(QStringLiteral("at %1,%2").arg(x).arg(y)));
        // One pixel of ours wide, no more: inside it, the brush.
        QCOMPARE(screen.pixel(qCeil(1.5 * scale), h / 2), qRgb(166, 202, 240));
        QCOMPARE(screen.pixel(w - 1 - qCeil(1.5 * scale), h / 2), qRgb(166, 202, 240));
    }
};

QTEST_MAIN(TestShape)
#include "tst_controls_shape.moc"
