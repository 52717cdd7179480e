// The window without a mouse: the keys a frame would answer, and names and actions for assistive
// technology where the layout's pictures and repeated captions say nothing.

#include "app/form1.h"
#include "installer/payload.h"

#include <QCoreApplication>
#include <QShortcut>

void TForm1::OpenToKeyboardAndAssistiveTechnology()
{
    // Install and Remove are the layout's last tab stops, after the font choices. Qt 6.4's
    // setTabOrder() cannot put a widget after the last one in a window's focus chain, which the font
    // choices are, so the layout's own order left the two buttons where they were made, ahead of the
    // drive list. They go in before the last choice, and the last choice then goes in before them.
    setTabOrder(RadioButton4, SpeedButton1);
    setTabOrder(SpeedButton1, SpeedButton2);
    setTabOrder(RadioButton4, RadioButton5);

    // What a window manager's frame answers, and what the window must answer when there is none.
    for (const QKeySequence& keys : {QKeySequence(Qt::ALT | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_Q)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &TForm1::ImageButton8Click);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, &TForm1::ImageButton2Click);

    // The close and about buttons are named by their hints; minimise has none, so Qt's own word
    // for it, in the user's language where Qt is translated.
    ImageButton3->setAccessibleName(QCoreApplication::translate("QMdiSubWindow", "Minimize"));

    // Where the work stands: the bar by its name ("progress"), the wait and completion texts
    // spoken as they appear, as a desktop's notifications are.
    ProgressBar1->setAccessibleName(QStringLiteral(u"\u067E\u064A\u0634\u0631\u0641\u062A"));
    Label2->SetAccessibleRole(QAccessible::Notification);
    Label4->SetAccessibleRole(QAccessible::Notification);
    // The website and the address open with Enter as with a click. The website is the last tab
    // stop, after Install and Remove (put before Remove, which then goes before it, as above); the
    // address, shown only with the about panel, stays where the layout made it, first.
    Label1->SetAccessibleRole(QAccessible::Link);
    lbEmail->SetAccessibleRole(QAccessible::Link);
    setTabOrder(SpeedButton1, Label1);
    setTabOrder(SpeedButton1, SpeedButton2);

    // The five choices show one caption, each in its own face; a screen reader must tell them apart.
    TRadioButton* const choices[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5};
    for (int number = 1; number <= 5; ++number) {
        TRadioButton* choice = choices[number - 1];
        choice->setAccessibleName(choice->text() + QStringLiteral(" (") + navak::PayloadFontName(number)
                                  + QLatin1Char(')'));
    }
}
