// Draws the window's pictures: the nine title-strip button bitmaps, the two about pictures and, through
// icon.cpp, the icons.
// The outputs are committed; rerun this only to change a picture (see resources/README.md):
//   cmake --build <build> --target navak_make_pictures
// It writes into resources/buttons, resources/pictures and resources/icons of the source tree.
//
// Persian text is drawn with the payload fonts themselves, so the about panel shows the faces that we install.

#include "pictures.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace {

using namespace navak::pictures;

// What the program does, in its own words.
const QString kWhatItDoes = QStringLiteral("نصب فونت فارسي در رم گوشي");
const QString kVersion = QStringLiteral(NAVAK_VERSION);

QString loadFamily(const QString& path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        fail(QStringLiteral("cannot load font %1").arg(path));
    return families.first();
}

// ---- title-strip buttons --------------------------------------------------------------------------

enum class Glyph { Cross, Question, Bar };

struct ButtonLook {
    QColor base;  // the square's middle tone
    double lightness;  // 1 normal, > 1 hover, < 1 pressed
    QColor glyph;
};

QImage drawButton(Glyph glyph, const ButtonLook& look, const QString& family)
{
    constexpr int kSide = 21;
    QImage img(kSide, kSide, QImage::Format_RGB32);
    img.fill(kSkyBlue);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    const QColor base = scaled(look.base, look.lightness);
    const QRectF square(0.5, 0.5, kSide - 1.0, kSide - 1.0);
    QLinearGradient fill(0, 0, 0, kSide);
    fill.setColorAt(0.0, scaled(base, 1.35));
    fill.setColorAt(0.5, base);
    fill.setColorAt(1.0, scaled(base, 0.82));
    p.setPen(QPen(scaled(base, 0.62), 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(square, 4.0, 4.0);

    // A soft sheen on the upper half, kept inside the rim.
    QLinearGradient sheen(0, 1, 0, 10);
    sheen.setColorAt(0.0, QColor(255, 255, 255, 90));
    sheen.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawRoundedRect(QRectF(2, 1.5, kSide - 4, 8.5), 3.0, 3.0);

    switch (glyph) {
    case Glyph::Cross: {
        // Lines end on pixel centres so the arms come out symmetric at this size.
        QPen pen(look.glyph, 2.4, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(QPointF(6.5, 6.5), QPointF(14.5, 14.5));
        p.drawLine(QPointF(14.5, 6.5), QPointF(6.5, 14.5));
        break;
    }
    case Glyph::Question: {
        p.setPen(look.glyph);
        p.setFont(font(family, 16, true));
        p.drawText(QRectF(0, 0, kSide, kSide + 1), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case Glyph::Bar:
        p.setPen(Qt::NoPen);
        p.setBrush(look.glyph);
        p.drawRect(QRectF(6, 13, 9, 3));
        break;
    }
    p.end();
    return img;
}

void saveBmp(const QImage& img, const QString& path)
{
    // Qt writes non-indexed images as 24-bit BI_RGB with a 40-byte header: 21 x 21 gives 1398 bytes.
    QImageWriter writer(path, "bmp");
    if (!writer.write(img.convertToFormat(QImage::Format_RGB32)))
        fail(QStringLiteral("cannot write %1: %2").arg(path, writer.errorString()));
}

void makeButtons(const QString& outDir, const QString& family)
{
    const QColor orangeRed(226, 78, 34);
    const QColor oliveGreen(112, 142, 38);
    const QColor white(255, 255, 255);
    const QColor blue(40, 96, 235);

    struct Button {
        const char* name;
        Glyph glyph;
        QColor base;
        QColor pressedGlyph;
    };
    const Button buttons[] = {
        {"close", Glyph::Cross, orangeRed, white},
        {"about", Glyph::Question, oliveGreen, blue},
        {"minimise", Glyph::Bar, oliveGreen, white},
    };
    for (const Button& b : buttons) {
        const QString stem = outDir + QLatin1Char('/') + QLatin1String(b.name);
        saveBmp(drawButton(b.glyph, {b.base, 1.0, white}, family), stem + QStringLiteral(".bmp"));
        saveBmp(drawButton(b.glyph, {b.base, 1.15, white}, family), stem + QStringLiteral("-over.bmp"));
        saveBmp(drawButton(b.glyph, {b.base, 0.72, b.pressedGlyph}, family), stem + QStringLiteral("-down.bmp"));
    }
}

// ---- about pictures -------------------------------------------------------------------------------

// A pale card on the panel's sky blue, so the JPEG's edge matches the panel it is drawn on.
void drawCard(QPainter& p, const QSize& size)
{
    p.fillRect(QRect(QPoint(0, 0), size), kSkyBlue);
    const QRectF card(3.5, 3.5, size.width() - 7.0, size.height() - 7.0);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0.0, QColor(252, 254, 255));
    g.setColorAt(1.0, QColor(214, 232, 250));
    p.setPen(QPen(QColor(96, 140, 196), 1.0));
    p.setBrush(g);
    p.drawRoundedRect(card, 9, 9);
}

// A phone whose screen shows Persian, the picture of what the program is for.
void drawPhone(QPainter& p, const QRectF& body, const QString& family)
{
    p.setPen(QPen(QColor(40, 54, 74), 1.0));
    QLinearGradient shell(body.topLeft(), body.topRight());
    shell.setColorAt(0.0, QColor(92, 104, 122));
    shell.setColorAt(1.0, QColor(58, 68, 86));
    p.setBrush(shell);
    p.drawRoundedRect(body, 5, 5);

    const QRectF screen(body.left() + 4, body.top() + 7, body.width() - 8, body.height() * 0.42);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(218, 238, 255));
    p.drawRect(screen);
    // The Persian word for Persian, as the phone shows it once the font is on its card.
    p.setPen(kInk);
    p.setFont(font(family, 10, true));
    p.setLayoutDirection(Qt::RightToLeft);
    p.drawText(screen, Qt::AlignCenter, kTitle.section(QLatin1Char(' '), 2, 2));
    p.setLayoutDirection(Qt::LeftToRight);

    p.setBrush(QColor(178, 190, 206));
    const double top = screen.bottom() + 4;
    const double keyW = (body.width() - 14) / 3.0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRoundedRect(QRectF(body.left() + 4 + col * (keyW + 3), top + row * 6, keyW, 4), 1.5, 1.5);
}

QImage drawHelp(const QString& sans, const QString& sansBold)
{
    // Read first in a right-to-left panel: the program's name and version.
    QImage img(153, 150, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawCard(p, img.size());

    drawCardChip(p, QRectF(58, 13, 36, 44), QColor(52, 110, 190), sansBold, 22);

    const QString latinName = kTitle.section(QLatin1Char(' '), 0, 1);
    const QString persianName = kTitle.section(QLatin1Char(' '), 2);
    p.setPen(kInk);
    p.setFont(font(sansBold, 19, true));
    p.drawText(QRectF(0, 62, img.width(), 24), Qt::AlignHCenter | Qt::AlignVCenter, latinName);
    p.setLayoutDirection(Qt::RightToLeft);
    p.setPen(QColor(0, 118, 40));
    p.setFont(font(sansBold, 20, true));
    p.drawText(QRectF(0, 86, img.width(), 28), Qt::AlignHCenter | Qt::AlignVCenter, persianName);
    p.setLayoutDirection(Qt::LeftToRight);

    p.setPen(QPen(QColor(150, 182, 222), 1.0));
    p.drawLine(QPointF(26, 119.5), QPointF(img.width() - 26, 119.5));
    p.setPen(QColor(70, 88, 116));
    p.setFont(font(sans, 12, false));
    p.drawText(QRectF(0, 121, img.width(), 18), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("Version %1").arg(kVersion));
    p.end();
    return img;
}

QImage drawHelp2(const QString& sans, const QString& sansBold)
{
    // What the program does: a card's font going into a phone, then the same in Persian and English.
    QImage img(169, 134, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawCard(p, img.size());

    drawCardChip(p, QRectF(38, 22, 24, 31), QColor(52, 110, 190), sansBold, 14);
    p.setPen(QPen(QColor(0, 118, 40), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(67, 37.5), QPointF(81, 37.5));
    p.drawPolyline(QPolygonF {QPointF(77, 33.5), QPointF(81.5, 37.5), QPointF(77, 41.5)});
    drawPhone(p, QRectF(87, 9, 42, 56), sansBold);

    // Persian first and larger: this is a Persian program. The sentence breaks after its third word.
    p.setPen(kInk);
    p.setFont(font(sansBold, 13, true));
    p.setLayoutDirection(Qt::RightToLeft);
    p.drawText(QRectF(6, 68, img.width() - 12, 18), Qt::AlignCenter, kWhatItDoes.section(QLatin1Char(' '), 0, 2));
    p.drawText(QRectF(6, 86, img.width() - 12, 18), Qt::AlignCenter, kWhatItDoes.section(QLatin1Char(' '), 3));
    p.setLayoutDirection(Qt::LeftToRight);

    p.setPen(QColor(70, 88, 116));
    p.setFont(font(sans, 10, false));
    p.drawText(QRectF(6, 104, img.width() - 12, 24), Qt::AlignCenter | Qt::TextWordWrap,
               QStringLiteral("Installs a Persian font on a phone's memory card"));
    p.end();
    return img;
}

void saveJpeg(const QImage& img, const QString& path)
{
    QImageWriter writer(path, "jpeg");
    writer.setQuality(92);
    writer.setProgressiveScanWrite(false);  // baseline: the simplest decoders read it
    writer.setOptimizedWrite(true);
    if (!writer.write(img))
        fail(QStringLiteral("cannot write %1: %2").arg(path, writer.errorString()));
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2)
        fail(QStringLiteral("usage: make_pictures <resources folder>"));
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    for (const char* sub : {"buttons", "pictures", "icons"})
        dir.mkpath(QLatin1String(sub));

    const QString sans = loadFamily(dir.filePath(QStringLiteral("fonts/DejaVuSans.ttf")));
    const QString sansBold = loadFamily(dir.filePath(QStringLiteral("fonts/DejaVuSansCondensed-Bold.ttf")));

    makeButtons(dir.filePath(QStringLiteral("buttons")), sansBold);
    saveJpeg(drawHelp(sans, sansBold), dir.filePath(QStringLiteral("pictures/help.jpg")));
    saveJpeg(drawHelp2(sans, sansBold), dir.filePath(QStringLiteral("pictures/help2.jpg")));

    makeIcons(dir, sansBold);
    return 0;
}
