// Where to install and which font: both only set what Install and Remove read later.

#include "app/drive_names.h"
#include "app/form1.h"

void TForm1::ComboBox1DropDown()
{
    // Rebuilt on every opening, so a card put in since the last look is offered; what the user
    // typed stays in the field.
    const QString text = ComboBox1->currentText();
    const QSignalBlocker quiet(ComboBox1);
    ComboBox1->clear();
    for (const navak::Drive& drive : FPlatform.drives.RemovableDrives()) {
        // Drawn as the user can read it; the root itself is what the work is given.
        ComboBox1->addItem(navak::Drawn(drive.root), drive.root);
        // Two cards can have look-alike roots (/media/user/3A1F-09C2); label, size and maker tell.
        if (!drive.description.isEmpty())
            ComboBox1->setItemData(ComboBox1->count() - 1, navak::DrawnLines(drive.description), Qt::ToolTipRole);
    }
    // Filling the list must not pick an item: only the user's choice counts as a selection.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(text);
}

void TForm1::RadioButton1Click()
{
    FontNumber = 1;
}
void TForm1::RadioButton2Click()
{
    FontNumber = 2;
}
void TForm1::RadioButton3Click()
{
    FontNumber = 3;
}
void TForm1::RadioButton4Click()
{
    FontNumber = 4;
}
void TForm1::RadioButton5Click()
{
    FontNumber = 5;
}
