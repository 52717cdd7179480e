// The card's whole way through an operation, in the real window on fake platform services: the
// work off the window's thread, a card mounted for the work and unmounted before the progress
// run, a re-install that fits a nearly full card, and a card left alone when the user says No.

#include "../window_fixture.h"
#include "installer/card_layout.h"
#include "installer/payload.h"
#include "tests/expected_texts.h"
#include "tests/file_helpers.h"

#include "platform/qt_dialogs.h"
#include "platform/session_end.h"

#include <QMessageBox>
#include <QRegularExpression>
#include <QSemaphore>

#include <csignal>

using Kind = navak::FakeDialogs::Kind;
using testfiles::ReadAll;
using testfiles::Write;

namespace {

template <typename Window> void Installed(Window& window, const QByteArray& font)
{
    QVERIFY(QDir().mkpath(window.FontsDir()));
    for (const QString& name : navak::kInstallOrder)
        QVERIFY(Write(navak::FontFilePath(window.FontsDir(), name), font));
}

// udisks' own words, which a box gives after ours, on a line and in a direction of their own.
const QString kSystemWords = QStringLiteral("Error unmounting /dev/sdb1: not authorized");
QString SaidBySystem(const QString& ours)
{
    return ours + QStringLiteral("\n\u2068") + kSystemWords + QStringLiteral("\u2069");
}

template <typename Window> bool HoldsSet(Window& window, const QByteArray& font)
{
    return std::all_of(navak::kInstallOrder.begin(), navak::kInstallOrder.end(), [&](const QString& name) {
        return ReadAll(navak::FontFilePath(window.FontsDir(), name)) == font;
    });
}

// The writes and renames made on the card, in order.
QString WritesAndRenames(const TestWindow& window)
{
    QStringList steps;
    for (const QString& line : window.files.log) {
        if (line.startsWith(QStringLiteral("CreateFile")) || line.startsWith(QStringLiteral("Rename")))
            steps.append(line.section(u' ', 0, 0));
    }
    return steps.join(u' ');
}
const QString kOneAtATime = QStringLiteral("CreateFile Rename CreateFile Rename CreateFile Rename CreateFile Rename");

// Counts the paints of one widget.
class Paints : public QObject {
public:
    explicit Paints(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

// The window with the program's own boxes, which wait for the user as a nested event loop.
using WindowWithRealBoxes = BasicTestWindow<navak::QtDialogs>;

QMessageBox* BoxOnScreen()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

}  // namespace

class TestJourney : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init() { FailOnWarnings(); }

    // The card stops answering in the middle of the writes (or, in a virtual machine, is as slow
    // as a phone's): the window goes on painting and playing its animation, and no click, key or
    // close starts anything until the card has done.
    void slowCardKeepsTheWindowAlive()
    {
        // The card in a virtual machine is as slow as a phone's; Wine's E: is a folder of the host's
        // disk, as fast as the rest, so there the card is held in its writes as a temporary folder is.
#ifdef Q_OS_WIN
        const bool slowCard = false;
#else
        const bool slowCard = qEnvironmentVariableIsSet("NAVAK_CARD_ROOT");
#endif
        TestWindow window;
        TForm1& form = window.form;
        window.PickCard();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QSemaphore reached, go;
        if (!slowCard) {
            window.files.fail = [&](const QString& call) -> std::optional<navak::Status> {
                if (call.startsWith(QStringLiteral("CreateFile"))) {
                    reached.release();
                    (void)go.tryAcquire(1, 5000);  // a window that waits on the card must not hang the test
                }
                return std::nullopt;
            };
        }
        QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
        if (slowCard)
            QTRY_VERIFY(form.Animate1->Active());
        else
            QTRY_VERIFY(reached.available() > 0);

        const Paints paints(form.Animate1);
        const int frame = form.Animate1->CurrentFrame();
        QTest::qWait(300);
        QVERIFY(form.Working());
        QVERIFY2(form.Animate1->CurrentFrame() != frame && paints.count > 0,
                 qPrintable(QStringLiteral("%1 paints").arg(paints.count)));
        QCOMPARE(form.Label2->Caption(), expected::kPleaseWait);
        QVERIFY(!form.SpeedButton1->isEnabled() && !form.SpeedButton2->isEnabled());
        // The about panel, a font choice, Remove, and closing the window.
        QTest::mouseClick(form.ImageButton2, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(form.RadioButton1, Qt::LeftButton);
        QTest::mouseClick(form.SpeedButton2, Qt::LeftButton);
        QTest::keyClick(&form, Qt::Key_F4, Qt::AltModifier);
        QVERIFY(!form.close());
        QTest::qWait(50);
        QVERIFY(form.Help->isHidden());
        QCOMPARE(FontNumber, 5);
        QVERIFY(form.isVisible());
        QVERIFY(window.dialogs.shown.isEmpty());

        go.release(4);
        // The close waited for the work: the card holds the whole set, and then the window went.
        QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 120000);
        QVERIFY(HoldsSet(window, Payload(5)));
        QVERIFY(window.dialogs.shown.isEmpty());
    }

    // A close (the window's own, or the system's SIGTERM) in the middle of an operation, between
    // its steps on the card: the operation still ends whole before the window goes, without asking
    // anything more, and a card mounted for it is unmounted. A fresh install goes on to a whole set
    // (it has made `resource` already); a question not yet asked counts as No.
    void closeDuringTheWorkWaitsForTheWholeOperation_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("fontsAfter");
        // One row a line, as a table reads.
        // clang-format off
        QTest::newRow("fresh install") << "empty" << "install" << "close" << "new";
        QTest::newRow("fresh install on a phone's resource") << "phone" << "install" << "close" << "new";
        QTest::newRow("fresh install on a card mounted for it") << "unmounted" << "install" << "close" << "new";
        QTest::newRow("re-install, before its question") << "installed" << "install" << "close" << "old";
        QTest::newRow("remove, before its question") << "installed" << "remove" << "close" << "old";
        QTest::newRow("fresh install, SIGTERM") << "empty" << "install" << "SIGTERM" << "new";
        // The box closes with the window, and a question closed unanswered is No.
        QTest::newRow("re-install, while its question waits") << "installed" << "install" << "question" << "old";
        QTest::newRow("remove, while its question waits") << "installed" << "remove" << "question" << "old";
        // clang-format on
    }
    void closeDuringTheWorkWaitsForTheWholeOperation()
    {
        QFETCH(QString, card);
        QFETCH(QString, button);
        QFETCH(QString, how);
        QFETCH(QString, fontsAfter);
#ifdef Q_OS_WIN
        if (how == "SIGTERM")
            QSKIP("Windows sends no SIGTERM; its session's end asks the window (wine_e2e_journey ends one)");
#endif
        TestWindow window;
        TForm1& form = window.form;
        if (card == "installed")
            Installed(window, "an older font");
        if (card == "phone")
            QVERIFY(QDir().mkpath(window.ResourceDir() + QStringLiteral("/apps")));
        if (card == "unmounted")
            window.drives.drives = {navak::FakeDriveList::Unmounted(window.card.path())};
        window.dialogs.answers = {true};
        window.PickCard();
        if (how == "SIGTERM")
            navak::CloseWhenAskedToEnd(form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        if (how == "question") {
            window.dialogs.onShow = [&](const navak::FakeDialogs::Shown&) {
                QVERIFY(!form.close());
                window.dialogs.answers.clear();
            };
            (button == "remove" ? form.SpeedButton2 : form.SpeedButton1)->click();
            QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 10000);
            QCOMPARE(window.dialogs.shown.size(), 1);
            QVERIFY(HoldsSet(window, "an older font"));
            return;
        }
        // Held in the first step, the look at the card, until the close has been asked for.
        QSemaphore reached, go;
        window.files.fail = [&, held = false](const QString&) mutable -> std::optional<navak::Status> {
            if (!held) {
                held = true;
                reached.release();
                (void)go.tryAcquire(1, 5000);  // a window that waits on the card must not hang the test
            }
            return std::nullopt;
        };
        (button == "remove" ? form.SpeedButton2 : form.SpeedButton1)->click();
        QTRY_VERIFY(reached.available() > 0);
        if (how == "SIGTERM")
            QCOMPARE(::raise(SIGTERM), 0);
        else
            QVERIFY(!form.close());
        QTest::qWait(50);
        QVERIFY(form.isVisible());

        go.release();
        QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 120000);  // a card as slow as a phone's, in a virtual machine
        QVERIFY(!form.Working());
        QVERIFY(window.dialogs.shown.isEmpty());
        QCOMPARE(window.drives.unmounts, card == "unmounted" ? QStringList {window.Root()} : QStringList());
        QVERIFY(HoldsSet(window, fontsAfter == "new" ? Payload(5) : QByteArray("an older font")));
        if (card == "phone")
            QVERIFY(QFileInfo(window.ResourceDir() + QStringLiteral("/apps")).isDir());
    }

    // The session's end (each of its signals) with a box on screen, in each phase: before the card
    // work, while a step's answer waits, and once the work is done. The box closes as its safe
    // answer (OK, or No to a question), no other box follows, and the window goes, leaving nothing on
    // screen to keep the program. A signal in the middle of the work waits for a whole set, and the
    // boxes the work would show after it never wait for a user who is leaving.
    void sessionsEndClosesAnyBox_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("box");  // the text of the box on screen when the signal comes
        QTest::addColumn<QString>("fontsAfter");
#ifdef Q_OS_WIN
        // Windows ends a session by asking each program, not by a signal: wine_e2e_journey ends a Wine
        // session with a box on screen.
        QTest::newRow("no signals on Windows") << 0 << QString() << QString() << QString();
        const QList<std::pair<const char*, int>> endings;
#else
        const QList<std::pair<const char*, int>> endings = {
            {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
#endif
        for (const auto& [name, number] : endings) {
            const auto row = [&](const char* what) -> QTestData& {
                return QTest::addRow("%s, %s", name, what) << number;
            };
            row("no path given") << "empty field" << expected::kSpecifyDrivePath << "none";
            row("a path not listed") << "typed path" << expected::kEnterDriveCorrectly << "none";
            row("nothing to remove") << "remove, empty card" << expected::kNotPresent << "none";
            row("install again?") << "re-install" << expected::kAlreadyInstalled << "old";
            row("remove?") << "remove" << expected::kConfirmRemoval << "old";
            row("a write that failed") << "failing write" << QStringLiteral("error") << "none";
            row("the card still in use") << "held card" << expected::kCardStillInUse << "new";
            row("in the middle of the writes") << "mid-work" << QString() << "new";
            row("in the middle of the writes, the card then still in use")
                << "mid-work, held card" << QString() << "new";
        }
    }
    void sessionsEndClosesAnyBox()
    {
        QFETCH(int, signal);
        QFETCH(QString, phase);
        QFETCH(QString, box);
        QFETCH(QString, fontsAfter);
#ifdef Q_OS_WIN
        QSKIP("Windows sends no signals; wine_e2e_journey ends a Wine session with a box on screen");
#endif
        if (qEnvironmentVariableIsSet("NAVAK_CARD_ROOT"))
            QSKIP("what ends the boxes does not depend on the card; the fast card shows it");
        WindowWithRealBoxes window;
        TForm1& form = window.form;
        window.drives.drives = {navak::FakeDriveList::Unmounted(window.card.path())};
        const QString root = window.drives.drives.at(0).root;
        if (phase.contains(QStringLiteral("held card")))
            window.drives.unmountAnswer = navak::Status::Failure(EBUSY, QStringLiteral("target is busy"));
        if (phase == "re-install" || phase == "remove")
            Installed(window, "an older font");
        navak::CloseWhenAskedToEnd(form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.ComboBox1DropDown();
        if (phase == "typed path")
            form.ComboBox1->setEditText(QStringLiteral("/home/"));
        else if (phase != "empty field")
            form.ComboBox1->setCurrentIndex(0);

        QSemaphore reached, go;
        if (phase == "failing write" || phase.startsWith(QStringLiteral("mid-work"))) {
            window.files.fail = [&, held = false](const QString& call) mutable -> std::optional<navak::Status> {
                if (!call.startsWith(QStringLiteral("CreateFile")) || held)
                    return std::nullopt;
                held = true;
                if (phase == "failing write")
                    return navak::Status::Failure(EIO, QStringLiteral("Input/output error"));
                reached.release();
                (void)go.tryAcquire(1, 5000);  // a window that waits on the card must not hang the test
                return std::nullopt;
            };
        }
        // Every box that shows, and the signal once the awaited one is up.
        QStringList shown, outlived;
        bool signalled = false, released = false;
        QTimer watch;
        watch.setInterval(5);
        connect(&watch, &QTimer::timeout, this, [&] {
            QMessageBox* open = BoxOnScreen();
            const QString text = !open ? QString() : open->icon() == QMessageBox::Critical ? "error" : open->text();
            if (open && (shown.isEmpty() || shown.constLast() != text))
                shown.append(text);
            const bool due = box.isEmpty() ? reached.available() > 0 : open && text == box;
            // A box left behind by the window, or one shown after the signal: recorded, then closed
            // so that the test goes on.
            if (open && signalled && (text != box || !form.isVisible())) {
                outlived.append(text);
                open->close();
            }
            if (due && !signalled) {
                signalled = true;
                QCOMPARE(::raise(signal), 0);
            }
            // The card work goes on only once the window has taken the signal in.
            if (signalled && navak::SessionEnding() && !released) {
                released = true;
                go.release();
            }
        });
        watch.start();
        (phase.startsWith(QStringLiteral("remove")) ? form.SpeedButton2 : form.SpeedButton1)->click();

        QTRY_VERIFY_WITH_TIMEOUT(signalled, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible() && !form.Working(), 10000);
        QTest::qWait(50);  // long enough for another box to show, were one still to come
        QCOMPARE(BoxOnScreen(), nullptr);
        QCOMPARE(outlived, QStringList());
        QCOMPARE(shown, box.isEmpty() ? QStringList() : QStringList {box});
        const auto onScreen = QApplication::topLevelWidgets();
        QVERIFY(std::none_of(onScreen.begin(), onScreen.end(), [](QWidget* w) { return w->isVisible(); }));
        QCOMPARE(window.drives.unmounts, window.drives.mounts.isEmpty() ? QStringList() : QStringList {root});
        if (fontsAfter == "none")
            QVERIFY(!QFileInfo::exists(navak::FontFilePath(window.FontsDir(), navak::kInstallOrder[0])));
        else
            QVERIFY(HoldsSet(window, fontsAfter == "new" ? Payload(5) : QByteArray("an older font")));
    }

    // A card nobody had mounted is mounted for the work and unmounted again before the progress
    // run starts, so that the completion text means the card can come out; one mounted before
    // stays mounted. An unmount that fails is said plainly.
    void cardMountedForTheWorkIsUnmountedAgain_data()
    {
        QTest::addColumn<bool>("mountedBefore");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("unmountError");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("install, unmounted") << false << "install" << true << 0 << QStringList();
        QTest::newRow("install, mounted before") << true << "install" << true << 0 << QStringList();
        QTest::newRow("re-install answered No") << false << "reinstall" << false << 0 << QStringList();
        QTest::newRow("remove") << false << "remove" << true << 0 << QStringList();
        // Only a card that a program holds is "in use"; the rest is told with the system's words.
        QTest::newRow("unmount refused, busy")
            << false << "install" << true << EBUSY << QStringList {expected::kCardStillInUse};
        QTest::newRow("unmount refused by the system")
            << false << "install" << true << EACCES << QStringList {SaidBySystem(expected::kUnmountRefused)};
        QTest::newRow("card gone before the unmount")
            << false << "remove" << true << ENODEV << QStringList {SaidBySystem(expected::kCardGone)};
        QTest::newRow("udisks gone before the unmount")
            << false << "install" << true << ENOTCONN << QStringList {SaidBySystem(expected::kDiskServiceGone)};
        QTest::newRow("unmount failed otherwise")
            << false << "reinstall" << false << EIO << QStringList {SaidBySystem(expected::kUnmountFailed)};
    }
    void cardMountedForTheWorkIsUnmountedAgain()
    {
        QFETCH(bool, mountedBefore);
        QFETCH(QString, button);
        QFETCH(bool, answer);
        QFETCH(int, unmountError);
        QFETCH(QStringList, messages);
        TestWindow window;
        if (!mountedBefore)
            window.drives.drives = {navak::FakeDriveList::Unmounted(window.card.path())};
        if (unmountError != 0)
            window.drives.unmountAnswer = navak::Status::Failure(unmountError, kSystemWords);
        if (button != "install")
            Installed(window, "an older font");
        window.dialogs.answers = {answer};
        window.PickCard();
        (button == "remove" ? window.form.SpeedButton2 : window.form.SpeedButton1)->click();
        window.Settle();

        QCOMPARE(window.drives.unmounts, mountedBefore ? QStringList() : QStringList {window.Root()});
        QCOMPARE(window.dialogs.Texts(Kind::Message), messages);
        QCOMPARE(window.form.Timer1->isActive(), answer);
        if (button == "install")
            QVERIFY(HoldsSet(window, Payload(5)));
    }

    // A card the system would not mount (a user without the right, a file system the kernel lacks)
    // could not be looked at: both buttons say why, in the system's words, and nothing about what
    // the card holds; nothing is asked and the card is left as it was.
    void cardTheSystemWouldNotMount_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("message");
        QTest::newRow("install, refused") << "install" << EACCES << SaidBySystem(expected::kMountRefused);
        QTest::newRow("remove, refused") << "remove" << EACCES << SaidBySystem(expected::kMountRefused);
        QTest::newRow("install, failed") << "install" << EIO << SaidBySystem(expected::kMountFailed);
        QTest::newRow("remove, failed") << "remove" << EIO << SaidBySystem(expected::kMountFailed);
    }
    void cardTheSystemWouldNotMount()
    {
        QFETCH(QString, button);
        QFETCH(int, error);
        QFETCH(QString, message);
        TestWindow window;
        window.drives.drives = {navak::FakeDriveList::Unmounted(window.card.path())};
        window.drives.mountAnswer = navak::Status::Failure(error, kSystemWords);
        if (button == "remove")
            Installed(window, "an older font");
        const QStringList before = QDir(window.card.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        window.dialogs.answers = {true};
        window.PickCard();
        (button == "remove" ? window.form.SpeedButton2 : window.form.SpeedButton1)->click();
        window.Settle();

        QCOMPARE(window.dialogs.shown, (QList<navak::FakeDialogs::Shown> {{Kind::Message, message}}));
        QCOMPARE(window.drives.mounts, QStringList {window.Root()});
        QCOMPARE(window.drives.unmounts, QStringList());
        QVERIFY(window.files.log.isEmpty());
        QCOMPARE(QDir(window.card.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        if (button == "remove")
            QVERIFY(HoldsSet(window, "an older font"));
        QVERIFY(window.Idle());
    }

    // What an interrupted run left is cleared only once the user has said Yes, and only that.
    void leftoversStayOnNo_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("answer");
        QTest::newRow("install again? No") << "install" << false;
        QTest::newRow("install again? Yes") << "install" << true;
        QTest::newRow("remove? No") << "remove" << false;
        QTest::newRow("remove? Yes") << "remove" << true;
    }
    void leftoversStayOnNo()
    {
        QFETCH(QString, button);
        QFETCH(bool, answer);
        TestWindow window;
        Installed(window, "an older font");
        const QString leftover = window.FontsDir() + u'/' + navak::TemporaryNameFor(navak::kInstallOrder[2]);
        QVERIFY(Write(leftover, "half a font"));
        // A user's own copy, shaped like a leftover but not one of ours, stays whatever the answer.
        const QString backup = window.FontsDir() + QStringLiteral("/.Sans-Serif_Latin-Regular.ttf.backup");
        QVERIFY(Write(backup, "the user's"));
        window.dialogs.answers = {answer};
        window.PickCard();
        (button == "install" ? window.form.SpeedButton1 : window.form.SpeedButton2)->click();
        window.Settle();
        QCOMPARE(window.dialogs.Texts(Kind::Confirm).size(), 1);
        QCOMPARE(QFile::exists(leftover), !answer);
        QCOMPARE(HoldsSet(window, "an older font"), !answer);
        QCOMPARE(ReadAll(backup), QByteArray("the user's"));
    }

    // Hidden files in `fonts` as room. A killed run's temporaries count as free and are cleared
    // before the first write, so a re-install that fits only in their room goes ahead. A user's
    // hidden files (a backup copy, a Mac's `._` files) are not ours and free nothing: on a card that
    // has room only if they did, the room box shows and everything stays.
    void onlyOurLeftoversMakeRoom_data()
    {
        QTest::addColumn<QStringList>("hidden");  // in `fonts`, each the size of the new font
        QTest::addColumn<bool>("ours");
        QStringList temporaries;  // killed after its four writes
        for (const QString& name : navak::kInstallOrder)
            temporaries.append(navak::TemporaryNameFor(name));
        QTest::newRow("a killed run's temporaries") << temporaries << true;
        QTest::newRow("a user's backup and a Mac's files")
            << QStringList {QStringLiteral(".Sans-Serif_Latin-Regular.ttf.backup"),
                            QStringLiteral("._Sans-Serif_Latin-Regular.ttf"),
                            QStringLiteral("._Sans-Serif_Latin-Bold.ttf"),
                            QStringLiteral("._Sans-Serif_Latin-Italic.ttf")}
            << false;
    }
    void onlyOurLeftoversMakeRoom()
    {
        QFETCH(QStringList, hidden);
        QFETCH(bool, ours);
        TestWindow window;
        const QByteArray font = Payload(5);
        Installed(window, Payload(1));
        for (const QString& name : hidden)
            QVERIFY(Write(navak::FontFilePath(window.FontsDir(), name), font));
        // Without the hidden files' room, not even one font would fit.
        navak::RecordingFileSystem::Capacity card {window.card.path()};
        card.bytes = card.Used() + card.Taking(std::uint64_t(font.size())) / 2;
        window.files.capacity = card;
        window.dialogs.answers = {true};
        window.PickCard();
        window.form.SpeedButton1->click();
        window.Settle();

        QCOMPARE(window.dialogs.Texts(Kind::Error), QStringList());
        if (ours) {
            QCOMPARE(window.dialogs.Texts(Kind::Confirm).size(), 1);
            QCOMPARE(window.dialogs.Texts(Kind::Message), QStringList());
            QVERIFY(window.form.Timer1->isActive());
            QVERIFY(HoldsSet(window, font));
            QCOMPARE(QDir(window.FontsDir()).entryList(QDir::Files | QDir::Hidden).size(), 4);
            return;
        }
        QCOMPARE(window.dialogs.Texts(Kind::Confirm), QStringList());
        QCOMPARE(window.dialogs.Texts(Kind::Message).size(), 1);
        QVERIFY(window.dialogs.Texts(Kind::Message)[0].startsWith(QStringLiteral("فضاي خالي رم گوشي کافي نيست\n")));
        QVERIFY(HoldsSet(window, Payload(1)));
        for (const QString& name : hidden)
            QCOMPARE(ReadAll(navak::FontFilePath(window.FontsDir(), name)), font);
        QCOMPARE(QDir(window.FontsDir()).entryList(QDir::Files | QDir::Hidden).size(), 4 + hidden.size());
        QVERIFY(window.files.Calls(QStringLiteral("CreateFile")).isEmpty());
        QVERIFY(window.Idle());
    }

    // A card holding a set with room for one more font but not for a second set: the fonts are
    // replaced one at a time, each written, read back and put in place before the next. With room
    // for less than one font, the room box shows and nothing is touched. The room is counted again
    // after the Yes: another program may fill the card while the question waits.
    void nearlyFullCard_data()
    {
        QTest::addColumn<std::uint64_t>("free");
        QTest::addColumn<std::uint64_t>("freeOnceAsked");
        QTest::addColumn<bool>("goes");
        QTest::newRow("room for one font") << std::uint64_t(700000) << std::uint64_t(700000) << true;
        QTest::newRow("room for less than one") << std::uint64_t(600000) << std::uint64_t(600000) << false;
        QTest::newRow("room for a set, then for one font") << std::uint64_t(4000000) << std::uint64_t(700000) << true;
        QTest::newRow("room gone while the question waited") << std::uint64_t(700000) << std::uint64_t(400000) << false;
    }
    void nearlyFullCard()
    {
        QFETCH(std::uint64_t, free);
        QFETCH(std::uint64_t, freeOnceAsked);
        QFETCH(bool, goes);
        TestWindow window;
        Installed(window, Payload(1));  // the larger font: each new one takes no more than it frees
        window.files.space = navak::Folder::Space {free, 512};
        window.dialogs.onShow = [&](const navak::FakeDialogs::Shown& box) {
            if (box.kind == Kind::Confirm)
                window.files.space = navak::Folder::Space {freeOnceAsked, 512};
        };
        window.dialogs.answers = {true};
        window.PickCard();
        window.form.SpeedButton1->click();
        window.Settle();

        QCOMPARE(HoldsSet(window, goes ? Payload(5) : Payload(1)), true);
        QCOMPARE(window.form.Timer1->isActive(), goes);
        QCOMPARE(QDir(window.FontsDir()).entryList(QDir::Files | QDir::Hidden).size(), 4);
        if (!goes) {
            QCOMPARE(window.dialogs.Texts(Kind::Message).size(), 1);
            QVERIFY(window.dialogs.Texts(Kind::Message)[0].startsWith(QStringLiteral("فضاي خالي رم گوشي کافي نيست\n")));
            // Asked only where the room was there before the question.
            QCOMPARE(window.dialogs.Texts(Kind::Confirm).size(), free == freeOnceAsked ? 0 : 1);
            QVERIFY(window.files.Calls(QStringLiteral("CreateFile")).isEmpty());
            QVERIFY(window.files.Calls(QStringLiteral("SetAttributes")).isEmpty());
            QVERIFY(window.Idle());
            return;
        }
        // Each font is in place before the next is written.
        QCOMPARE(WritesAndRenames(window), kOneAtATime);
    }

    // The same on a drive that is really that full (tests/small_card.sh: a small drive of the test's
    // own, filled to the byte), where the room is what the system says the drive has and what its
    // files take: room for one font beside the old set and not for a second set goes one font at a
    // time to a whole new set; less than one font gets the room box and keeps the old set; a killed
    // run's temporaries count as the room they take.
    void nearlyFullDriveOfItsOwn_data()
    {
        QTest::addColumn<int>("fontsOfRoom");  // in eighths of the new font, beyond one cluster
        QTest::addColumn<bool>("leftovers");
        QTest::addColumn<bool>("goes");
        QTest::newRow("room for one font") << 10 << false << true;
        QTest::newRow("room for less than one") << 6 << false << false;
        QTest::newRow("room only in a killed run's leftovers") << 0 << true << true;
    }
    void nearlyFullDriveOfItsOwn()
    {
        QFETCH(int, fontsOfRoom);
        QFETCH(bool, leftovers);
        QFETCH(bool, goes);
        if (!qEnvironmentVariableIsSet("NAVAK_SMALL_CARD"))
            QSKIP("needs a small drive of its own to fill (tests/small_card.sh mounts one as root)");
        TestWindow window;
        const QByteArray font = Payload(5);
        Installed(window, Payload(1));
        if (leftovers) {
            for (const QString& name : navak::kInstallOrder)
                QVERIFY(Write(navak::FontFilePath(window.FontsDir(), navak::TemporaryNameFor(name)), font));
        }
        navak::Status status;
        const auto root = navak::NativeFileSystem().OpenDriveRoot(window.drives.drives[0], status);
        QVERIFY(root);
        const std::optional<navak::Folder::Space> space = root->FreeSpace();
        QVERIFY(space);
        const std::uint64_t cluster = space->cluster;
        const std::uint64_t beyond = std::uint64_t(font.size()) * std::uint64_t(fontsOfRoom) / 8;
        const std::uint64_t room = (beyond + cluster - 1) / cluster * cluster + cluster;
        QVERIFY(space->free > room);
        QVERIFY(Write(window.card.filePath(QStringLiteral("filler")), QByteArray(qsizetype(space->free - room), 'f')));
        QCOMPARE(root->FreeSpace()->free, room);

        window.dialogs.answers = {true};
        window.PickCard();
        window.form.SpeedButton1->click();
        window.Settle();

        QCOMPARE(window.dialogs.Texts(Kind::Error), QStringList());
        QCOMPARE(HoldsSet(window, goes ? font : Payload(1)), true);
        QCOMPARE(window.form.Timer1->isActive(), goes);
        QCOMPARE(QDir(window.FontsDir()).entryList(QDir::Files | QDir::Hidden).size(), goes || !leftovers ? 4 : 8);
        const QStringList messages = window.dialogs.Texts(Kind::Message);
        QCOMPARE(messages.size(), goes ? 0 : 1);
        if (!goes)
            QVERIFY(messages[0].startsWith(QStringLiteral("فضاي خالي رم گوشي کافي نيست\n")));
        if (goes && !leftovers)
            QCOMPARE(WritesAndRenames(window), kOneAtATime);
    }

    // The one-at-a-time re-install cut short at each of its steps: the error box names exactly the
    // fonts that hold the new font by then, each of which does, and the others hold the old one. A
    // whole new set, even one whose last flush failed, is never called mixed.
    void cutShortOneAtATimeNamesTheMixExactly_data()
    {
        QTest::addColumn<QString>("call");  // the call that fails, at its `nth` time
        QTest::addColumn<int>("nth");
        QTest::addColumn<int>("newFonts");  // how many names, in install order, hold the new font
        QTest::addColumn<QStringList>("holdingNew");  // as the box lists them
        const QString italic = QStringLiteral("Sans-Serif_Latin-Italic.ttf");
        const QString regular = QStringLiteral("Sans-Serif_Latin-Regular.ttf");
        const QString bold = QStringLiteral("Sans-Serif_Latin-Bold.ttf");
        const QString flush = QStringLiteral("FlushFileSystem resource/fonts");
        const QString write = QStringLiteral("CreateFile resource/fonts/.");
        QTest::newRow("the flush after the first font") << flush << 1 << 1 << QStringList {italic};
        QTest::newRow("the flush after the second font") << flush << 2 << 2 << QStringList {italic, regular};
        QTest::newRow("the flush after the third font") << flush << 3 << 3 << QStringList {italic, regular, bold};
        QTest::newRow("the flush after the fourth font") << flush << 4 << 4 << QStringList();
        QTest::newRow("the write of the first font") << write << 1 << 0 << QStringList();
        QTest::newRow("the write of the second font") << write << 2 << 1 << QStringList {italic};
        QTest::newRow("the write of the fourth font") << write << 4 << 3 << QStringList {italic, regular, bold};
        QTest::newRow("the rename of the third font")
            << QStringLiteral("Rename resource/fonts/.") << 3 << 2 << QStringList {italic, regular};
    }
    void cutShortOneAtATimeNamesTheMixExactly()
    {
        QFETCH(QString, call);
        QFETCH(int, nth);
        QFETCH(int, newFonts);
        QFETCH(QStringList, holdingNew);
        // The failures are the test's own; a card as slow as a phone's only makes each row take long.
        if (qEnvironmentVariableIsSet("NAVAK_SLOW_CARD"))
            QSKIP("the names do not depend on the card's speed; the fast card and E: under Wine show them");
        TestWindow window;
        Installed(window, Payload(1));
        window.files.space = navak::Folder::Space {700000, 512};  // room for one font, not for a set
        window.files.fail = [&, seen = 0](const QString& line) mutable -> std::optional<navak::Status> {
            if (!line.startsWith(call) || ++seen != nth)
                return std::nullopt;
            return navak::Status::Failure(EIO, qt_error_string(EIO));
        };
        window.dialogs.answers = {true};
        window.PickCard();
        window.form.SpeedButton1->click();
        window.Settle();

        QCOMPARE(window.dialogs.Texts(Kind::Error).size(), 1);
        const QString box = window.dialogs.Texts(Kind::Error)[0];
        // The names the box lists as holding the new font: those after its word of a mixed set.
        const qsizetype mixed = box.indexOf(QStringLiteral("mixed set"));
        QStringList listed;
        if (mixed >= 0) {
            static const QRegularExpression fontName(QStringLiteral("Sans-Serif_Latin-[A-Za-z]+\\.ttf"));
            for (const QRegularExpressionMatch& match : fontName.globalMatch(box.mid(mixed)))
                listed.append(match.captured());
        }
        QCOMPARE(listed, holdingNew);
        QCOMPARE(box.contains(QStringLiteral("mixed"), Qt::CaseInsensitive), !holdingNew.isEmpty());
        // Every name holds a whole font: the first ones the new font, the others the old one.
        for (int i = 0; i < int(navak::kInstallOrder.size()); ++i)
            QCOMPARE(ReadAll(navak::FontFilePath(window.FontsDir(), navak::kInstallOrder[i])),
                     i < newFonts ? Payload(5) : Payload(1));
        QCOMPARE(QDir(window.FontsDir()).entryList(QDir::Files | QDir::Hidden).size(), 4);
        QVERIFY(window.Idle());
    }
};

QTEST_MAIN(TestJourney)
#include "tst_journey.moc"
