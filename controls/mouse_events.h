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
inline QPoint EventPosition(const QWidget* Control, const QMouseEvent* Event)
{
    const QWidget* window = Control->window();
    return (Event->globalPosition() - QPointF(window->pos() + Control->mapTo(window, QPoint(0, 0)))).toPoint();
}

// Put between a control and its Qt base: raises whichever of OnMouseDown, OnMouseMove, OnMouseUp
// and OnClick the control declares as signals. The control keeps every press and release it gets,
// so that the release reaches it; motion it has no signal for goes on to the window beneath.
template <class Control, class Base> class MouseEvents : public Base {
public:
    using Base::Base;

protected:
    void mousePressEvent(QMouseEvent* Event) override
    {
        // A click is a press of the left button alone, released over the control.
        FPressedLeft = Event->button() == Qt::LeftButton && Event->buttons() == Qt::LeftButton;
        if constexpr (requires(Control * c) { c->OnMouseDown(Qt::LeftButton, Qt::NoModifier, 0, 0); }) {
            const QPoint at = EventPosition(this, Event);
            emit Self()->OnMouseDown(Event->button(), Event->modifiers(), at.x(), at.y());
        }
    }

    void mouseMoveEvent(QMouseEvent* Event) override
    {
        if constexpr (requires(Control * c) { c->OnMouseMove(Qt::NoModifier, 0, 0); }) {
            const QPoint at = EventPosition(this, Event);
            emit Self()->OnMouseMove(Event->modifiers(), at.x(), at.y());
        } else {
            Base::mouseMoveEvent(Event);
        }
    }

    void mouseReleaseEvent(QMouseEvent* Event) override
    {
        const bool click =
            FPressedLeft && Event->button() == Qt::LeftButton && this->rect().contains(Event->position().toPoint());
        FPressedLeft = false;
        if constexpr (requires(Control * c) { c->OnClick(); }) {
            if (click)
                emit Self()->OnClick();
        }
        if constexpr (requires(Control * c) { c->OnMouseUp(Qt::LeftButton, Qt::NoModifier, 0, 0); }) {
            const QPoint at = EventPosition(this, Event);
            emit Self()->OnMouseUp(Event->button(), Event->modifiers(), at.x(), at.y());
        }
    }

private:
    Control* Self() { return static_cast<Control*>(this); }

    bool FPressedLeft = false;
};

}  // namespace navak
