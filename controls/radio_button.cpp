#include "controls/radio_button.h"

TRadioButton::TRadioButton(QWidget* Owner) : QRadioButton(Owner) { setAutoFillBackground(true); }

void TRadioButton::setColor(const QColor& Value)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Value);
    setPalette(colours);
}
