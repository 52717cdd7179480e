// What each thing a user or the system can do does in each phase of the window: a click or a key
// on Install, the about panel's key, a close and the session's end, from rest, while the card is
// looked at, asked about, written or let go of, during the progress run, and once the window has
// been closed in the middle of the work. The card stands still at the phase (a step held on the
// card's thread, or a question left open) while the event comes, then the operation goes on.

#include "../window_fixture.h"
#include "installer/card_layout.h"
#include "installer/payload.h"
#include "tests/expected_texts.h"
#include "tests/file_helpers.h"

#include "platform/session_end.h"

#include <QSemaphore>

#include <csignal>

using Phase = TForm1::Phase;
using testfiles::ReadAll;
using testfiles::Write;

Q_DECLARE_METATYPE(TForm1::Phase)

namespace {

bool HoldsSet(TestWindow& window, const QByteArray& font)
{
    return std::all_of(navak::kInstallOrder.begin(), navak::kInstallOrder.end(), [&](const QString& name) {
        return ReadAll(navak::FontFilePath(window.FontsDir(), name)) == font;
    });
}

// A step on the card's thread held where it reaches a given call, until the test lets it go.
struct Hold {
    QSemaphore reached, go;
    void Here()
    {
        reached.release();
        (void)go.tryAcquire(1, 10000);  // a window that waits on the card must not hang the test
    }
};

}  // namespace

class TestPhases : public QObject {
    Q_OBJECT

private slots:
    void init() { FailOnWarnings(); }

    // What comes of each event: "starts" a new operation, opens the "about" panel, "closes now",
    // "closes after" the operation has ended (the card holding a whole set), or "nothing".
    void everyEventInEveryPhase_data()
    {
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("outcome");
        struct Row {
            Phase phase;
            const char* name;
            const char* outcomes[5];  // click, key, about key, close, session's end
        };
        const Row rows[] = {
            {Phase::Idle, "idle", {"starts", "starts", "about", "closes now", "closes now"}},
            {Phase::Looking, "looking", {"nothing", "nothing", "nothing", "closes after", "closes after"}},
            // A real question is a modal box: no click or key reaches the window behind it.
            {Phase::Asking, "asking", {nullptr, nullptr, nullptr, "closes after", "closes after"}},
            {Phase::Writing, "writing", {"nothing", "nothing", "nothing", "closes after", "closes after"}},
            {Phase::Releasing, "releasing", {"nothing", "nothing", "nothing", "closes after", "closes after"}},
            // The buttons stay grey until the completion text has gone.
            {Phase::Progress, "progress", {"nothing", "nothing", "about", "closes now", "closes now"}},
            {Phase::Closing, "closing", {"nothing", "nothing", "nothing", "closes after", "closes after"}},
        };
        const char* const events[] = {"click", "key", "about key", "close", "session's end"};
        for (const Row& row : rows)
            for (int event = 0; event < 5; ++event)
                if (row.outcomes[event])
                    QTest::addRow("%s, %s", row.name, events[event])
                        << row.phase << QString::fromLatin1(events[event]) << QString::fromLatin1(row.outcomes[event]);
    }
    void everyEventInEveryPhase()
    {
        QFETCH(Phase, phase);
        QFETCH(QString, event);
        QFETCH(QString, outcome);
#ifdef Q_OS_WIN
        if (event == "session's end")
            QSKIP("Windows ends the session by a question to every program, which a test cannot ask; "
                  "wine_e2e_journey ends a Wine session with the window at work");
#endif
        TestWindow window;
        TForm1& form = window.form;
        // A set on the card, so that Install looks, asks "install again?", and then writes.
        QVERIFY(QDir().mkpath(window.FontsDir()));
        for (const QString& name : navak::kInstallOrder)
            QVERIFY(Write(navak::FontFilePath(window.FontsDir(), name), "an older font"));
        if (phase == Phase::Releasing)  // mounted for the work, so that letting go is a step
            window.drives.drives = {navak::FakeDriveList::Unmounted(window.card.path())};
        window.PickCard();
        navak::CloseWhenAskedToEnd(form);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        Hold hold;
        auto letGo = qScopeGuard([&] { hold.go.release(8); });
        // The look's first call on the card, or the first font's.
        const QString heldAt = phase == Phase::Looking ? QString() : QStringLiteral("CreateFile");
        const bool holdOnCard = phase == Phase::Looking || phase == Phase::Writing || phase == Phase::Closing;
        window.files.fail = [&, held = false](const QString& call) mutable -> std::optional<navak::Status> {
            if (holdOnCard && !held && call.startsWith(heldAt)) {
                held = true;
                hold.Here();
            }
            return std::nullopt;
        };
        if (phase == Phase::Releasing)
            window.drives.onUnmount = [&, held = false]() mutable {
                if (!std::exchange(held, true))
                    hold.Here();
            };
        const qsizetype looksBefore = window.files.log.filter(QStringLiteral("OpenDriveRoot")).size();
        const auto looks = [&] {
            return window.files.log.filter(QStringLiteral("OpenDriveRoot")).size() - looksBefore;
        };

        bool visibleJustAfter = true;
        bool aboutJustAfter = false;
        const auto fire = [&] {
            QCOMPARE(form.CurrentPhase(), phase);
            if (event == "click")
                QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
            else if (event == "key") {
                form.SpeedButton1->setFocus();
                QTest::keyClick(form.SpeedButton1, Qt::Key_Space);
            } else if (event == "about key")
                QTest::keyClick(&form, Qt::Key_F1);
            else if (event == "close")
                form.close();
            else
                QCOMPARE(::raise(SIGTERM), 0);
            QCoreApplication::processEvents();  // the signal's byte, and what the event set going
            visibleJustAfter = form.isVisible();
            aboutJustAfter = !form.Help->isHidden();
        };

        // The first operation: Yes (or No, to let go of a card that was mounted for it).
        window.dialogs.answers = {phase != Phase::Releasing};
        int looksOfTheFirst = 1;
        if (phase == Phase::Asking)
            window.dialogs.onShow = [&, fired = false](const navak::FakeDialogs::Shown&) mutable {
                if (std::exchange(fired, true))
                    return;
                fire();
                // The box closed with the window, unanswered: No.
                if (event == "close" || event == "session's end")
                    window.dialogs.answers.clear();
            };
        if (phase != Phase::Idle)
            form.SpeedButton1->click();
        if (phase == Phase::Asking)
            QTRY_VERIFY(!window.dialogs.shown.isEmpty());
        if (phase == Phase::Idle) {
            looksOfTheFirst = 0;
            fire();
        } else if (phase == Phase::Progress) {
            window.Settle();
            fire();
        } else if (phase != Phase::Asking) {
            QTRY_VERIFY(hold.reached.available() > 0);
            if (phase == Phase::Closing)
                QVERIFY(!form.close());
            fire();
            hold.go.release(8);
        }
        window.dialogs.onShow = nullptr;
        if (outcome == "closes after") {
            QVERIFY2(visibleJustAfter, "the window went before the operation had ended");
            QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 10000);
            QVERIFY(!form.Working());
            QVERIFY(HoldsSet(
                window, phase == Phase::Writing || phase == Phase::Closing ? Payload(5) : QByteArray("an older font")));
            return;
        }
        if (outcome == "closes now") {
            QVERIFY(!visibleJustAfter);
            return;
        }
        QVERIFY(form.isVisible());
        if (form.Working())
            window.Settle();
        QCOMPARE(aboutJustAfter, outcome == "about");
        QCOMPARE(looks(), looksOfTheFirst + (outcome == "starts" ? 1 : 0));
    }

    // The about panel opened and closed while a progress run plays hands the buttons back (as the
    // panel always does), and a new install may start. The earlier run's card work is long done:
    // it must neither tell "installed" while the new operation asks or writes, nor hide its texts.
    void earlierProgressRunEndsWhenANewOperationStarts_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("install again: No") << false;
        QTest::newRow("install again: Yes") << true;
    }
    void earlierProgressRunEndsWhenANewOperationStarts()
    {
        QFETCH(bool, answer);
        TestWindow window;
        TForm1& form = window.form;
        window.PickCard();
        form.SpeedButton1Click();
        window.Settle();
        form.ImageButton2Click();
        form.ImageButton2Click();
        QVERIFY(form.SpeedButton1->isEnabled());

        // The earlier run's ticks, as they come while a box runs its own message loop.
        const auto tickAsTheyCome = [&] {
            for (int tick = 0; tick < 300; ++tick) {
                if (form.Timer1->isActive())
                    form.Timer1Timer();
                if (form.Timer2->isActive())
                    form.Timer2Timer();
            }
        };
        QStringList seenDuringTheQuestion;
        window.dialogs.onShow = [&](const navak::FakeDialogs::Shown&) {
            tickAsTheyCome();
            seenDuringTheQuestion = {form.Label2->isHidden() ? QString() : form.Label2->Caption(),
                                     form.Label4->isHidden() ? QString() : form.Label4->Caption()};
        };
        window.dialogs.answers = {answer};
        QSemaphore reached, go;
        auto letGo = qScopeGuard([&] { go.release(8); });
        window.files.fail = [&, held = false](const QString& call) mutable -> std::optional<navak::Status> {
            if (!held && call.startsWith(QStringLiteral("CreateFile"))) {
                held = true;
                reached.release();
                (void)go.tryAcquire(1, 10000);
            }
            return std::nullopt;
        };
        form.SpeedButton1Click();
        QTRY_VERIFY(!window.dialogs.shown.isEmpty());
        QCOMPARE(seenDuringTheQuestion, (QStringList {expected::kPleaseWait, QString()}));
        if (!answer) {
            window.Settle();
            tickAsTheyCome();
            QVERIFY(form.Label4->isHidden());
            QVERIFY(window.Idle());
            return;
        }
        QTRY_VERIFY(reached.available() > 0);
        tickAsTheyCome();
        QVERIFY(!form.Label2->isHidden());
        QCOMPARE(form.Label2->Caption(), expected::kPleaseWait);
        QVERIFY(form.Label4->isHidden());
        go.release(8);
        window.Settle();
        QCOMPARE(form.Label2->Caption(), expected::kInstalling);
        QVERIFY(!form.Label2->isHidden());
        // One completion, after the new run.
        form.Timer1->stop();
        for (int tick = 0; tick <= 100; ++tick)
            form.Timer1Timer();
        QCOMPARE(form.Label4->Caption(), expected::kInstalled);
        QVERIFY(!form.Label4->isHidden());
    }
};

QTEST_MAIN(TestPhases)
#include "tst_phases.moc"
