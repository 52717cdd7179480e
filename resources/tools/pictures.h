#pragma once
// What the picture tool's two halves share: the program's name, the colours, small drawing helpers
// and the memory card that both the about pictures and the icon show.

#include <QColor>
#include <QFont>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

class QDir;
class QPainter;
class QRectF;

namespace navak::pictures {

// The program's name as the title strip shows it.
inline const QString kTitle = QStringLiteral("Navak SMS فارسي ساز");

// The title strip's colour; the buttons' corners take it so that they sit on the strip without a seam.
inline const QColor kSkyBlue(166, 202, 240);
inline const QColor kInk(24, 52, 96);

[[noreturn]] inline void fail(const QString& why)
{
    std::fprintf(stderr, "make_pictures: %s\n", qPrintable(why));
    std::exit(1);
}

inline QFont font(const QString& family, int pixelSize, bool bold)
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

inline QColor scaled(const QColor& c, double lightness)
{
    // lightness > 1 blends toward white, < 1 toward black: a lighter or darker version of the same hue.
    auto mix = [&](int v) {
        const double out = lightness >= 1.0 ? v + (255 - v) * (lightness - 1.0) : v * lightness;
        return std::clamp(int(out + 0.5), 0, 255);
    };
    return QColor(mix(c.red()), mix(c.green()), mix(c.blue()));
}

// A memory card with the payload's letter on it. `unit` is one pixel of the 32-pixel icon: the corners
// and the rim grow with the drawing, and the rim stays a whole number of pixels wide.
void drawCardChip(QPainter& p, const QRectF& r, const QColor& colour, const QString& family, int letterSize,
                  double unit = 1.0);

// The icon at every size it ships in, and the Windows icon file, into icons/ of `resources`.
void makeIcons(const QDir& resources, const QString& sansBold);

}  // namespace navak::pictures
