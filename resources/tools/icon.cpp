// The memory card drawing, and the icon made from it at every size it ships in.

#include "pictures.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <map>
#include <vector>

namespace navak::pictures {

void drawCardChip(QPainter& p, const QRectF& r, const QColor& colour, const QString& family, int letterSize,
                  double unit)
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

namespace {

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

void makeIcons(const QDir& resources, const QString& sansBold)
{
    // 32 pixels is the window's own icon and the Windows one; the larger sizes are for the desktop.
    const QImage icon = drawIcon(sansBold, 32);
    if (!icon.save(resources.filePath(QStringLiteral("icons/navak.png")), "png"))
        fail(QStringLiteral("cannot write the icon"));
    saveFile(icoFromImage(icon), resources.filePath(QStringLiteral("icons/navak.ico")));
    for (const int side : {48, 64, 128, 256}) {
        const QString path = resources.filePath(QStringLiteral("icons/navak-%1.png").arg(side));
        if (!drawIcon(sansBold, side).save(path, "png"))
            fail(QStringLiteral("cannot write %1").arg(path));
    }
}

}  // namespace navak::pictures
