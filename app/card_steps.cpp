// While the card works: what the window does between a click and the card let go of again.

#include "app/drive_names.h"
#include "app/form1.h"
#include "installer/texts.h"

#include <QApplication>
#include <QCloseEvent>

#include <cerrno>

void TForm1::HoldInput(bool Hold)
{
    // The buttons look as they act: a click now would start nothing.
    if (Hold) {
        FHeldButtons[0] = SpeedButton1->isEnabled();
        FHeldButtons[1] = SpeedButton2->isEnabled();
        SpeedButton1->setEnabled(false);
        SpeedButton2->setEnabled(false);
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
        SpeedButton1->setEnabled(FHeldButtons[0]);
        SpeedButton2->setEnabled(FHeldButtons[1]);
    }
}

void TForm1::closeEvent(QCloseEvent* Event)
{
    // A box waiting for the user would outlive the window and keep the program, or during an
    // operation hold it open, and with it the close; a question closed unanswered counts as No.
    if (QWidget* box = QApplication::activeModalWidget(); box && box != this)
        box->close();
    // An operation is never left half-done, nor a card mounted for it left mounted: the window goes
    // once the whole operation has ended and the card is let go of.
    if (FWorking) {
        FCloseWhenDone = true;
        Event->ignore();
        return;
    }
    QWidget::closeEvent(Event);
}

bool TForm1::Ask(const QString& Text)
{
    // Once the window has been closed nothing more is asked, and a question not asked is No.
    return !FCloseWhenDone && FPlatform.dialogs.Confirm(Text);
}

namespace {

// Only a card that a program holds is "in use"; a user told so when the card is gone already, or
// when the system will not let it go, would close programs for nothing.
QString StillHeldText(const navak::Status& Released)
{
    switch (Released.Code()) {
    case EBUSY:
        return navak::texts::kCardStillInUse;
    case EACCES:
        return navak::WithSystemWords(navak::texts::kUnmountRefused, Released.Reason());
    case ENODEV:
        return navak::WithSystemWords(navak::texts::kCardGone, Released.Reason());
    case ENOTCONN:
        return navak::WithSystemWords(navak::texts::kDiskServiceGone, Released.Reason());
    default:
        return navak::WithSystemWords(navak::texts::kUnmountFailed, Released.Reason());
    }
}

}  // namespace

void TForm1::TellIfStillHeld(const navak::Status& Released)
{
    if (!Released.Ok())
        FPlatform.dialogs.ShowMessage(StillHeldText(Released));
}

void TForm1::EndOperation()
{
    OnCard<navak::Status>([this] { return FCard.Release(); },
                          [this](navak::Status released) { HandBack(released); });
}

void TForm1::HandOverToProgress(const navak::Status& Released)
{
    FWorking = false;
    TellIfStillHeld(Released);
    // The card is let go of; from here on the window only tells the user.
    navak::Enable(Timer1);
    if (FCloseWhenDone)
        close();
}

void TForm1::HandBack(const navak::Status& Released)
{
    FWorking = false;
    TellIfStillHeld(Released);
    if (FCloseWhenDone)
        close();
}
