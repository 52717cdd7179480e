// While the card works: what the window does between a click and the card let go of again, and
// the one place where what the window is doing changes.

#include "app/drive_names.h"
#include "app/form1.h"
#include "installer/texts.h"

#include <QApplication>
#include <QCloseEvent>

#include <cerrno>

bool TForm1::OperationUnderWay(Phase State)
{
    switch (State) {
    case Phase::Looking:
    case Phase::Asking:
    case Phase::Writing:
    case Phase::Releasing:
    case Phase::Closing:
        return true;
    case Phase::Idle:
    case Phase::Progress:
        return false;
    }
    return false;
}

namespace {

using Phase = TForm1::Phase;

// Every change of phase there is. An operation starts from rest or from an earlier one's progress
// run, goes back to Asking after each step on the card, and ends at rest or in its own progress
// run; a close may come at any point of it.
bool Allowed(Phase From, Phase To)
{
    switch (To) {
    case Phase::Looking:
        return From == Phase::Idle || From == Phase::Progress;
    case Phase::Asking:
        return From == Phase::Looking || From == Phase::Writing || From == Phase::Releasing;
    case Phase::Writing:
    case Phase::Releasing:
        return From == Phase::Asking;
    case Phase::Progress:
        return From == Phase::Asking;
    case Phase::Idle:
        return From == Phase::Asking || From == Phase::Progress;
    case Phase::Closing:
        return TForm1::OperationUnderWay(From);
    }
    return false;
}

}  // namespace

void TForm1::Enter(Phase Next)
{
    // A close during the operation holds until the operation has ended, whichever steps remain.
    if (FPhase == Phase::Closing) {
        if (OperationUnderWay(Next))
            return;
        FPhase = Next;
        close();  // the operation has ended and the card is let go of
        return;
    }
    if (!Allowed(FPhase, Next)) {
        qWarning("The window cannot go from phase %d to phase %d", int(FPhase), int(Next));
        return;
    }
    // A new operation takes the window from an earlier one's progress run: that run's card work
    // is long done, and a run left going would tell "installed" or "removed" while the new
    // operation still asks or writes, and hide its texts.
    if (FPhase == Phase::Progress && Next == Phase::Looking) {
        Timer1->stop();
        Timer2->stop();
        ProgressBar1->setValue(0);
        Label2->setVisible(false);
        Label4->setVisible(false);
        Animate1->setVisible(false);
        Animate1->setActive(false);
    }
    FPhase = Next;
}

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
    // An operation is never left half-done, nor a card mounted for it left mounted: the window goes
    // once the whole operation has ended and the card is let go of.
    if (Working())
        Enter(Phase::Closing);
    // A box waiting for the user would outlive the window and keep the program, or during an
    // operation hold it open, and with it the close; a question closed unanswered counts as No.
    if (QWidget* box = QApplication::activeModalWidget(); box && box != this)
        box->close();
    if (Working()) {
        Event->ignore();
        return;
    }
    QWidget::closeEvent(Event);
}

bool TForm1::Ask(const QString& Text)
{
    // Once the window has been closed nothing more is asked, and a question not asked is No.
    return FPhase != Phase::Closing && FPlatform.dialogs.Confirm(Text);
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
    OnCard<navak::Status>(
        Phase::Releasing, [this] { return FOperation.Release(); },
        [this](navak::Status released) { HandBack(released); });
}

void TForm1::HandOverToProgress(const navak::Status& Released)
{
    TellIfStillHeld(Released);
    // The card is let go of; from here on the window only tells the user.
    navak::Enable(Timer1);
    Enter(Phase::Progress);
}

void TForm1::HandBack(const navak::Status& Released)
{
    TellIfStillHeld(Released);
    Enter(Phase::Idle);
}
