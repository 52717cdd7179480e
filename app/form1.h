#pragma once
// The program's one window. Its layout lives in form1.ui; the handlers bound there by name are
// defined beside the subsystem that owns them (installer/, calendar/, app/chrome.cpp).

#include "app/card_worker.h"
#include "installer/card_session.h"
#include "platform/platform.h"
#include "ui_form1.h"

#include <QTimer>
#include <QWidget>

class QMouseEvent;

class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(navak::Platform Platform, QWidget* Parent = nullptr);

    // The layout's two timers; they are not widgets, so they are made here rather than in the .ui.
    QTimer* Timer1;
    QTimer* Timer2;

    bool IsDragging() const { return Dragging; }
    // An install or removal is under way: from the click until its progress run starts, or until
    // it ends without one.
    bool Working() const { return FWorking; }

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
    QString PersianWeekdayName();
    bool RefuseWithoutRoom(const std::optional<navak::Room>& Room);
    bool FailedOnCard(const std::optional<navak::CardError>& Error);
    void ReturnToIdle();
    void RefuseUnlistedDrive(const QString& Text);
    bool RefusedMount(const navak::Status& Mounting);
    void Reinstall(std::span<const std::byte> Payload, const std::optional<navak::Room>& Room);
    void InstallFresh(std::span<const std::byte> Payload, bool Opened, bool ResourceMade,
                      const std::optional<navak::Room>& Room);
    void InstallDone(const std::optional<navak::CardError>& Error, const navak::Status& Released, bool Reinstalled);
    void RemoveFromCard();
    void TellIfStillHeld(const navak::Status& Released);
    void EndOperation();
    void HandOverToProgress(const navak::Status& Released);
    void HandBack(const navak::Status& Released);
    bool Ask(const QString& Text);
    void HoldInput(bool Hold);

    // One step of the card work on the card's thread, then `Then` with its result on this one.
    // Meanwhile the window paints, but takes no click or key.
    template <typename Result> void OnCard(std::function<Result()> Work, std::function<void(Result)> Then)
    {
        HoldInput(true);
        FWorker.Run<Result>(std::move(Work), [this, Then = std::move(Then)](Result result) {
            HoldInput(false);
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
    bool FWorking = false;
    // The window was closed during an operation; it goes once the operation has ended.
    bool FCloseWhenDone = false;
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
