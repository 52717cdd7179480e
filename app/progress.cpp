// After the work: a fixed-length progress run, then the completion text, then the buttons.
// The run measures nothing; the card is finished when it starts, and a new operation ends it
// (TForm1::Enter).

#include "app/form1.h"
#include "installer/texts.h"

void TForm1::Timer1Timer()
{
    const int position = ProgressBar1->value();
    if (position != 100) {
        ProgressBar1->setValue(position + 1);
        return;
    }
    Timer1->stop();
    ProgressBar1->setValue(0);
    Label2->setVisible(false);
    Label4->setCaption(OperationKind == 1 ? navak::texts::kInstalled : navak::texts::kRemoved);
    Animate1->setVisible(false);
    Animate1->setActive(false);
    Label4->setVisible(true);
    navak::Enable(Timer2);
}

void TForm1::Timer2Timer()
{
    SpeedButton1->setEnabled(true);
    SpeedButton2->setEnabled(true);
    Label4->setVisible(false);
    Timer2->stop();
    if (CurrentPhase() == Phase::Progress)
        Enter(Phase::Idle);
}
