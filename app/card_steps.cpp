// While the card works: what the window does between a click and the card let go of again.

#include "app/form1.h"
#include "installer/texts.h"

#include <QApplication>
#include <QCloseEvent>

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
    // A set is never left half-written: the window goes once the step under way has ended.
    if (FWorker.Busy()) {
        FCloseWhenDone = true;
        Event->ignore();
        return;
    }
    QWidget::closeEvent(Event);
}

void TForm1::CloseOnceLetGo()
{
    // The rest of the operation is dropped, but a card mounted for it is unmounted first.
    FWorker.Run<navak::Status>([this] { return FCard.Release(); },
                               [this](navak::Status) {
                                   FWorking = false;
                                   close();
                               });
}

void TForm1::TellIfStillHeld(const navak::Status& Released)
{
    if (!Released.Ok())
        FPlatform.dialogs.ShowMessage(navak::texts::kCardStillInUse);
}

void TForm1::EndOperation()
{
    OnCard<navak::Status>([this] { return FCard.Release(); },
                          [this](navak::Status released) {
                              FWorking = false;
                              TellIfStillHeld(released);
                          });
}

void TForm1::HandOverToProgress(const navak::Status& Released)
{
    FWorking = false;
    TellIfStillHeld(Released);
    // The card is let go of; from here on the window only tells the user.
    navak::Enable(Timer1);
}

void TForm1::HandBackAfterFailure(const navak::Status& Released)
{
    FWorking = false;
    TellIfStillHeld(Released);
}
