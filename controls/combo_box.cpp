#include "controls/combo_box.h"

#include <QLineEdit>

TComboBox::TComboBox(QWidget* Owner)
    : QComboBox(Owner)
{
    setEditable(true);
    // Enter in the field must not invent a list item, and with it a selection.
    setInsertPolicy(QComboBox::NoInsert);
    // Once the user edits the field, the text has a list item behind it only where it is that
    // item's text letter for letter, as in the list control the layout was drawn for. Otherwise
    // an edited path would still act on the drive picked before.
    connect(lineEdit(), &QLineEdit::textEdited, this, &TComboBox::FollowTypedText);
}

void TComboBox::showPopup()
{
    emit OnDropDown();
    QComboBox::showPopup();
}

void TComboBox::FollowTypedText(const QString& Text)
{
    const int item = findText(Text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (item == currentIndex())
        return;
    // Changing the index rewrites the field; the user's text and cursor stay as typed.
    const int cursor = lineEdit()->cursorPosition();
    setCurrentIndex(item);
    setEditText(Text);
    lineEdit()->setCursorPosition(cursor);
}
