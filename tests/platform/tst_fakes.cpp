// The fakes other tests lean on: their scripts must run out the way those tests assume.
#include "tests/fakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace navak;

// Runs the scripted fakes by themselves, without a window or event loop of their own. Each test
// builds its fake, makes a fixed series of calls and then compares the answers and the record the
// fake kept, so the order of the calls matters. Dialogs and clock work from lists given
// beforehand; the file system works on a temporary folder, where calls not told to fail must leave
// real files.
class FakeTests : public QObject {
    Q_OBJECT

private slots:
    void dialogsRecordAndAnswerFromTheScript();
    void clockRepeatsItsLastTime();
    void recordingFileSystemFailsOnOrderThenWritesForReal();
};

void FakeTests::dialogsRecordAndAnswerFromTheScript()
{
    FakeDialogs dialogs;
    dialogs.answers = {true, false};
    QStringList seenWhileOpen;
    // Must run once for each of the five boxes, even c3, which has no scripted answer left.
    dialogs.onShow = [&](const FakeDialogs::Shown& box) { seenWhileOpen.append(box.text); };

    dialogs.ShowMessage("m");
    QCOMPARE(dialogs.Confirm("c1"), true);
    QCOMPARE(dialogs.Confirm("c2"), false);
    QCOMPARE(dialogs.Confirm("c3"), false);  // the script has run out: No
    dialogs.ShowError("e");

    using Kind = FakeDialogs::Kind;
    QCOMPARE(dialogs.shown,
             (QList<FakeDialogs::Shown> {{Kind::Message, "m"},
                                         {Kind::Confirm, "c1"},
                                         {Kind::Confirm, "c2"},
                                         {Kind::Confirm, "c3"},
                                         {Kind::Error, "e"}}));
    QCOMPARE(dialogs.Texts(Kind::Confirm), (QStringList {"c1", "c2", "c3"}));
    QCOMPARE(seenWhileOpen, (QStringList {"m", "c1", "c2", "c3", "e"}));
}

void FakeTests::clockRepeatsItsLastTime()
{
    const QDateTime first(QDate(2024, 3, 19), QTime(23, 59));
    const QDateTime second(QDate(2024, 3, 20), QTime(0, 0));
    FakeClock clock({first, second});
    QCOMPARE(clock.Now(), first);
    QCOMPARE(clock.Now(), second);
    // Two times for three calls: the third must get 00:00 again, yet still count.
    QCOMPARE(clock.Now(), second);
    QCOMPARE(clock.calls, 3);
}

void FakeTests::recordingFileSystemFailsOnOrderThenWritesForReal()
{
    QTemporaryDir card;
    // Made directly on disk, so the log below holds no entry for it.
    QVERIFY(QDir(card.path()).mkdir("fonts"));
    RecordingFileSystem files;
    files.fail = [](const QString& call) -> std::optional<Status> {
        // Matches the path from the card's root, although the folder is handed only a.ttf; b.ttf
        // therefore goes through.
        if (call == "CreateFile fonts/a.ttf")
            return Status::Failure(ENOSPC, "No space left on device");
        return std::nullopt;
    };
    const QByteArray font("font");
    // A view into font, not a copy: font must stay unchanged until the last CreateFile.
    const auto bytes = std::as_bytes(std::span(font.constData(), std::size_t(font.size())));

    Status status;
    const auto root = files.OpenDriveRoot(FakeDriveList::FolderAsDrive(card.path()), status);
    QVERIFY(root);
    const auto fonts = root->OpenFolder("fonts", status);
    QVERIFY(fonts);
    const Status failed = fonts->CreateFile("a.ttf", bytes);
    QCOMPARE(failed.Code(), ENOSPC);
    QCOMPARE(failed.Reason(), QStringLiteral("No space left on device"));
    QVERIFY(!QFile::exists(card.filePath("fonts/a.ttf")));
    QVERIFY(fonts->CreateFile("b.ttf", bytes).Ok());
    QVERIFY(fonts->Rename("b.ttf", "c.ttf").Ok());
    QVERIFY(QFile::exists(card.filePath("fonts/c.ttf")));
    QVERIFY(fonts->Flush().Ok() && root->Flush().Ok());

    // The refused a.ttf is logged too, and the root appears as a dot.
    QCOMPARE(files.log,
             (QStringList {"OpenDriveRoot " + FakeDriveList::FolderAsDrive(card.path()).root, "OpenFolder fonts",
                           "CreateFile fonts/a.ttf", "CreateFile fonts/b.ttf", "Rename fonts/b.ttf -> fonts/c.ttf",
                           "Flush fonts", "Flush ."}));
    QCOMPARE(files.Calls("Flush"), (QStringList {"fonts", "."}));
}

QTEST_GUILESS_MAIN(FakeTests)
#include "tst_fakes.moc"
