#include "controls/shape.h"

#include <QPainter>

TShape::TShape(QWidget* Owner)
    : MouseEvents(Owner)
{ }

void TShape::setRounded(bool Value)
{
    FRounded = Value;
    update();
}

void TShape::setBrushColor(const QColor& Value)
{
    FBrushColor = Value;
    update();
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(FBrushColor);
    // The pen is drawn inside the box, like the platform's shapes: the outline runs along the
    // outermost pixels. Without a pen's antialiasing Qt centres it half a screen pixel past each
    // point, which on a scaled screen is less than half of our pixel: the outline would then miss
    // the box's last screen pixel on the right and at the bottom and leave the ground showing there.
    const qreal screenPixel = 1 / painter.deviceTransform().m11();
    painter.translate(0.5 - screenPixel / 2, 0.5 - screenPixel / 2);
    const QRect box = rect().adjusted(0, 0, -1, -1);
    if (FRounded) {
        // Corner arcs belong to an ellipse a quarter of the shorter side wide and high, so the
        // radius is an eighth of it.
        const int ellipse = std::min(width(), height()) / 4;
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawRoundedRect(box, ellipse / 2.0, ellipse / 2.0);
    } else {
        painter.drawRect(box);
    }
}
