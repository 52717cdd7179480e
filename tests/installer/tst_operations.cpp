// Install and Remove on a real folder standing in for the card, then the progress run that
// follows them.

#include "../window_fixture.h"
#include "installer/card_layout.h"
#include "installer/payload.h"
#include "tests/expected_texts.h"
#include "tests/file_helpers.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>

#include <atomic>

using Kind = navak::FakeDialogs::Kind;

namespace {

// PhoneApps: a card from a phone, which keeps its applications' files in resource/apps.
enum class Card {
    Empty,
    ResourceOnly,
    PhoneApps,
    Installed,
    InstalledBesideApps,
    InstalledWithForeignFile,
    FoldersOnly
};
// What the four font names must hold at the end of a test: no file, the bytes of kOldFont, or the
// payload of the font number the row picked.
enum class Fonts { Absent, Old, Payload };

// Thirteen bytes, so a comparison of contents tells an untouched set from one written out of the
// payload.
const QByteArray kOldFont = "an older font";

// Flattens the boxes shown into "kind: text" lines in the order they appeared, so that one
// QCOMPARE checks their number, order, kind and wording together.
QStringList Boxes(const navak::FakeDialogs& dialogs)
{
    QStringList boxes;
    // Both values go in through one arg call, so a percent sign inside a box's text is not taken
    // for a placeholder. A kind that is neither Message nor Confirm counts as "error".
    for (const auto& box : dialogs.shown)
        boxes << QStringLiteral("%1: %2").arg(box.kind == Kind::Message       ? "message"
                                                  : box.kind == Kind::Confirm ? "confirm"
                                                                              : "error",
                                              box.text);
    return boxes;
}

// Message and Question build the expected side of a comparison with Boxes, so their prefixes must
// stay the same as the ones written there.
QString Message(const QString& text)
{
    return QStringLiteral("message: ") + text;
}
QString Question(const QString& text)
{
    return QStringLiteral("confirm: ") + text;
}

// Builds the state of the card with plain Qt file calls, past the window's own file layer, so none
// of it shows in the recorded calls or meets a test's failure hook. A QVERIFY in here returns only
// from this helper: the failure is recorded, but the calling test goes on.
void Prepare(TestWindow& window, Card card)
{
    if (card == Card::Empty)
        return;
    // Only the two states that stop at `resource` are left out, so FoldersOnly gets both folders,
    // with no file in them.
    const bool fonts = card != Card::ResourceOnly && card != Card::PhoneApps;
    QVERIFY(QDir().mkpath(fonts ? window.FontsDir() : window.ResourceDir()));
    // The file has known contents, so that operation() can show an install or a removal left it as
    // it was, not merely that some file is there.
    if (card == Card::PhoneApps || card == Card::InstalledBesideApps) {
        QVERIFY(QDir().mkpath(window.ResourceDir() + QStringLiteral("/apps/game")));
        QFile app(window.ResourceDir() + QStringLiteral("/apps/game/game.dat"));
        QVERIFY(app.open(QIODevice::WriteOnly) && app.write("the phone's") > 0);
    }
    // The font object goes out of scope on each pass, which flushes and closes the file before the
    // window reads the card.
    if (card == Card::Installed || card == Card::InstalledBesideApps || card == Card::InstalledWithForeignFile) {
        for (const QString& name : navak::kInstallOrder) {
            QFile font(navak::FontFilePath(window.FontsDir(), name));
            QVERIFY(font.open(QIODevice::WriteOnly));
            font.write(kOldFont);
        }
    }
    // An empty file is enough: it keeps the fonts folder from being empty, so a removal that takes
    // only its own four names cannot delete the folder.
    if (card == Card::InstalledWithForeignFile) {
        QFile foreign(window.FontsDir() + QStringLiteral("/phone.cfg"));
        QVERIFY(foreign.open(QIODevice::WriteOnly));
    }
}

}  // namespace

class TestOperations : public QObject {
    Q_OBJECT

private slots:
    // Sizes in messages are written in the user's units; the expectations here are in these.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Qt Test calls this before each data row, not once per test function.
    void init() { FailOnWarnings(); }

    void operation_data()
    {
        QTest::addColumn<Card>("card");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("font");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<Fonts>("fontsAfter");
        QTest::addColumn<bool>("foldersAfter");
        QTest::addColumn<bool>("working");
        QTest::addColumn<int>("operationKind");

        using namespace expected;
        const QList<bool> none, yes {true}, no {false};
        QTest::newRow("install, fresh card")
            << Card::Empty << "install" << true << none << 5 << QStringList() << Fonts::Payload << true << true << 1;
        QTest::newRow("install, other font")
            << Card::Empty << "install" << true << none << 3 << QStringList() << Fonts::Payload << true << true << 1;
        QTest::newRow("reinstall, No") << Card::Installed << "install" << true << no << 5
                                       << QStringList {Question(kAlreadyInstalled)} << Fonts::Old << true << false << 1;
        QTest::newRow("reinstall, Yes") << Card::Installed << "install" << true << yes << 2
                                        << QStringList {Question(kAlreadyInstalled)} << Fonts::Payload << true << true
                                        << 1;
        // The phone's own `resource` is used as it is; so is an empty one a killed run left.
        QTest::newRow("install, resource without fonts") << Card::ResourceOnly << "install" << true << none << 5
                                                         << QStringList() << Fonts::Payload << true << true << 1;
        QTest::newRow("install, resource holding the phone's apps")
            << Card::PhoneApps << "install" << true << none << 4 << QStringList() << Fonts::Payload << true << true
            << 1;
        QTest::newRow("install, nothing picked")
            << Card::Empty << "install" << false << none << 5 << QStringList {Message(kEnterDriveCorrectly)}
            << Fonts::Absent << false << false << 0;
        QTest::newRow("remove, No") << Card::Installed << "remove" << true << no << 5
                                    << QStringList {Question(kConfirmRemoval)} << Fonts::Old << true << false << 2;
        QTest::newRow("remove, Yes") << Card::Installed << "remove" << true << yes << 5
                                     << QStringList {Question(kConfirmRemoval)} << Fonts::Absent << false << true << 2;
        QTest::newRow("remove, foreign file keeps the folders")
            << Card::InstalledWithForeignFile << "remove" << true << yes << 5 << QStringList {Question(kConfirmRemoval)}
            << Fonts::Absent << true << true << 2;
        QTest::newRow("remove, the phone's apps stay")
            << Card::InstalledBesideApps << "remove" << true << yes << 5 << QStringList {Question(kConfirmRemoval)}
            << Fonts::Absent << true << true << 2;
        QTest::newRow("remove, fonts already gone")
            << Card::FoldersOnly << "remove" << true << yes << 5 << QStringList {Question(kConfirmRemoval)}
            << Fonts::Absent << false << true << 2;
        QTest::newRow("remove, resource without fonts")
            << Card::ResourceOnly << "remove" << true << none << 5 << QStringList {Message(kNotPresent)}
            << Fonts::Absent << true << false << 2;
        QTest::newRow("remove, nothing picked")
            << Card::Installed << "remove" << false << none << 5 << QStringList {Message(kChooseDriveFromList)}
            << Fonts::Old << true << false << 0;
    }
    void operation()
    {
        QFETCH(Card, card);
        QFETCH(QString, button);
        QFETCH(bool, picked);
        QFETCH(QList<bool>, answers);
        QFETCH(int, font);
        QFETCH(QStringList, boxes);
        QFETCH(Fonts, fontsAfter);
        QFETCH(bool, foldersAfter);
        QFETCH(bool, working);
        QFETCH(int, operationKind);

        TestWindow window;
        Prepare(window, card);
        if (picked) {
            window.PickCard();
        } else {
            window.form.ComboBox1DropDown();
            window.form.ComboBox1->setEditText(window.Root());
        }
        window.dialogs.answers = answers;
        window.form.findChild<QRadioButton*>(QStringLiteral("RadioButton%1").arg(font))->click();
        QCOMPARE(FontNumber, font);

        QTest::mouseClick(button == "install" ? window.form.SpeedButton1 : window.form.SpeedButton2, Qt::LeftButton);
        window.Settle();

        QCOMPARE(Boxes(window.dialogs), boxes);
        QCOMPARE(OperationKind, operationKind);
        for (const QString& name : navak::kInstallOrder) {
            const QString path = navak::FontFilePath(window.FontsDir(), name);
            QFile file(path);
            if (fontsAfter == Fonts::Absent) {
                QVERIFY2(!file.exists(), qPrintable(path));
                continue;
            }
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            QVERIFY2(file.readAll() == (fontsAfter == Fonts::Old ? kOldFont : Payload(font)), qPrintable(path));
        }
        QCOMPARE(QFileInfo(window.ResourceDir()).isDir(), foldersAfter);
        if (card == Card::PhoneApps || card == Card::InstalledBesideApps) {
            QFile app(window.ResourceDir() + QStringLiteral("/apps/game/game.dat"));
            QVERIFY(app.open(QIODevice::ReadOnly) && app.readAll() == "the phone's");
        }
        QCOMPARE(QDir(window.card.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty(),
                 !foldersAfter && fontsAfter == Fonts::Absent);

        // Either the progress run has begun, or the window is as it was.
        if (working) {
            QVERIFY(!window.form.SpeedButton1->isEnabled() && !window.form.SpeedButton2->isEnabled());
            QVERIFY(window.form.Timer1->isActive());
            QVERIFY(!window.form.Label2->isHidden());
            QCOMPARE(window.form.Label2->Caption(), operationKind == 1 ? expected::kInstalling : expected::kRemoving);
            QVERIFY(!window.form.Animate1->isHidden() && window.form.Animate1->Active());
            QCOMPARE(window.form.Animate1->CommonAVI(), operationKind == 1 ? aviCopyFile : aviRecycleFile);
            QCOMPARE(window.form.ProgressBar1->value(), 0);
        } else {
            QVERIFY(window.Idle());
        }
    }

    // The recorded paths are relative to the card's root. The list must hold `resource` alone, so
    // a second call that marked the fonts folder would fail the test.
    void installMarksTheResourceFolderHiddenAndSystem()
    {
        TestWindow window;
        window.PickCard();
        window.form.SpeedButton1Click();
        window.Settle();
        QCOMPARE(window.files.Calls(QStringLiteral("SetAttributes")), QStringList {"resource"});
        // Written in this order, each under a name of its own before it takes the final one.
        const QStringList writes = window.files.Calls(QStringLiteral("CreateFile"));
        // The size is checked before the loop below indexes the list, which would otherwise read
        // past the end of a shorter one.
        QCOMPARE(writes.size(), 4);
        // The expected prefix has a dot before the name and another after ".ttf", so a write
        // straight to the final name Sans-Serif_Latin-Italic.ttf does not match.
        const QStringList order {"Italic", "Regular", "Bold", "BoldItalic"};
        for (int i = 0; i < 4; ++i)
            QVERIFY2(writes[i].startsWith("resource/fonts/.Sans-Serif_Latin-" + order[i] + ".ttf."),
                     qPrintable(writes[i]));
    }

    void emptyFieldChangesNothing()
    {
        TestWindow window;
        // No operation in these tests sets 7, so finding it afterwards shows that the click ended
        // before it chose a kind.
        OperationKind = 7;
        window.form.SpeedButton1Click();
        window.Settle();
        QCOMPARE(Boxes(window.dialogs), QStringList {Message(expected::kSpecifyDrivePath)});
        QCOMPARE(OperationKind, 7);
        QVERIFY(window.Idle());
        QVERIFY(window.files.log.isEmpty());
    }

    void refusedDriveSelectsTheFirstSoTheNextClickGoesAhead_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("install") << "install" << expected::kEnterDriveCorrectly;
        QTest::newRow("remove") << "remove" << expected::kChooseDriveFromList;
    }
    // Clicks twice with the same button: the first click is refused and must leave the first drive
    // selected, so the second one works without the user touching the list.
    void refusedDriveSelectsTheFirstSoTheNextClickGoesAhead()
    {
        QFETCH(QString, button);
        QFETCH(QString, refusal);
        TestWindow window;
        auto& form = window.form;
        // With a second drive in the list, index 0 below means the first was chosen, not just the
        // only one.
        window.drives.drives.append({QStringLiteral("/nonexistent/other/"), 1});
        form.ComboBox1DropDown();
        form.ComboBox1->setEditText(QStringLiteral("typed"));
        // The focus is put elsewhere first, so that finding it on ComboBox1 later shows the
        // refusal moved it.
        form.RadioButton5->setFocus();
        const auto click = [&] { button == "install" ? form.SpeedButton1Click() : form.SpeedButton2Click(); };
        click();
        window.Settle();
        QCOMPARE(window.dialogs.Texts(Kind::Message), QStringList {refusal});
        QCOMPARE(form.focusWidget(), form.ComboBox1);
        QCOMPARE(form.ComboBox1->currentIndex(), 0);
        QCOMPARE(form.ComboBox1->currentText(), window.Root());

        // The fonts are added only now, and only for removal. In the install row the card stays
        // empty, so that row meets no question and leaves the answer below unused.
        if (button == "remove")
            Prepare(window, Card::Installed);
        window.dialogs.answers = {true};
        click();
        window.Settle();
        QVERIFY(form.Timer1->isActive());
        QCOMPARE(QFile::exists(navak::FontFilePath(window.FontsDir(), navak::kInstallOrder[0])), button == "install");
    }

    // Once the field is edited, the text has a list item behind it only where it is that item's text.
    void editedFieldKeepsNoItemBehindIt_data()
    {
        QTest::addColumn<QString>("typed");  // %1 is the card's root
        QTest::addColumn<bool>("listed");
        QTest::newRow("up out of the card") << "%1../" << false;
        QTest::newRow("a folder of the computer") << "/home/" << false;
        QTest::newRow("the root without its separator") << "%1" << false;
        QTest::newRow("the listed root itself") << "%1/" << true;
    }
    void editedFieldKeepsNoItemBehindIt()
    {
        QFETCH(QString, typed);
        QFETCH(bool, listed);
        TestWindow window;
        typed = QDir::toNativeSeparators(typed.replace(QStringLiteral("%1"), window.card.path()));
        window.PickCard();
        QCOMPARE(window.form.ComboBox1->currentIndex(), 0);
        window.form.ComboBox1->lineEdit()->selectAll();
        QTest::keyClicks(window.form.ComboBox1->lineEdit(), typed);
        QCOMPARE(window.form.ComboBox1->currentText(), typed);
        QCOMPARE(window.form.ComboBox1->currentIndex(), listed ? 0 : -1);
        window.form.SpeedButton1Click();
        window.Settle();
        QCOMPARE(window.dialogs.Texts(Kind::Message),
                 listed ? QStringList() : QStringList {expected::kEnterDriveCorrectly});
        QCOMPARE(QFileInfo::exists(window.FontsDir()), listed);
    }

    // The card is touched only off the window's thread, so that a slow card never holds it up.
    void cardIsTouchedOnlyOffTheWindowsThread()
    {
        TestWindow window;
        window.PickCard();
        // Atomic because the hook below runs on the working thread while the test reads the
        // counters on the window's.
        std::atomic<int> onWindowsThread = 0, elsewhere = 0;
        // The hook sees the file calls as they are made. Returning nullopt injects no failure, so
        // here it only counts.
        window.files.fail = [&](const QString&) -> std::optional<navak::Status> {
            ++(QThread::currentThread() == qApp->thread() ? onWindowsThread : elsewhere);
            return std::nullopt;
        };
        window.form.SpeedButton1Click();
        // Read before Settle(): the text must be up as soon as the handler returns, not once the
        // card has answered.
        QCOMPARE(window.form.Label2->Caption(), expected::kPleaseWait);
        window.Settle();
        QVERIFY(window.form.Timer1->isActive());
        QCOMPARE(onWindowsThread.load(), 0);
        // Without this check the zero above would also hold if the hook had never been called.
        QVERIFY(elsewhere.load() > 0);
    }

    // A progress run left over may move the bar while "install again?" waits for an answer; the
    // new run starts from 0 all the same.
    void reinstallStartsTheBarFromZero()
    {
        TestWindow window;
        Prepare(window, Card::Installed);
        window.PickCard();
        window.dialogs.answers = {true};
        // The bar is moved while the question is on the screen, so a reset done only before asking
        // would leave 37 there. The 0 below needs a reset after the Yes.
        window.dialogs.onShow = [&](const auto&) { window.form.ProgressBar1->setValue(37); };
        window.form.SpeedButton1Click();
        window.Settle();
        QVERIFY(window.form.Timer1->isActive());
        QCOMPARE(window.form.ProgressBar1->value(), 0);
    }

    void cardTakenOutSincePickedIsRefused()
    {
        // Its mount point stays behind as a folder of the computer's own disk.
        TestWindow window;
        window.PickCard();
        // The field still names the old root and its folder still exists, but the drive list no
        // longer offers it. The check therefore has to ask the list again, not the file system.
        window.drives.drives = {{QStringLiteral("/media/other/"), 1}};
        window.form.SpeedButton1Click();
        window.Settle();
        QCOMPARE(Boxes(window.dialogs), QStringList {Message(expected::kCannotInstall)});
        QVERIFY(QDir(window.card.path()).isEmpty());
        QVERIFY(window.Idle());
    }

    // A drive listed without the identity of its file system (a Windows reader whose card came
    // after the list was made reads serial 0, as Wine's drives do) is the card found there when the
    // work starts.
    void driveListedWithoutItsIdentityInstalls()
    {
        TestWindow window;
        window.drives.drives[0].device = 0;
        window.PickCard();
        window.form.SpeedButton1Click();
        window.Settle();
        QCOMPARE(Boxes(window.dialogs), QStringList());
        QVERIFY(window.form.Timer1->isActive());
        for (const QString& name : navak::kInstallOrder)
            QCOMPARE(QFile(navak::FontFilePath(window.FontsDir(), name)).size(), Payload(5).size());
    }

    void failedWriteReportsAndReturnsToIdle()
    {
        TestWindow window;
        window.PickCard();
        window.files.fail = [](const QString& call) -> std::optional<navak::Status> {
            if (call.startsWith(QStringLiteral("CreateFile")))
                return navak::SystemError::Of(navak::SystemError::kCardFull);
            return std::nullopt;
        };
        // The undo is on the card before the box shows: a card pulled at the box is as it was.
        bool undoneAtTheBox = false;
        window.dialogs.onShow = [&](const navak::FakeDialogs::Shown&) {
            const QStringList& log = window.files.log;
            const qsizetype lastRemoval = log.lastIndexOf(QRegularExpression(QStringLiteral("RemoveFolder .*")));
            undoneAtTheBox =
                lastRemoval >= 0 && log.indexOf(QStringLiteral("FlushFileSystem ."), lastRemoval) > lastRemoval;
        };
        window.form.SpeedButton1Click();
        window.Settle();

        // The temporary the system refused is named, after the sentence that a full card gets.
        const QString refused = navak::FontFilePath(window.FontsDir(), u'.' + navak::kInstallOrder[0] + u'.');
        const QStringList errors = window.dialogs.Texts(Kind::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].startsWith(expected::kNoRoom + QStringLiteral("\n\"") + QDir::toNativeSeparators(refused)),
                 qPrintable(errors[0]));
        QVERIFY2(errors[0].endsWith(QStringLiteral("\"\n") + qt_error_string(navak::SystemError::kCardFull)),
                 qPrintable(errors[0]));
        QVERIFY(undoneAtTheBox);
        QVERIFY(window.Idle());
        // No later file was tried, and the folders this install made are gone again: the card is as
        // it was.
        QCOMPARE(window.files.Calls(QStringLiteral("CreateFile")).size(), 1);
        QVERIFY(QDir(window.card.path()).isEmpty());
    }

    // An error an earlier operation left standing on the card (a write-back that failed and was
    // never collected) is not this install's: it succeeds and says so.
    void errorStandingOnTheCardIsNotTheNextInstalls()
    {
        TestWindow window;
        window.PickCard();
        bool standing = true;
        window.files.fail = [&](const QString& call) -> std::optional<navak::Status> {
            if (call.startsWith(QStringLiteral("FlushFileSystem")) && std::exchange(standing, false))
                return navak::Status::Failure(EIO, qt_error_string(EIO));
            return std::nullopt;
        };
        window.form.SpeedButton1Click();
        window.Settle();
        QCOMPARE(window.dialogs.Texts(Kind::Error), QStringList());
        QCOMPARE(window.form.Label2->Caption(), expected::kInstalling);
    }

    // A card with room for a second set gets the whole new set written and read back before any of
    // the four names changes: a write or read-back that fails leaves the old set byte for byte.
    void failedReinstallOnARoomyCardKeepsTheOldSet_data()
    {
        // The name a recorded line starts with; together with `nth` it picks the single call that
        // fails.
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("nth");  // the call of that kind that fails
        // Two temporaries are already complete when this fails, and both must be gone afterwards.
        QTest::newRow("the third write") << "CreateFile" << 3;
        // The latest point at which the old set can still be whole: all four new fonts are
        // written, but none has been renamed into place.
        QTest::newRow("the last read-back") << "VerifyFile" << 4;
    }
    void failedReinstallOnARoomyCardKeepsTheOldSet()
    {
        QFETCH(QString, call);
        QFETCH(int, nth);
        TestWindow window;
        Prepare(window, Card::Installed);
        // 1 << 30 is 1 GiB of free space in units of 512 bytes, far more than a second set takes,
        // so the install chooses to write the whole set first.
        window.files.space = navak::Folder::Space {std::uint64_t(1) << 30, 512};
        int calls = 0;
        window.files.fail = [&](const QString& line) -> std::optional<navak::Status> {
            // The count goes up only on a matching line, because the second half of the condition
            // is not evaluated otherwise. Comparing for equality makes just one call fail, so
            // clearing up afterwards is not disturbed.
            if (line.startsWith(call + u' ') && ++calls == nth)
                return navak::Status::Failure(EIO, QStringLiteral("Input/output error"));
            return std::nullopt;
        };
        window.dialogs.answers = {true};
        window.PickCard();
        window.form.SpeedButton1Click();
        window.Settle();

        QCOMPARE(window.dialogs.Texts(Kind::Error).size(), 1);
        QVERIFY(window.Idle());
        // The install order is not alphabetical, while the folder is listed by name, so the
        // expected names are sorted first. Hidden files are listed too: a temporary left behind
        // would be a fifth entry.
        QStringList names(navak::kInstallOrder.begin(), navak::kInstallOrder.end());
        names.sort();
        QCOMPARE(QDir(window.FontsDir()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), names);
        for (const QString& name : names) {
            QFile font(navak::FontFilePath(window.FontsDir(), name));
            QVERIFY(font.open(QIODevice::ReadOnly));
            QVERIFY2(font.readAll() == kOldFont, qPrintable(name));
        }
    }

    // Too little room is found before the card is touched, and before a re-install is asked for.
    void cardWithoutRoomIsRefusedBeforeAnyChange_data()
    {
        QTest::addColumn<Card>("card");
        QTest::newRow("fresh install") << Card::Empty;
        QTest::newRow("re-install") << Card::Installed;
    }
    void cardWithoutRoomIsRefusedBeforeAnyChange()
    {
        QFETCH(Card, card);
        TestWindow window;
        Prepare(window, card);
        // One font of 667,844 bytes fills 1,305 units of 512, which is 668,160 bytes. Four of them
        // make 2,672,640, so 900 bytes are too few for a fresh set and also for a single font.
        window.files.space = navak::Folder::Space {900, 512};
        const QStringList before = QDir(window.card.path()).entryList(QDir::AllEntries | QDir::Hidden);
        window.PickCard();
        window.form.SpeedButton1Click();
        window.Settle();
        // The font takes 4 x 667,844 bytes, each in 512-byte units, and one unit more (plus two for
        // the folders of a fresh install): 2.55 MiB. One at a time, a re-install needs that less
        // what the old fonts give back, which depends on the file system under the test.
        const QString needed = card == Card::Empty ? QStringLiteral("2.55 MiB") : QStringLiteral("2.5");
        const QStringList shown = window.dialogs.Texts(Kind::Message);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(QStringLiteral("فضاي خالي رم گوشي کافي نيست\nفضاي لازم: \u2066") + needed)
                     && shown[0].endsWith(QStringLiteral(" - فضاي خالي: \u2066900 bytes\u2069")),
                 qPrintable(shown[0]));
        QVERIFY(window.dialogs.Texts(Kind::Confirm).isEmpty());
        QVERIFY(window.Idle());
        // The calls are checked as well as the folder, because a folder made and removed again
        // would leave the listing unchanged.
        QCOMPARE(window.files.Calls(QStringLiteral("MakeFolder")), QStringList());
        QCOMPARE(QDir(window.card.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
    }

    // A removal that stops part-way is never called done: the box names each file the system
    // refused and its words, then the fonts gone and those that stay.
    void removalThatDidNotHappenIsNotReportedAsDone_data()
    {
        QTest::addColumn<QStringList>("onCard");  // the fonts there beforehand
        QTest::addColumn<QString>("refused");  // the one the system will not delete, or every one
        QTest::addColumn<int>("error");
        // A folder stands under the refused name, and the system's own refusal is the one told.
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QStringList>("gone");
        const QStringList all(navak::kRemoveOrder.begin(), navak::kRemoveOrder.end());
        using navak::SystemError;
        // Read-only from the start: the card did not stop taking writes under the work.
        QTest::newRow("write-protected card")
            << all << QString() << SystemError::kWriteProtected << false << QStringList();
        QTest::newRow("a folder under a name")
            << all << all[2] << SystemError::kFolderNotAFile << true << QStringList {all[0], all[1], all[3]};
        QTest::newRow("the last in the order") << all << all[3] << SystemError::kAccessDenied << false << all.first(3);
    }
    void removalThatDidNotHappenIsNotReportedAsDone()
    {
        QFETCH(QStringList, onCard);
        QFETCH(QString, refused);
        QFETCH(int, error);
        QFETCH(bool, folder);
        QFETCH(QStringList, gone);
        TestWindow window;
        const QTemporaryDir& card = window.card;
        QVERIFY(QDir().mkpath(card.filePath(QStringLiteral("resource/fonts"))));
        for (const QString& name : onCard) {
            const QString path = card.filePath(QStringLiteral("resource/fonts/") + name);
            if (name == refused && folder)
                QVERIFY(QDir().mkdir(path));
            else
                QVERIFY(testfiles::Write(path, "font"));
        }
        window.files.fail = [&](const QString& call) -> std::optional<navak::Status> {
            const bool refusedHere = !folder && call.startsWith(QStringLiteral("DeleteFile"))
                && (refused.isEmpty() || call.endsWith(u'/' + refused));
            const bool writeProtected = refused.isEmpty()
                && (call.startsWith(QStringLiteral("RemoveFolder")) || call.startsWith(QStringLiteral("TakesWrites")));
            if (refusedHere || writeProtected)
                return navak::SystemError::Of(error);
            return std::nullopt;
        };
        window.PickCard();
        window.dialogs.answers = {true};

        window.form.SpeedButton2Click();
        window.Settle();

        QStringList stay = onCard;
        for (const QString& name : gone)
            stay.removeAll(name);
        // Files refused alike are told together.
        QString told = expected::kRemovalFailed + QStringLiteral("\n\n") + expected::kCouldNotRemove;
        for (const QString& name : stay)
            told +=
                QStringLiteral("\n\"") + QDir::toNativeSeparators(navak::FontFilePath(window.FontsDir(), name)) + u'"';
        told += u'\n' + qt_error_string(error);
        if (!gone.isEmpty())
            told += QStringLiteral("\n\n") + expected::kFontsGone + u'\n' + gone.join(QStringLiteral(", "));
        told += QStringLiteral("\n\n") + expected::kFontsStay + u'\n' + stay.join(QStringLiteral(", "));
        QCOMPARE(window.dialogs.Texts(Kind::Error), QStringList {told});
        QCOMPARE(window.dialogs.Texts(Kind::Message), QStringList());
        // The card holds what the box says.
        for (const QString& name : onCard)
            QCOMPARE(QFileInfo::exists(card.filePath(QStringLiteral("resource/fonts/") + name)), stay.contains(name));
        auto& form = window.form;
        QVERIFY(!form.Timer1->isActive());
        QVERIFY(form.SpeedButton1->isEnabled() && form.SpeedButton2->isEnabled());
        QVERIFY(form.Label2->isHidden() && form.Animate1->isHidden());
    }

    void dropDownOffersTheDrivesAndKeepsTheText()
    {
        TestWindow window;
        window.drives.drives = {{QStringLiteral("/media/a/"), 1}, {QStringLiteral("/media/b/"), 2}};
        window.form.ComboBox1->setEditText(QStringLiteral("typed"));
        window.form.ComboBox1DropDown();
        QCOMPARE(window.form.ComboBox1->count(), 2);
        QCOMPARE(window.form.ComboBox1->itemText(1), QStringLiteral("/media/b/"));
        QCOMPARE(window.form.ComboBox1->currentText(), QStringLiteral("typed"));
        // QComboBox selects the first item added to an empty list and puts it in the field.
        // Filling the list must undo that, or opening it would choose a drive the user never
        // picked.
        QCOMPARE(window.form.ComboBox1->currentIndex(), -1);

        // The second opening must drop the two old items, so the list is rebuilt and not added to.
        window.drives.drives.clear();
        window.form.ComboBox1DropDown();
        QCOMPARE(window.form.ComboBox1->count(), 0);
        QCOMPARE(window.form.ComboBox1->currentText(), QStringLiteral("typed"));
    }

    void progressRunsThenCompletesThenReturns_data()
    {
        QTest::addColumn<int>("operationKind");
        QTest::addColumn<QString>("completion");
        QTest::newRow("install") << 1 << expected::kInstalled;
        QTest::newRow("remove") << 2 << expected::kRemoved;
        // Shows that the removal text is the fallback: only kind 1 leads to the install text.
        QTest::newRow("anything else") << 0 << expected::kRemoved;
    }
    void progressRunsThenCompletesThenReturns()
    {
        QFETCH(int, operationKind);
        QFETCH(QString, completion);
        TestWindow window;
        window.PickCard();
        window.form.SpeedButton1Click();
        window.Settle();
        // A real tick landing between the manual ones would put the count out.
        window.form.Timer1->stop();  // stepped by hand below
        // Set after the install has started, because the completion text is chosen from the kind
        // at the end of the run, not at its beginning.
        OperationKind = operationKind;

        // Each tick adds one, so 100 ticks fill the bar. The completion text must still be hidden
        // then; it takes one more tick.
        for (int tick = 1; tick <= 100; ++tick)
            window.form.Timer1Timer();
        QCOMPARE(window.form.ProgressBar1->value(), 100);
        QVERIFY(window.form.Label4->isHidden());

        // Started again so that finding it inactive below shows the last tick stopped it, not the
        // test.
        window.form.Timer1->start();
        // The 101st tick finds the bar full: it empties the bar, hides the running text and
        // animation, shows the completion text and hands over to Timer2.
        window.form.Timer1Timer();
        QCOMPARE(window.form.ProgressBar1->value(), 0);
        QVERIFY(!window.form.Timer1->isActive());
        QVERIFY(window.form.Label2->isHidden());
        QVERIFY(window.form.Animate1->isHidden() && !window.form.Animate1->Active());
        QVERIFY(!window.form.Label4->isHidden());
        QCOMPARE(window.form.Label4->Caption(), completion);
        QVERIFY(window.form.Timer2->isActive());
        QVERIFY(!window.form.SpeedButton1->isEnabled());

        // Ends the completion text and gives the buttons back, which the check above found still
        // disabled.
        window.form.Timer2Timer();
        QVERIFY(window.Idle());
        QVERIFY(window.form.Label4->isHidden());
    }

    // 101 ticks of 20 ms, then the completion text for 2000 ms: about as long as the run before it.
    // Measured as a ratio in one run, never as absolute times.
    void wholeRunOnTheRealTimers()
    {
        TestWindow window;
        QCOMPARE(window.form.Timer1->interval(), 20);
        QCOMPARE(window.form.Timer2->interval(), 2000);
        window.PickCard();
        QElapsedTimer clock;
        clock.start();
        window.form.SpeedButton1Click();
        window.Settle();
        QTRY_VERIFY_WITH_TIMEOUT(!window.form.Label4->isHidden(), 15000);
        // restart() returns the time so far and starts counting again, so the text is timed from
        // the moment it was seen. This first part also holds the work on the card.
        const qint64 progress = clock.restart();
        QTRY_VERIFY_WITH_TIMEOUT(window.Idle(), 15000);
        const double ratio = double(clock.elapsed()) / double(progress);
        // On paper the ratio is 2000 ms to 101 x 20 = 2020 ms, about 0.99. The wide limits leave
        // room for late ticks and for the time the card takes.
        QVERIFY2(ratio > 0.6 && ratio < 1.6,
                 qPrintable(QStringLiteral("text %1 ms after a run of %2 ms").arg(clock.elapsed()).arg(progress)));
        QCOMPARE(window.form.ProgressBar1->value(), 0);
    }

    // Install pressed again while an earlier operation's progress run still goes (the about panel,
    // opened and closed, gave the buttons back): while the new work is on the card, that run's ticks
    // move neither the bar nor any text, so nothing says "installed" before the new set is.
    void progressRunWaitsForTheCardWork_data()
    {
        QTest::addColumn<int>("ticks");  // of the earlier run before Install is pressed again
        // The bar stands at 50 and Timer1 is the timer still running.
        QTest::newRow("bar half-way") << 50;
        // 100 ticks fill the bar and the 101st shows the completion text, so here Timer2 is the
        // one running.
        QTest::newRow("completion text showing") << 101;
    }
    void progressRunWaitsForTheCardWork()
    {
        QFETCH(int, ticks);
        TestWindow window;
        auto& form = window.form;
        window.PickCard();
        form.SpeedButton1Click();
        window.Settle();
        form.Timer1->stop();  // stepped by hand, as its ticks would come
        for (int tick = 0; tick < ticks; ++tick)
            form.Timer1Timer();
        // The earlier run stays on, but only this test ticks it: a real tick landing between the
        // new work's hand-over and the checks below would move the bar by chance.
        if (ticks <= 100)
            form.Timer1->start(std::chrono::hours(1));
        // An interval of an hour keeps isActive() true for the code under test while no tick can
        // arrive on its own.
        if (form.Timer2->isActive())
            form.Timer2->start(std::chrono::hours(1));
        form.ImageButton2Click();
        form.ImageButton2Click();
        // The handler is called directly below, which would work even with the button disabled.
        // This check shows that a user could press it too.
        QVERIFY(form.SpeedButton1->isEnabled());

        // The working thread releases `reached` when it comes to a write, then waits for `go`, so
        // the checks run while the work is held at a known point.
        QSemaphore reached, go;
        // Set only after the first install has ended, so that only the second one is held.
        window.files.fail = [&](const QString& call) -> std::optional<navak::Status> {
            if (call.startsWith(QStringLiteral("CreateFile"))) {
                reached.release();
                (void)go.tryAcquire(1, 10000);  // a window that waits on the card must not hang the test
            }
            return std::nullopt;
        };
        // Four permits for four writes. The guard is declared after the semaphores and so runs
        // before they are destroyed; without it a failed check would leave the work waiting out
        // its timeout.
        auto letGo = qScopeGuard([&] { go.release(4); });  // also where a check below fails
        window.dialogs.answers = {true};
        // Takes what the user sees as one list: the bar, the two texts, empty where hidden, and
        // whether each button is enabled.
        const auto seen = [&] {
            return QStringList {QString::number(form.ProgressBar1->value()),
                                form.Label2->isHidden() ? QString() : form.Label2->Caption(),
                                form.Label4->isHidden() ? QString() : form.Label4->Caption(),
                                QString::number(form.SpeedButton1->isEnabled()),
                                QString::number(form.SpeedButton2->isEnabled())};
        };
        form.SpeedButton1Click();
        QTRY_VERIFY(reached.available() > 0);
        const QStringList held = seen();
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        QCOMPARE(held.mid(0, 2), (QStringList {"0", expected::kPleaseWait}));
        // More ticks than a whole run has, of whichever timer is on, as they would come.
        for (int tick = 0; tick < 150; ++tick) {
            // The timers are looked at afresh on each pass, since a tick may stop one of them and
            // start the other. 150 passes go beyond the 101 ticks of a whole run.
            if (form.Timer1->isActive())
                form.Timer1Timer();
            if (form.Timer2->isActive())
                form.Timer2Timer();
        }
        QCOMPARE(seen(), held);
        QVERIFY(form.Working());

        go.release(4);
        letGo.dismiss();
        window.Settle();
        // Once the work is handed back, the new run begins with its own text and an empty bar,
        // whichever state the earlier run was in.
        QVERIFY(form.Timer1->isActive());
        QCOMPARE(form.ProgressBar1->value(), 0);
        QCOMPARE(form.Label2->Caption(), expected::kInstalling);
        QVERIFY(!form.SpeedButton1->isEnabled() && !form.SpeedButton2->isEnabled());
    }

    // Enabling a running timer leaves it on its beat: a second operation must not restart a run.
    void enablingARunningTimerKeepsItsBeat()
    {
        TestWindow window;
        window.form.Timer2->start();
        QTest::qWait(600);
        navak::Enable(window.form.Timer2);
        // After 600 ms of its 2000, an undisturbed timer has at most about 1400 left, while one
        // started anew would have nearly 2000. The limit of 1700 lies between the two.
        QVERIFY2(window.form.Timer2->remainingTime() < 1700,
                 qPrintable(QString::number(window.form.Timer2->remainingTime())));
    }
};

// The generated .moc file is included below because the Q_OBJECT class is declared in this source
// file and not in a header.
QTEST_MAIN(TestOperations)
#include "tst_operations.moc"
