#pragma once
// The layout's mouse events, raised the same way by every control that has them: (button, shift
// state, X, Y) in the control's own pixels, and a click just before the release that completes it.

#include <QMouseEvent>
#include <QWidget>

namespace navak {

// Taken from the pointer's screen position and where the control stands now, rather than from the
// event's own local position: while the title strip drags the window, motion queued before the
// last move still carries the old window origin, and the window would overshoot and shake. Where
// the control stands is reckoned from the window's widget, which takes each move at once, not
// from the window under it, which learns of a move only when the server confirms it: between the
// two, a drag's step would count twice.
inline QPoint EventPosition(const QWidget* control, const QMouseEvent* event)
{
    const QWidget* window = control->window();
    return (event->globalPosition() - QPointF(window->pos() + control->mapTo(window, QPoint(0, 0)))).toPoint();
}

// Put between a control and its Qt base: raises whichever of OnMouseDown, OnMouseMove, OnMouseUp
// and OnClick the control declares as signals. The control keeps every press and release it gets,
// so that the release reaches it; motion it has no signal for goes on to the window beneath.
template <class Control, class Base> class MouseEvents : public Base {
public:
    using Base::Base;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // A click is a press of the left button alone, released over the control.
        FPressedLeft = event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton;
        if constexpr (requires(Control * c) { c->OnMouseDown(Qt::LeftButton, Qt::NoModifier, 0, 0); }) {
            const QPoint at = EventPosition(this, event);
            emit Self()->OnMouseDown(event->button(), event->modifiers(), at.x(), at.y());
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if constexpr (requires(Control * c) { c->OnMouseMove(Qt::NoModifier, 0, 0); }) {
            const QPoint at = EventPosition(this, event);
            emit Self()->OnMouseMove(event->modifiers(), at.x(), at.y());
        } else {
            Base::mouseMoveEvent(event);
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool click =
            FPressedLeft && event->button() == Qt::LeftButton && this->rect().contains(event->position().toPoint());
        FPressedLeft = false;
        if constexpr (requires(Control * c) { c->OnClick(); }) {
            if (click)
                emit Self()->OnClick();
        }
        if constexpr (requires(Control * c) { c->OnMouseUp(Qt::LeftButton, Qt::NoModifier, 0, 0); }) {
            const QPoint at = EventPosition(this, event);
            emit Self()->OnMouseUp(event->button(), event->modifiers(), at.x(), at.y());
        }
    }

private:
    Control* Self() { return static_cast<Control*>(this); }

    bool FPressedLeft = false;
};

}  // namespace navak
