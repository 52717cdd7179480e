#pragma once
// The layout's colours of a control (its fill, its text) are colours of its own: one role of its
// palette, the rest still inherited from the window.

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace navak {

inline void SetOwnColor(QWidget& Control, QPalette::ColorRole Role, const QColor& Value)
{
    QPalette colours = Control.palette();
    colours.setColor(Role, Value);
    Control.setPalette(colours);
}

}  // namespace navak
