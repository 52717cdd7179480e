/*
 * Drives a TAnimate through its setters and checks the frame number it reports, or the pixels it
 * draws. The playing tests poll while the event loop runs; the stopping test reads the result at
 * once. Frame numbers count from 1, and a stop frame of 0 leaves the whole clip to run.
 */
#include "controls/animate.h"

#include <QImage>
#include <QtTest>

#include <algorithm>

class TestAnimate : public QObject {
    Q_OBJECT

private slots:
    void playsAndLoopsUpToTheStopFrame();
    void stoppingShowsTheStopFrame_data();
    void stoppingShowsTheStopFrame();
    void changingTheClipWhilePlayingRestartsIt();
    void framesAndClipsLookDifferent();
};

namespace {

// Grabbing renders the widget to an image without a window being shown; the stop frame picks which
// picture an inactive control draws.
QImage Frame(TAnimate& animate, TCommonAVI clip, int frame)
{
    animate.setCommonAVI(clip);
    animate.setStopFrame(frame);
    animate.setActive(false);
    return animate.grab().toImage();
}

}  // namespace

void TestAnimate::playsAndLoopsUpToTheStopFrame()
{
    TAnimate animate;
    animate.setStopFrame(2);
    animate.setActive(true);
    QVERIFY(animate.Active());
    QCOMPARE(animate.CurrentFrame(), 1);

    int highest = 1;
    // QTRY_COMPARE calls this again on each poll, so highest gathers every frame seen: a 3 caught
    // before the loop back to 1 would fail the last check.
    auto frame = [&] {
        highest = std::max(highest, animate.CurrentFrame());
        return animate.CurrentFrame();
    };
    QTRY_COMPARE(frame(), 2);
    QTRY_COMPARE(frame(), 1);
    QCOMPARE(highest, 2);
}

void TestAnimate::stoppingShowsTheStopFrame_data()
{
    QTest::addColumn<int>("stopFrame");
    QTest::addColumn<int>("shown");  // -1: the clip's last frame

    QTest::newRow("inside the clip") << 5 << 5;
    QTest::newRow("the layout's 20, past the clip's end") << 20 << -1;
    QTest::newRow("none set") << 0 << -1;
}

void TestAnimate::stoppingShowsTheStopFrame()
{
    QFETCH(int, stopFrame);
    QFETCH(int, shown);

    TAnimate animate;
    // With five frames or fewer, stop frame 5 would not be told apart from the clip's end.
    QVERIFY(animate.FrameCount() > 5);
    animate.setStopFrame(stopFrame);
    animate.setActive(true);
    animate.setActive(false);
    QVERIFY(!animate.Active());
    QCOMPARE(animate.CurrentFrame(), shown == -1 ? animate.FrameCount() : shown);
}

void TestAnimate::changingTheClipWhilePlayingRestartsIt()
{
    TAnimate animate;
    animate.setActive(true);
    // Playback must have left frame 1 first, or the final comparison would pass without a restart.
    QTRY_VERIFY(animate.CurrentFrame() > 1);
    animate.setCommonAVI(aviRecycleFile);
    QVERIFY(animate.Active());
    QCOMPARE(animate.CurrentFrame(), 1);
}

void TestAnimate::framesAndClipsLookDifferent()
{
    TAnimate animate;
    animate.resize(272, 60);
    const QImage copyStart = Frame(animate, aviCopyFile, 1);
    const QImage copyMiddle = Frame(animate, aviCopyFile, animate.FrameCount() / 2);
    const QImage recycleMiddle = Frame(animate, aviRecycleFile, animate.FrameCount() / 2);

    QVERIFY(copyStart != copyMiddle);
    QVERIFY(copyMiddle != recycleMiddle);
    // The ground shows at a corner that no clip draws over.
    for (const QImage& image : {copyStart, copyMiddle, recycleMiddle})
        QCOMPARE(image.pixelColor(0, 0), QColor(166, 202, 240));
}

QTEST_MAIN(TestAnimate)
#include "tst_controls_animate.moc"
