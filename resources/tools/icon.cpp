// The memory card drawing, and the icon made from it at every size it ships in.

#include "pictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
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

// A Windows icon file holding the picture at each of `images`' sizes, 32 bits per pixel: below 256
// pixels a bottom-up BGRA bitmap with its 1-bit mask (which only shells without alpha look at,
// masked where the picture is more than half transparent), at 256 a PNG, as Windows reads it there.
QByteArray icoFromImages(const std::vector<QImage>& images)
{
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

    std::vector<QByteArray> bodies;
    for (const QImage& image : images) {
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        const int w = argb.width();
        const int h = argb.height();
        QByteArray body;
        if (w >= 256) {
            QBuffer buffer(&body);
            buffer.open(QIODevice::WriteOnly);
            if (!argb.save(&buffer, "png"))
                fail(QStringLiteral("cannot make the icon's %1-pixel PNG").arg(w));
            bodies.push_back(body);
            continue;
        }
        std::swap(out, body);
        const int andStride = ((w + 31) / 32) * 4;
        u32(40);  // BITMAPINFOHEADER, its height doubled for the mask
        u32(quint32(w));
        u32(quint32(h * 2));
        u16(1);
        u16(32);
        u32(0);
        u32(quint32(w * 4 * h + andStride * h));
        u32(0);
        u32(0);
        u32(0);
        u32(0);
        for (int y = h - 1; y >= 0; --y) {  // bottom-up rows
            for (int x = 0; x < w; ++x) {
                const QRgb px = argb.pixel(x, y);
                u8(qBlue(px));
                u8(qGreen(px));
                u8(qRed(px));
                u8(qAlpha(px));
            }
        }
        for (int y = h - 1; y >= 0; --y) {
            QByteArray row(andStride, '\0');
            for (int x = 0; x < w; ++x)
                if (qAlpha(argb.pixel(x, y)) < 128)
                    row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
            out.append(row);
        }
        std::swap(out, body);
        bodies.push_back(body);
    }

    u16(0);
    u16(1);
    u16(int(images.size()));  // ICONDIR: reserved, type icon, the count of images
    quint32 offset = quint32(6 + 16 * images.size());
    for (std::size_t k = 0; k < images.size(); ++k) {
        const int side = images[k].width();
        u8(side >= 256 ? 0 : side);  // 0 stands for 256
        u8(side >= 256 ? 0 : images[k].height());
        u8(0);
        u8(0);
        u16(1);
        u16(32);
        u32(quint32(bodies[k].size()));
        u32(offset);
        offset += quint32(bodies[k].size());
    }
    for (const QByteArray& body : bodies)
        out.append(body);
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
    // 32 pixels is the window's own icon; the larger sizes are for the desktop. The Windows icon
    // holds the sizes Explorer, the taskbar and the title bar ask for, each drawn afresh.
    const QImage icon = drawIcon(sansBold, 32);
    if (!icon.save(resources.filePath(QStringLiteral("icons/navak.png")), "png"))
        fail(QStringLiteral("cannot write the icon"));
    std::vector<QImage> windowsSizes;
    for (const int side : {16, 24, 32, 48, 256})
        windowsSizes.push_back(drawIcon(sansBold, side));
    saveFile(icoFromImages(windowsSizes), resources.filePath(QStringLiteral("icons/navak.ico")));
    for (const int side : {48, 64, 128, 256}) {
        const QString path = resources.filePath(QStringLiteral("icons/navak-%1.png").arg(side));
        if (!drawIcon(sansBold, side).save(path, "png"))
            fail(QStringLiteral("cannot write %1").arg(path));
    }
}

}  // namespace navak::pictures
