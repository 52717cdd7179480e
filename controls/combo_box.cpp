#include "controls/combo_box.h"

TComboBox::TComboBox(QWidget* Owner)
    : QComboBox(Owner)
{
    setEditable(true);
    // Enter in the field must not invent a list item, and with it a selection.
    setInsertPolicy(QComboBox::NoInsert);
}

void TComboBox::showPopup()
{
    emit OnDropDown();
    QComboBox::showPopup();
}
