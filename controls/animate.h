#pragma once
// The small animation that plays while the card is worked on: a sheet flying from one folder to
// another (copy) or falling into a bin (recycle), looping while active.

#include <QTimer>
#include <QWidget>

enum TCommonAVI { aviNone, aviCopyFile, aviRecycleFile };

class TAnimate : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int CommonAVI READ CommonAVIValue WRITE setCommonAVIValue)
    Q_PROPERTY(bool Active READ Active WRITE setActive)
    Q_PROPERTY(int StopFrame READ StopFrame WRITE setStopFrame)

public:
    // The stored layout names the clips through the class.
    using enum TCommonAVI;

    explicit TAnimate(QWidget* Owner = nullptr);

    TCommonAVI CommonAVI() const { return FCommonAVI; }
    void setCommonAVI(TCommonAVI Value);
    bool Active() const { return FTimer.isActive(); }
    void setActive(bool Value);
    int StopFrame() const { return FStopFrame; }
    void setStopFrame(int Value);
    int FrameCount() const;
    int CurrentFrame() const { return FFrame; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    int CommonAVIValue() const { return FCommonAVI; }
    void setCommonAVIValue(int Value) { setCommonAVI(static_cast<TCommonAVI>(Value)); }
    void NextFrame();
    int LastFrame() const;

    TCommonAVI FCommonAVI = aviCopyFile;
    QTimer FTimer;
    int FFrame = 0;
    int FStopFrame = 0;
};
