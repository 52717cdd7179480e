#pragma once
// The layout's handlers take the mouse as (button, shift state, X, Y) in the control's own pixels.

#include <QMouseEvent>

namespace navak {

inline int EventX(const QMouseEvent* event) { return qRound(event->position().x()); }
inline int EventY(const QMouseEvent* event) { return qRound(event->position().y()); }

}  // namespace navak
