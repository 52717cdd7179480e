// Draws the window's pictures: the nine title-strip button bitmaps, the two about pictures and the icon.
// The outputs are committed; rerun this only to change a picture (see resources/README.md):
//   cmake --build <build> --target navak_make_pictures
// It writes into resources/buttons, resources/pictures and resources/icons of the source tree.
//
// Persian text is drawn with the payload fonts themselves, so the about panel shows the faces that we install.

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

// The program's name as the title strip shows it, and what it does, in its own words.
const QString kTitle = QStringLiteral("Navak SMS فارسي ساز");
const QString kWhatItDoes = QStringLiteral("نصب فونت فارسي در رم گوشي");
const QString kVersion = QStringLiteral(NAVAK_VERSION);

// The title strip's colour; the buttons' corners take it so that they sit on the strip without a seam.
const QColor kSkyBlue(166, 202, 240);
const QColor kInk(24, 52, 96);

[[noreturn]] void fail(const QString& why)
{
    std::fprintf(stderr, "make_pictures: %s\n", qPrintable(why));
    std::exit(1);
}

QString loadFamily(const QString& path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        fail(QStringLiteral("cannot load font %1").arg(path));
    return families.first();
}

QFont font(const QString& family, int pixelSize, bool bold)
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

QColor scaled(const QColor& c, double lightness)
{
    // lightness > 1 blends toward white, < 1 toward black: a lighter or darker version of the same hue.
    auto mix = [&](int v) {
        const double out = lightness >= 1.0 ? v + (255 - v) * (lightness - 1.0) : v * lightness;
        return std::clamp(int(out + 0.5), 0, 255);
    };
    return QColor(mix(c.red()), mix(c.green()), mix(c.blue()));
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

// A memory card with the payload's letter on it. `unit` is one pixel of the 32-pixel icon: the corners
// and the rim grow with the drawing, and the rim stays a whole number of pixels wide.
void drawCardChip(QPainter& p, const QRectF& r, const QColor& colour, const QString& family, int letterSize,
                  double unit = 1.0)
{
    const double cut = r.width() * 0.28;
    const double corner = 2 * unit;
    QPainterPath outline;
    outline.moveTo(r.left(), r.top() + corner);
    outline.quadTo(r.left(), r.top(), r.left() + corner, r.top());
    outline.lineTo(r.right() - cut, r.top());
    outline.lineTo(r.right(), r.top() + cut);
    outline.lineTo(r.right(), r.bottom() - corner);
    outline.quadTo(r.right(), r.bottom(), r.right() - corner, r.bottom());
    outline.lineTo(r.left() + corner, r.bottom());
    outline.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - corner);
    outline.closeSubpath();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, scaled(colour, 1.25));
    g.setColorAt(1.0, scaled(colour, 0.85));
    p.setPen(QPen(scaled(colour, 0.6), std::max(1.0, std::round(unit))));
    p.setBrush(g);
    p.drawPath(outline);
    // The first letter of the Persian word for Persian, its ink centred on the card below the cut corner.
    const QString letter = kTitle.section(QLatin1Char(' '), 2, 2).left(1);
    const QFont letterFont = font(family, letterSize, true);
    const QRectF ink = QFontMetricsF(letterFont).tightBoundingRect(letter);
    const QRectF area = r.adjusted(0, cut * 0.5, 0, 0);
    const QPointF origin(std::round(area.center().x() - ink.center().x()),
                         std::round(area.center().y() - ink.center().y()));
    p.setPen(Qt::white);
    p.setFont(letterFont);
    p.drawText(origin, letter);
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

// ---- icon -----------------------------------------------------------------------------------------

// The 32-pixel design drawn afresh at each size rather than scaled from one bitmap, so that launchers
// and software centres get sharp edges: the rim's centre line sits half a rim inside whole pixels.
QImage drawIcon(const QString& sansBold, int side)
{
    const double unit = side / 32.0;
    const double rim = std::max(1.0, std::round(unit));
    const auto px = [unit](double design) { return std::round(design * unit); };
    QImage img(side, side, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF card(px(4) + rim / 2, px(1) + rim / 2, px(24) - rim, px(30) - rim);
    drawCardChip(p, card, QColor(40, 98, 184), sansBold, int(px(19)), unit);
    p.end();
    return img;
}

// A Windows icon file with one 32 x 32 image at 8 bits per pixel, as old shells expect: a 256-colour
// palette, the colour bits and a 1-bit transparency mask. Soft edges are cut at half coverage.
// Masked pixels must carry black colour bits, or the shell XORs their colour onto the desktop: palette
// entry 0 is kept black for them.
QByteArray icoFromImage(const QImage& argb)
{
    const int w = argb.width();
    const int h = argb.height();
    std::map<QRgb, int> index;
    std::vector<QRgb> palette {qRgb(0, 0, 0)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb px = argb.pixel(x, y);
            if (qAlpha(px) < 128)
                continue;
            const QRgb rgb = qRgb(qRed(px), qGreen(px), qBlue(px));
            if (!index.count(rgb)) {
                index[rgb] = int(palette.size());
                palette.push_back(rgb);
            }
        }
    if (palette.size() > 256)
        fail(QStringLiteral("icon has %1 colours; an 8-bit icon holds 256").arg(palette.size()));
    palette.resize(256, qRgb(0, 0, 0));

    const int xorStride = (w + 3) & ~3;
    const int andStride = ((w + 31) / 32) * 4;
    const int imageBytes = 40 + 256 * 4 + xorStride * h + andStride * h;

    QByteArray out;
    auto u8 = [&](int v) { out.append(char(v & 0xff)); };
    auto u16 = [&](int v) {
        u8(v);
        u8(v >> 8);
    };
    auto u32 = [&](quint32 v) {
        u16(int(v & 0xffff));
        u16(int(v >> 16));
    };

    u16(0);
    u16(1);
    u16(1);  // ICONDIR: reserved, type icon, one image
    u8(w);
    u8(h);
    u8(0);
    u8(0);
    u16(1);
    u16(8);
    u32(quint32(imageBytes));
    u32(6 + 16);
    u32(40);
    u32(quint32(w));
    u32(quint32(h * 2));
    u16(1);
    u16(8);  // BITMAPINFOHEADER, height doubled
    u32(0);
    u32(quint32(xorStride * h + andStride * h));
    u32(0);
    u32(0);
    u32(256);
    u32(0);
    for (QRgb c : palette) {
        u8(qBlue(c));
        u8(qGreen(c));
        u8(qRed(c));
        u8(0);
    }
    for (int y = h - 1; y >= 0; --y) {  // bottom-up rows
        for (int x = 0; x < w; ++x) {
            const QRgb px = argb.pixel(x, y);
            u8(qAlpha(px) < 128 ? 0 : index[qRgb(qRed(px), qGreen(px), qBlue(px))]);
        }
        for (int x = w; x < xorStride; ++x)
            u8(0);
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(andStride, '\0');
        for (int x = 0; x < w; ++x)
            if (qAlpha(argb.pixel(x, y)) < 128)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        out.append(row);
    }
    return out;
}

void saveFile(const QByteArray& bytes, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write %1").arg(path));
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

    // 32 pixels is the window's own icon and the Windows one; the larger sizes are for the desktop.
    const QImage icon = drawIcon(sansBold, 32);
    if (!icon.save(dir.filePath(QStringLiteral("icons/navak.png")), "png"))
        fail(QStringLiteral("cannot write the icon"));
    saveFile(icoFromImage(icon), dir.filePath(QStringLiteral("icons/navak.ico")));
    for (const int side : {48, 64, 128, 256}) {
        const QString path = dir.filePath(QStringLiteral("icons/navak-%1.png").arg(side));
        if (!drawIcon(sansBold, side).save(path, "png"))
            fail(QStringLiteral("cannot write %1").arg(path));
    }
    return 0;
}
