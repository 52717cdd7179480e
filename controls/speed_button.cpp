#include "controls/speed_button.h"

#include <QKeyEvent>

TSpeedButton::TSpeedButton(QWidget* Owner)
    : QToolButton(Owner)
{
    setFocusPolicy(Qt::TabFocus);
}

void TSpeedButton::keyPressEvent(QKeyEvent* Event)
{
    // Space is the base's already (press on the key, click on its release). Enter clicks at once, as
    // it does on a dialog's buttons.
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QToolButton::keyPressEvent(Event);
}
