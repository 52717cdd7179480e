#pragma once
// The program's one window. Its layout lives in form1.ui; the handlers bound there by name live in
// app/, one source per concern (chrome.cpp, drive_choice.cpp, install_remove.cpp, progress.cpp,
// form_activate.cpp, keyboard_access.cpp), and leave the card's work to installer/ and the date to
// calendar/.

#include "app/card_worker.h"
#include "installer/card_session.h"
#include "installer/operation.h"
#include "platform/platform.h"
#include "ui_form1.h"

#include <QTimer>
#include <QWidget>

class QMouseEvent;

class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT

public:
    // What the window is doing now. An install or a removal goes Looking, then Asking after each
    // step, Writing or Releasing, and ends in Progress or straight back in Idle. Enter() is the one
    // place the phase changes (app/card_steps.cpp), and says what each phase allows.
    enum class Phase {
        Idle,  // nothing under way: every click and key is taken
        Looking,  // the look before any question runs on the card's thread; the window takes no input
        Asking,  // between two card steps, on the window's thread: the operation's boxes and
                 // questions, with the card held open
        Writing,  // the writes or the removal run on the card's thread; no input
        Releasing,  // an operation that wrote nothing lets go of the card (unmounts it); no input
        Progress,  // the card is done and let go of: the bar runs, then the completion text shows
        Closing,  // closed during an operation: it goes on to its end, asking nothing, then the
                  // window goes
    };
    Phase CurrentPhase() const { return FPhase; }

    explicit TForm1(navak::Platform Platform, QWidget* Parent = nullptr);

    // The layout's two timers; they are not widgets, so they are made here rather than in the .ui.
    QTimer* Timer1;
    QTimer* Timer2;

    bool IsDragging() const { return Dragging; }
    // An install or removal is under way: from the click until its progress run starts, or until
    // it ends without one.
    bool Working() const { return OperationUnderWay(FPhase); }
    static bool OperationUnderWay(Phase State);

public slots:
    void Shape1MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Shape1MouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    void Shape1MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void ImageButton8Click();
    void ImageButton9Click();
    void ImageButton2Click();
    void FormCreate();
    void lbEmailClick();
    void lbEmailMouseDown();
    void lbEmailMouseUp();
    void Timer1Timer();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void Timer2Timer();
    void FormActivate();
    void ComboBox1DropDown();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void Label1Click();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void BelieveTheServerAboutWhereTheWindowIs(const QMouseEvent& Press);
    void changeEvent(QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void OpenToKeyboardAndAssistiveTechnology();
    void FitFontChoicesToTheirCaptions();
    void PlaceCentredOnce();
    void UpdateSeeThroughMask();
    void FollowScale();
    void ScreenChanged(QScreen* Screen);
    QString PersianWeekdayName(const QDate& Today);
    bool RefuseWithoutRoom(const std::optional<navak::Room>& Room);
    bool FailedOnCard(const std::optional<navak::CardError>& Error);
    void ReturnToIdle();
    void RefuseUnlistedDrive(const QString& Text);
    bool RefusedMount(const navak::Status& Mounting);
    void Reinstall(std::span<const std::byte> Payload);
    void InstallFresh(std::span<const std::byte> Payload);
    void InstallDone(const navak::Outcome& Outcome, bool Reinstalled);
    void RemoveFromCard();
    void TellIfStillHeld(const navak::Status& Released);
    void EndOperation();
    void HandOverToProgress(const navak::Status& Released);
    void HandBack(const navak::Status& Released);
    bool Ask(const QString& Text);
    void HoldInput(bool Hold);
    void Enter(Phase Next);

    // One step of the operation on the card's thread (Step: Looking, Writing or Releasing), then
    // `Then` with its result on this one, Asking. Meanwhile the window paints, but takes no click
    // or key.
    template <typename Result> void OnCard(Phase Step, std::function<Result()> Work, std::function<void(Result)> Then)
    {
        if (FPhase != Step)
            Enter(Step);
        HoldInput(true);
        FWorker.Run<Result>(std::move(Work), [this, Then = std::move(Then)](Result result) {
            HoldInput(false);
            Enter(Phase::Asking);
            Then(std::move(result));
        });
    }
    void StartAnimation(TCommonAVI Clip);

    navak::Platform FPlatform;
    bool Dragging = false;
    int DragX = 0;
    int DragY = 0;
    bool FPlaced = false;
    bool FRenderingForMask = false;
    bool FFollowingScreens = false;
    QMetaObject::Connection FScaleConnection;
    // Used on the card's thread only while a step runs there.
    navak::CardSession FCard;
    navak::CardOperation FOperation {FCard};
    Phase FPhase = Phase::Idle;
    // What the buttons showed before a step greyed them.
    bool FHeldButtons[2] = {true, true};
    // Last, so that it is the first to go: a step under way ends before anything it uses.
    navak::CardWorker FWorker;
};

namespace navak {

// Enabling a timer that already runs leaves it on its old beat, as a timer's Enabled does.
inline void Enable(QTimer* Timer)
{
    if (!Timer->isActive())
        Timer->start();
}

}  // namespace navak

// The window and the two values its handlers share, as the program's start-up sets them.
extern TForm1* Form1;
extern int FontNumber;
extern int OperationKind;
