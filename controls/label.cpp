#include "controls/label.h"

#include "controls/mouse_events.h"

TLabel::TLabel(QWidget* Owner)
    : QLabel(Owner)
{
    setAutoFillBackground(true);
    setMargin(0);
    setIndent(0);
    setWordWrap(false);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextFormat(Qt::PlainText);
}

void TLabel::setCaption(const QString& Value)
{
    setText(Value);
    adjustSize();
}

QColor TLabel::Color() const
{
    return palette().color(QPalette::Window);
}

void TLabel::setColor(const QColor& Value)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Value);
    setPalette(colours);
}

QColor TLabel::FontColor() const
{
    return palette().color(QPalette::WindowText);
}

void TLabel::setFontColor(const QColor& Value)
{
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Value);
    setPalette(colours);
}

void TLabel::changeEvent(QEvent* event)
{
    // A new face or size changes the text's extent; the box follows it.
    if (event->type() == QEvent::FontChange)
        adjustSize();
    QLabel::changeEvent(event);
}

void TLabel::mousePressEvent(QMouseEvent* event)
{
    FPressedLeft = event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton;
    const QPoint at = navak::EventPosition(this, event);
    emit OnMouseDown(event->button(), event->modifiers(), at.x(), at.y());
}

void TLabel::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = navak::EventPosition(this, event);
    emit OnMouseMove(event->modifiers(), at.x(), at.y());
}

void TLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A left release still over the label is a click, and the click comes before the release.
    const bool click =
        FPressedLeft && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    FPressedLeft = false;
    if (click)
        emit OnClick();
    const QPoint at = navak::EventPosition(this, event);
    emit OnMouseUp(event->button(), event->modifiers(), at.x(), at.y());
}
