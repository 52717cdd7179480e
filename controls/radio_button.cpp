#include "controls/radio_button.h"

TRadioButton::TRadioButton(QWidget* Owner)
    : QRadioButton(Owner)
{
    // A button fills with its Button colour unless told otherwise; the choice fills like a label.
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    // Persian captions in some of the payload faces run wide; a tighter gap keeps them whole.
    setStyleSheet(QStringLiteral("QRadioButton { spacing: 2px; }"));
}

void TRadioButton::setColor(const QColor& Value)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Value);
    setPalette(colours);
}
