#include "controls/shape.h"

#include "controls/mouse_events.h"

#include <QPainter>

TShape::TShape(QWidget* Owner)
    : QWidget(Owner)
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
    // outermost pixels.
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

void TShape::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = navak::EventPosition(this, event);
    emit OnMouseDown(event->button(), event->modifiers(), at.x(), at.y());
}

void TShape::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = navak::EventPosition(this, event);
    emit OnMouseMove(event->modifiers(), at.x(), at.y());
}

void TShape::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = navak::EventPosition(this, event);
    emit OnMouseUp(event->button(), event->modifiers(), at.x(), at.y());
}
