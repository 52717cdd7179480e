// The operation without any window, as the benchmarks run it: what the look before the question
// finds on each kind of card and which way it sends the window, and a fresh install that fails
// taken back off the card. Links nothing of the window (no Qt Widgets).

#include "installer/card_layout.h"
#include "installer/operation.h"
#include "installer/payload.h"
#include "tests/fakes.h"
#include "tests/file_helpers.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace navak;
using Next = InstallLook::Next;

// Lets QTest carry the enum as a column of the data table and QFETCH read it back.
Q_DECLARE_METATYPE(InstallLook::Next)

namespace {

// A temporary folder posing as the card, with the operation under test on top. Members are built
// in the order they are declared, so files and drives must stay above session, and session above
// operation. They go in reverse order, so the folder is deleted last.
struct TestCard {
    QTemporaryDir folder;
    RecordingFileSystem files;
    FakeDriveList drives;
    CardSession session {files, drives};
    CardOperation operation {session};

    TestCard() { drives.drives = {FakeDriveList::FolderAsDrive(folder.path())}; }
    // Needs at least one drive in the list, so a test that empties the list must take the root
    // first.
    QString Root() const { return drives.drives.constFirst().root; }
    QString Path(const QString& name) const { return folder.filePath(name); }
    // Hidden and system entries count too, so a leftover of that kind also shows up in the
    // comparisons.
    QStringList Entries() const
    {
        QStringList entries;
        QDirIterator it(folder.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        // Cuts the folder's path and the slash after it: with the card at /tmp/x,
        // /tmp/x/resource/fonts becomes resource/fonts.
        while (it.hasNext())
            entries.append(it.next().mid(folder.path().size() + 1));
        entries.sort();
        return entries;
    }
};

}  // namespace

class TestSteps : public QObject {
    Q_OBJECT

private slots:
    void lookSendsTheWindowItsWay_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<Next>("next");
        QTest::addColumn<QStringList>("after");  // what the card holds once the look is done
        // Kept in the order Entries() sorts into: a folder before what it holds, and Bold.ttf
        // before BoldItalic.ttf because a dot sorts before a letter.
        const QStringList set = {"resource",
                                 "resource/fonts",
                                 "resource/fonts/Sans-Serif_Latin-Bold.ttf",
                                 "resource/fonts/Sans-Serif_Latin-BoldItalic.ttf",
                                 "resource/fonts/Sans-Serif_Latin-Italic.ttf",
                                 "resource/fonts/Sans-Serif_Latin-Regular.ttf"};
        // The look itself leaves the resource folder behind on an empty card, while the row
        // without room expects nothing left.
        QTest::newRow("empty card") << "empty" << Next::WriteFresh << QStringList {"resource"};
        QTest::newRow("a set on it") << "set" << Next::AskToReinstall << set;
        QTest::newRow("a file named resource") << "resource file" << Next::CannotInstall << QStringList {"resource"};
        QTest::newRow("no room") << "full" << Next::NoRoom << QStringList();
        QTest::newRow("card gone since the pick") << "gone" << Next::CannotInstall << QStringList();
    }
    void lookSendsTheWindowItsWay()
    {
        QFETCH(QString, card);
        QFETCH(Next, next);
        QFETCH(QStringList, after);
        TestCard c;
        // The card column picks the setup by its text. "empty" matches no branch, and neither
        // would a misspelt word, which would run as an empty card.
        if (card == "set") {
            QVERIFY(QDir().mkpath(c.Path("resource/fonts")));
            for (const QString& name : kInstallOrder)
                QVERIFY(testfiles::Write(c.Path("resource/fonts/" + name), "an older font"));
        }
        if (card == "resource file")
            QVERIFY(testfiles::Write(c.Path("resource"), "not a folder"));
        if (card == "full")
            c.files.space = Folder::Space {4096, 4096};
        // Read while the drive is still listed; the row "gone" then looks at a root that no drive
        // has any more.
        const QString root = c.Root();
        if (card == "gone")
            c.drives.drives.clear();
        const InstallLook look = c.operation.LookBeforeInstall(root, FindFont(4));
        QCOMPARE(look.next(), next);
        QCOMPARE(c.Entries(), after);
        QVERIFY(c.operation.Release().Ok());
    }

    // Without its fonts (a broken build) the program looks at no card at all.
    void noPayloadLooksAtNoCard()
    {
        TestCard c;
        QCOMPARE(c.operation.LookBeforeInstall(c.Root(), std::nullopt).next(), Next::CannotInstall);
        // The log records calls on the file system, so an empty one shows that the look stopped
        // before its first call.
        QVERIFY(c.files.log.isEmpty());
        QVERIFY(c.Entries().isEmpty());
    }

    // A write that fails part-way: the error comes back, and the folders the install made are gone.
    void failedFreshInstallIsTakenBack()
    {
        TestCard c;
        // An empty answer lets the call through, a Status makes it fail. "Bold" matches the
        // BoldItalic font as well as the Bold one.
        c.files.fail = [](const QString& call) -> std::optional<Status> {
            if (call.startsWith(QStringLiteral("CreateFile")) && call.contains(QStringLiteral("Bold")))
                return Status::Failure(ENOSPC, QStringLiteral("No space left on device"));
            return std::nullopt;
        };
        const auto payload = FindFont(4);
        // This check also guards the dereference below: without a payload the look answers
        // CannotInstall, and the test ends here.
        QCOMPARE(c.operation.LookBeforeInstall(c.Root(), payload).next(), Next::WriteFresh);
        const Outcome outcome = c.operation.InstallFresh(*payload);
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->reason, QStringLiteral("No space left on device"));
        // The install's outcome carries the result of letting the card go, so no Release() follows
        // here.
        QVERIFY(outcome.released.Ok());
        QVERIFY2(c.Entries().isEmpty(), qPrintable(c.Entries().join(u' ')));
    }

    void removeTakesTheSetAway()
    {
        TestCard c;
        const auto payload = FindFont(4);
        QCOMPARE(c.operation.LookBeforeInstall(c.Root(), payload).next(), Next::WriteFresh);
        QVERIFY(!c.operation.InstallFresh(*payload).error);
        QVERIFY(c.operation.LookBeforeRemove(c.Root()).present);
        const Outcome removed = c.operation.Remove();
        QVERIFY(!removed.error && !removed.fontLeft);
        // Not only the fonts: the resource folders have to go as well.
        QVERIFY(c.Entries().isEmpty());
        QVERIFY(!c.operation.LookBeforeRemove(c.Root()).present);
        QVERIFY(c.operation.Release().Ok());
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSteps)
#include "tst_steps.moc"
