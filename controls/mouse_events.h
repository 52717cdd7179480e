#pragma once
// The layout's handlers take the mouse as (button, shift state, X, Y) in the control's own pixels.

#include <QMouseEvent>
#include <QWidget>

namespace navak {

// Taken from the pointer's screen position and where the control stands now, rather than from the
// event's own local position: while the title strip drags the window, motion queued before the
// last move still carries the old window origin, and the window would overshoot and shake.
inline QPoint EventPosition(const QWidget* control, const QMouseEvent* event)
{
    return (event->globalPosition() - control->mapToGlobal(QPointF(0, 0))).toPoint();
}

}  // namespace navak
