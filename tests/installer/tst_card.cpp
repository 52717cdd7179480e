// The card on its own, without the window: what it does with whatever the card holds, and that a
// failure anywhere leaves the four fonts as one set (the old one or the new one, never a mix).
// Runs on a temporary folder, or on the card at NAVAK_CARD_ROOT (a real FAT card in a virtual
// machine, or a removable drive under Wine), whose contents it replaces.

#include "installer/card.h"
#include "installer/card_layout.h"
#include "installer/payload.h"
#include "tests/expected_texts.h"
#include "tests/fakes.h"
#include "tests/file_helpers.h"
#include "tests/links.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace navak;

using testfiles::Bytes;
using testfiles::ReadAll;
using testfiles::Write;

namespace {

const QStringList kNames {"Sans-Serif_Latin-Italic.ttf", "Sans-Serif_Latin-Regular.ttf", "Sans-Serif_Latin-Bold.ttf",
                          "Sans-Serif_Latin-BoldItalic.ttf"};
const QByteArray kOldFont = "an older font";

QByteArray Payload()
{
    const auto bytes = FindPayload(QStringLiteral("FIL"), QStringLiteral("font04"));
    return bytes ? QByteArray(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size())) : QByteArray();
}

QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

// Every path below `folder`, relative, folders with a trailing slash; links are listed, not entered.
QStringList Tree(const QString& folder)
{
    QStringList found;
    const QDir dir(folder);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        if (entry.isDir() && !testfiles::IsLink(entry.filePath())) {
            found.append(entry.fileName() + u'/');
            for (const QString& inner : Tree(entry.filePath()))
                found.append(entry.fileName() + u'/' + inner);
        } else {
            found.append(entry.fileName());
        }
    }
    return found;
}

// Every path below `folder` with what its file holds (a folder holds nothing), to tell a card left
// exactly as it was from one that merely looks alike.
QMap<QString, QByteArray> Snapshot(const QString& folder)
{
    QMap<QString, QByteArray> contents;
    for (const QString& path : Tree(folder))
        contents.insert(path, path.endsWith(u'/') ? QByteArray() : ReadAll(QDir(folder).filePath(path)));
    return contents;
}

// The card, and a folder of the computer beside it that must never change.
class Fixture {
public:
    Fixture()
        : FRoot(WithSeparator(qEnvironmentVariableIsSet("NAVAK_CARD_ROOT") ? qEnvironmentVariable("NAVAK_CARD_ROOT")
                                                                           : FOwnCard.path()))
    {
        testfiles::EmptyFolder(FRoot);
        QDir(FOutside.path()).mkpath("fonts");
        for (const QString& name : kNames)
            Write(Outside("fonts/" + name), "the computer's own file");
        FOutsideBefore = Tree(FOutside.path());
    }

    // Paths on the card as the card names them in its errors: the system's own separators.
    QString OnCard(const QString& relative = {}) const { return QDir::toNativeSeparators(FRoot + relative); }
    QString Outside(const QString& relative = {}) const { return FOutside.filePath(relative); }
    Drive AsDrive() const { return FakeDriveList::FolderAsDrive(FRoot); }
    std::unique_ptr<navak::Card> Open(FileSystem& files) const
    {
        return navak::Card::Open(files, {AsDrive()}, AsDrive().root);
    }

    // A link on the card; FAT has none, where such a row has nothing to show.
    bool Link(const QString& target, const QString& relative) const
    {
        return testfiles::MakeLink(target, OnCard(relative));
    }

    void Installed(const QByteArray& content) const
    {
        QDir().mkpath(OnCard("resource/fonts"));
        for (const QString& name : kNames)
            Write(OnCard("resource/fonts/" + name), content);
    }
    QStringList Fonts() const { return Tree(OnCard("resource/fonts")); }
    bool HoldsSet(const QByteArray& content) const
    {
        return std::all_of(kNames.begin(), kNames.end(),
                           [&](const QString& name) { return ReadAll(OnCard("resource/fonts/" + name)) == content; });
    }
    bool OutsideUntouched() const
    {
        return Tree(FOutside.path()) == FOutsideBefore
            && std::all_of(kNames.begin(), kNames.end(), [&](const QString& name) {
                   return ReadAll(FOutside.filePath("fonts/" + name)) == "the computer's own file";
               });
    }

private:
    static QString WithSeparator(const QString& root)
    {
        return root.endsWith(u'/') || root.endsWith(u'\\') ? root : root + u'/';
    }

    QTemporaryDir FOwnCard;
    QTemporaryDir FOutside;
    QString FRoot;
    QStringList FOutsideBefore;
};

// The first call that starts with `prefix` (after `skip` such calls) fails with `error`; `always`
// makes every such call fail.
std::function<std::optional<Status>(const QString&)> FailWhere(const QString& prefix, int error = EIO,
                                                               bool always = false, int skip = 0)
{
    return [=, done = false, skip = skip](const QString& call) mutable -> std::optional<Status> {
        if (!call.startsWith(prefix) || (done && !always) || skip-- > 0)
            return std::nullopt;
        done = true;
        return Status::Failure(error, qt_error_string(error));
    };
}

}  // namespace

class TestCard : public QObject {
    Q_OBJECT

private slots:
    void opensOnlyAListedDriveAsItIs()
    {
        Fixture card;
        NativeFileSystem files;
        QVERIFY(card.Open(files));
        const Drive drive = card.AsDrive();
        // Typed texts that lead elsewhere, or a drive no longer what was listed.
        QVERIFY(!Card::Open(files, {drive}, drive.root + "../"));
        QVERIFY(!Card::Open(files, {drive}, drive.root.chopped(1)));
        QVERIFY(!Card::Open(files, {drive}, card.Outside() + '/'));
        QVERIFY(!Card::Open(files, {{drive.root, drive.device + 1}}, drive.root));
        QVERIFY(!Card::Open(files, {}, drive.root));
        QVERIFY(!Card::Open(files, {drive}, QString()));
    }

    void freshInstallWritesOneWholeSet()
    {
        Fixture card;
        RecordingFileSystem files;
        const QByteArray payload = Payload();
        auto opened = card.Open(files);
        QVERIFY(opened && !opened->FontsDirExists());
        QVERIFY(opened->CreateResourceDir());
        QVERIFY(!opened->CreateFontsDir());
        QVERIFY(!opened->WriteFontSet(Bytes(payload)));
        QVERIFY(!opened->Flush());
        QCOMPARE(card.Fonts(), Sorted(kNames));
        QVERIFY(card.HoldsSet(payload));
        // Each name comes from a rename of a file written, flushed and read back under a
        // temporary name; then the folders are flushed, innermost first.
        QStringList after = files.log;
        after.removeIf([](const QString& line) {
            return !line.startsWith("CreateFile") && !line.startsWith("VerifyFile") && !line.startsWith("Rename")
                && !line.startsWith("Flush");
        });
        // Opening collects what an earlier operation left standing. After the renames, the whole
        // file system is flushed: on FAT a renamed file's entry gets its size and first cluster only
        // so; and again, with the folders, after the old set is deleted.
        QCOMPARE(after.size(), 1 + 4 * 3 + 5);
        QCOMPARE(after.takeFirst(), "FlushFileSystem .");
        for (int i = 0; i < 4; ++i) {
            const QString temporary = after[i].section(u' ', 1);
            QVERIFY2(temporary.startsWith("resource/fonts/." + kNames[i] + "."), qPrintable(temporary));
            QCOMPARE(after[4 + i], "VerifyFile " + temporary);
            QCOMPARE(after[8 + i], "Rename " + temporary + " -> resource/fonts/" + kNames[i]);
        }
        QCOMPARE(after.mid(12),
                 (QStringList {"FlushFileSystem resource/fonts", "FlushFileSystem .", "Flush resource/fonts",
                               "Flush resource", "Flush ."}));
        QVERIFY(card.OutsideUntouched());
    }

    // What stands in the place of our folders decides; nothing it points at is touched. A real
    // `resource` is used as it is (a phone makes one for its applications; a killed run may leave an
    // empty one), and then making `fonts` in it is the test that the card can be written.
    void foldersThatAreNotFolders_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("canCreate");
        QTest::addColumn<QStringList>("left");  // after our removal; "before" for the card as it was
        const QStringList before {"before"};
        QTest::newRow("resource links to a folder holding fonts") << "resource->outside" << false << false << before;
        QTest::newRow("fonts links to a folder elsewhere") << "fonts->outside/fonts" << false << false << before;
        QTest::newRow("resource is a file") << "resource=file" << false << false << before;
        QTest::newRow("fonts is a file") << "fonts=file" << false << false << before;
        QTest::newRow("resource without fonts") << "resource/" << false << true << QStringList();
        QTest::newRow("resource holding the phone's apps") << "resource/apps/" << false << true << before;
        QTest::newRow("both folders") << "fonts/" << true << false << QStringList();
    }
    void foldersThatAreNotFolders()
    {
        QFETCH(QString, setup);
        QFETCH(bool, installed);
        QFETCH(bool, canCreate);
        QFETCH(QStringList, left);
        Fixture card;
        if (setup == "resource->outside" && !card.Link(card.Outside(), "resource"))
            QSKIP("the card's file system has no links");
        if (setup.startsWith("fonts") || setup.startsWith("resource/"))
            QVERIFY(QDir().mkpath(card.OnCard("resource")));
        if (setup == "fonts->outside/fonts" && !card.Link(card.Outside("fonts"), "resource/fonts"))
            QSKIP("the card's file system has no links");
        if (setup == "resource=file")
            QVERIFY(Write(card.OnCard("resource"), "x"));
        if (setup == "fonts=file")
            QVERIFY(Write(card.OnCard("resource/fonts"), "x"));
        if (setup == "fonts/")
            QVERIFY(QDir().mkpath(card.OnCard("resource/fonts")));
        if (setup == "resource/apps/")
            QVERIFY(QDir().mkpath(card.OnCard("resource/apps")) && Write(card.OnCard("resource/apps/game.dat"), "x"));
        const QStringList before = Tree(card.OnCard());

        NativeFileSystem files;
        auto opened = card.Open(files);
        QVERIFY(opened);
        opened->ClearLeftovers();
        QCOMPARE(opened->FontsDirExists(), installed);
        if (!installed) {
            QCOMPARE(opened->CreateResourceDir(), canCreate);
            QCOMPARE(QFileInfo(card.OnCard("resource/fonts")).isDir(), canCreate || setup.contains("->"));
        }
        if (canCreate)
            QVERIFY(!opened->CreateFontsDir() && !opened->WriteFontSet(Bytes(Payload())) && !opened->Flush());
        const Card::Removal removal = opened->RemoveFontSet();
        QVERIFY(!removal.fontLeft && !removal.error);
        QCOMPARE(Tree(card.OnCard()), left == QStringList {"before"} ? before : left);
        QVERIFY(card.OutsideUntouched());
    }

    // A card as a phone leaves it, its names in upper case as the phone wrote them (FAT finds
    // them whatever the case): Navak's folders are the phone's, and nothing of the phone's changes.
    void phoneCardIsUsedAsItIs_data()
    {
        QTest::addColumn<bool>("phoneFonts");
        QTest::newRow("RESOURCE/APPS") << false;
        QTest::newRow("RESOURCE/FONTS with the phone's own fonts") << true;
    }
    void phoneCardIsUsedAsItIs()
    {
        QFETCH(bool, phoneFonts);
        Fixture card;
        QVERIFY(QDir().mkpath(card.OnCard("RESOURCE/APPS/GAME")));
        QVERIFY(Write(card.OnCard("RESOURCE/APPS/GAME/GAME.DAT"), "app"));
        if (!QFileInfo(card.OnCard("resource/apps")).isDir())
            QSKIP("the card's file system tells letter cases apart, as no phone's card does");
        if (phoneFonts) {
            QVERIFY(QDir().mkpath(card.OnCard("RESOURCE/FONTS")));
            QVERIFY(Write(card.OnCard("RESOURCE/FONTS/FONT.INI"), "[fonts]"));
            QVERIFY(Write(card.OnCard("RESOURCE/FONTS/PHONE.TTF"), "the phone's own font"));
        }
        const QMap<QString, QByteArray> before = Snapshot(card.OnCard());

        NativeFileSystem files;
        auto opened = card.Open(files);
        QCOMPARE(opened->FontsDirExists(), phoneFonts);
        if (!phoneFonts)
            QVERIFY(opened->CreateResourceDir() && !opened->CreateFontsDir());
        QVERIFY(!opened->WriteFontSet(Bytes(Payload())) && !opened->Flush());
        QVERIFY(card.HoldsSet(Payload()));
        // No second folder beside the phone's.
        QCOMPARE(QDir(card.OnCard()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).size(), 1);
        QCOMPARE(QDir(card.OnCard("resource")).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);

        opened = card.Open(files);
        opened->ClearLeftovers();
        const Card::Removal removal = opened->RemoveFontSet();
        QVERIFY(!removal.fontLeft && !removal.error);
        QCOMPARE(Snapshot(card.OnCard()), before);
    }

    void reinstallReplacesTheWholeSet_data()
    {
        QTest::addColumn<QString>("fault");  // the call that fails
        QTest::addColumn<int>("step");  // the step reported, or -1
        QTest::addColumn<QString>("errorPath");  // the font named in the error
        QTest::newRow("no fault") << QString() << -1 << QString();
        // The temporary is the file the system refused, and the one named.
        QTest::newRow("the third file cannot be made")
            << "CreateFile resource/fonts/.Sans-Serif_Latin-Bold.ttf." << int(CardError::Step::CreateFile)
            << ".Sans-Serif_Latin-Bold.ttf.";
        QTest::newRow("the card returns other bytes")
            << "VerifyFile resource/fonts/.Sans-Serif_Latin-Regular.ttf." << int(CardError::Step::VerifyFile)
            << ".Sans-Serif_Latin-Regular.ttf.";
        QTest::newRow("one name cannot be let go") << "Rename resource/fonts/Sans-Serif_Latin-Bold.ttf ->"
                                                   << int(CardError::Step::ReplaceFile) << "Sans-Serif_Latin-Bold.ttf";
        QTest::newRow("a new name cannot be put in place")
            << "Rename resource/fonts/.Sans-Serif_Latin-BoldItalic.ttf." << int(CardError::Step::ReplaceFile)
            << ".Sans-Serif_Latin-BoldItalic.ttf.";
    }
    void reinstallReplacesTheWholeSet()
    {
        QFETCH(QString, fault);
        QFETCH(int, step);
        QFETCH(QString, errorPath);
        Fixture card;
        card.Installed(kOldFont);
        RecordingFileSystem files;
        if (!fault.isEmpty())
            files.fail = FailWhere(fault);
        const QByteArray payload = Payload();
        auto opened = card.Open(files);
        QVERIFY(opened && opened->FontsDirExists());
        const std::optional<CardError> error = opened->WriteFontSet(Bytes(payload));
        QCOMPARE(error ? int(error->step) : -1, step);
        if (error) {
            QVERIFY2(error->path.startsWith(card.OnCard("resource/fonts/") + errorPath), qPrintable(error->path));
            QCOMPARE(error->reason, qt_error_string(EIO));
        }
        // One set, and only the four names: no temporary file or set-aside old font stays.
        QCOMPARE(card.Fonts(), Sorted(kNames));
        QVERIFY(card.HoldsSet(error ? kOldFont : payload));
        QVERIFY(card.OutsideUntouched());
    }

    // The one-at-a-time way cut short (a card that fills during the writes, a flush that fails)
    // leaves every name holding a whole font, but a mix of old and new: the error says which names
    // hold the new one, and a whole new set, even one whose last flush failed, is not called mixed.
    void oneAtATimeCutShortNamesTheMix_data()
    {
        QTest::addColumn<QString>("fault");  // the call that fails, at its `nth` time
        QTest::addColumn<int>("nth");
        QTest::addColumn<int>("replaced");  // how many names, in install order, hold the new font
        QTest::newRow("the first write fails") << "CreateFile resource/fonts/.Sans-Serif_Latin-Italic.ttf." << 1 << 0;
        QTest::newRow("the third write fails") << "CreateFile resource/fonts/.Sans-Serif_Latin-Bold.ttf." << 1 << 2;
        QTest::newRow("the last read-back fails")
            << "VerifyFile resource/fonts/.Sans-Serif_Latin-BoldItalic.ttf." << 1 << 3;
        QTest::newRow("the flush after the first font fails") << "FlushFileSystem resource/fonts" << 1 << 1;
        QTest::newRow("the flush after the third font fails") << "FlushFileSystem resource/fonts" << 3 << 3;
        QTest::newRow("the flush after the fourth font fails") << "FlushFileSystem resource/fonts" << 4 << 4;
    }
    void oneAtATimeCutShortNamesTheMix()
    {
        QFETCH(QString, fault);
        QFETCH(int, nth);
        QFETCH(int, replaced);
        Fixture card;
        card.Installed(kOldFont);
        RecordingFileSystem files;
        files.fail = [&, seen = 0](const QString& call) mutable -> std::optional<Status> {
            if (!call.startsWith(fault) || ++seen != nth)
                return std::nullopt;
            return Status::Failure(ENOSPC, qt_error_string(ENOSPC));
        };
        const QByteArray payload = Payload();
        const std::optional<CardError> error = card.Open(files)->ReplaceFontsOneAtATime(Bytes(payload));
        QVERIFY(error);
        const QStringList mixed = replaced < kNames.size() ? kNames.first(replaced) : QStringList();
        QCOMPARE(error->newFontIn, mixed);
        QCOMPARE(card.Fonts(), Sorted(kNames));
        for (int i = 0; i < kNames.size(); ++i)
            QCOMPARE(ReadAll(card.OnCard("resource/fonts/" + kNames[i])), i < replaced ? payload : kOldFont);
        // The text names the font whose step failed, then, after its word of a mixed set, the names
        // holding the new font.
        const QString told = DescribeError(*error);
        const qsizetype mix = told.indexOf("mixed set");
        QCOMPARE(mix >= 0, !mixed.isEmpty());
        const int failing = fault.startsWith("FlushFileSystem") ? replaced - 1 : replaced;
        QVERIFY(told.left(mix).contains(kNames[failing]));
        QStringList listed;
        static const QRegularExpression fontName("Sans-Serif_Latin-[A-Za-z]+\\.ttf");
        for (const QRegularExpressionMatch& match : fontName.globalMatch(mix >= 0 ? told.mid(mix) : QString()))
            listed.append(match.captured());
        QCOMPARE(listed, mixed);
    }

    // Only our own temporaries count as room: a user's hidden files in `fonts` (a backup copy, a
    // Mac's `._` files) are not ours to clear and free nothing.
    void roomCountsOnlyOurLeftovers_data()
    {
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<bool>("ours");
        QTest::newRow("a killed run's temporaries")
            << QStringList {TemporaryNameFor(kNames[0]), TemporaryNameFor(kNames[3])} << true;
        QTest::newRow("a user's backup and a Mac's files")
            << QStringList {".Sans-Serif_Latin-Regular.ttf.backup", "._Sans-Serif_Latin-Regular.ttf"} << false;
    }
    void roomCountsOnlyOurLeftovers()
    {
        QFETCH(QStringList, hidden);
        QFETCH(bool, ours);
        Fixture card;
        card.Installed(kOldFont);
        RecordingFileSystem files;
        files.space = Folder::Space {10000000, 512};  // the same free space, with and without them
        const std::size_t size = Payload().size();
        const std::optional<Room> without = card.Open(files)->RoomToInstall(size);
        for (const QString& name : hidden)
            QVERIFY(Write(card.OnCard("resource/fonts/" + name), Payload()));
        const std::optional<Room> with = card.Open(files)->RoomToInstall(size);
        QVERIFY(without && with);
        QCOMPARE(with->needed, without->needed);
        if (ours)
            QVERIFY(with->free >= without->free + hidden.size() * std::uint64_t(size));
        else
            QCOMPARE(with->free, without->free);
    }

    // The rename of a new font into its name fails: whatever the card held, none, some or all of
    // the four, it holds again byte for byte, and nothing of the new set stays beside the error. A
    // fresh install takes its folders away again, as the window does after an error.
    void failedRenameIntoPlaceLeavesTheCardAsItWas_data()
    {
        QTest::addColumn<QStringList>("held");  // the font names on the card beforehand
        QTest::addColumn<QString>("failing");  // the one whose rename into place fails
        const QList<std::pair<const char*, QStringList>> cards {
            {"fresh card", {}}, {"card with two fonts", {kNames[0], kNames[3]}}, {"card with a set", kNames}};
        for (const auto& [what, held] : cards)
            for (const QString& failing : kNames)
                QTest::addRow("%s, %s fails", what, qPrintable(failing)) << held << failing;
    }
    void failedRenameIntoPlaceLeavesTheCardAsItWas()
    {
        QFETCH(QStringList, held);
        QFETCH(QString, failing);
        Fixture card;
        QVERIFY(Write(card.OnCard("photo.jpg"), "photo"));
        if (!held.isEmpty())
            QVERIFY(QDir().mkpath(card.OnCard("resource/fonts")));
        for (const QString& name : held)
            QVERIFY(Write(card.OnCard("resource/fonts/" + name), kOldFont + name.toUtf8()));
        const QMap<QString, QByteArray> before = Snapshot(card.OnCard());

        RecordingFileSystem files;
        files.fail = FailWhere("Rename resource/fonts/." + failing + ".");
        auto opened = card.Open(files);
        const bool fresh = !opened->FontsDirExists();
        QVERIFY(!fresh || (opened->CreateResourceDir() && !opened->CreateFontsDir()));
        const std::optional<CardError> error = opened->WriteFontSet(Bytes(Payload()));
        QVERIFY(error && error->step == CardError::Step::ReplaceFile);
        QVERIFY2(error->path.startsWith(card.OnCard("resource/fonts/." + failing + ".")), qPrintable(error->path));
        if (fresh)
            opened->UndoFreshFolders();
        QCOMPARE(Snapshot(card.OnCard()), before);
    }

    void fontNameThatIsALink()
    {
        Fixture card;
        card.Installed(kOldFont);
        QVERIFY(QFile::remove(card.OnCard("resource/fonts/Sans-Serif_Latin-Regular.ttf")));
        if (!card.Link(card.Outside("fonts/Sans-Serif_Latin-Regular.ttf"),
                       "resource/fonts/Sans-Serif_Latin-Regular.ttf"))
            QSKIP("the card's file system has no links");
        if (testfiles::UnderWine())
            QSKIP("Wine deletes the file a link leads to where Windows deletes the link; shown on Windows only");
        NativeFileSystem files;
        const QByteArray payload = Payload();
        // A link under a font name is replaced on the card like a file; its target stays.
        const std::optional<CardError> replaced = card.Open(files)->WriteFontSet(Bytes(payload));
        QVERIFY2(!replaced, replaced ? qPrintable(DescribeError(*replaced)) : "");
        QVERIFY(card.HoldsSet(payload) && card.OutsideUntouched());

        QCOMPARE(card.Open(files)->RemoveFontSet().fontLeft, false);
        QCOMPARE(Tree(card.OnCard()), QStringList());
        QVERIFY(card.OutsideUntouched());
    }

    void fontNameThatIsAFolder()
    {
        Fixture card;
        const QByteArray payload = Payload();
        card.Installed(payload);
        NativeFileSystem files;
        // A folder under a font name cannot be replaced: found before any name changes.
        QVERIFY(QFile::remove(card.OnCard("resource/fonts/Sans-Serif_Latin-Bold.ttf")));
        QVERIFY(QDir().mkdir(card.OnCard("resource/fonts/Sans-Serif_Latin-Bold.ttf")));
        const std::optional<CardError> error = card.Open(files)->WriteFontSet(Bytes(QByteArray("newer")));
        QVERIFY(error && error->step == CardError::Step::ReplaceFile);
        QCOMPARE(ReadAll(card.OnCard("resource/fonts/Sans-Serif_Latin-Italic.ttf")), payload);
        QCOMPARE(card.Fonts(), Sorted(QStringList(kNames).replaceInStrings("-Bold.ttf", "-Bold.ttf/")));

        // Removal takes the files, leaves the folder, and says a font name is left.
        const Card::Removal removal = card.Open(files)->RemoveFontSet();
        QVERIFY(removal.fontLeft && !removal.error);
        QCOMPARE(card.Fonts(), QStringList {"Sans-Serif_Latin-Bold.ttf/"});
        QVERIFY(card.OutsideUntouched());
    }

    void leftoversOfAnInterruptedRunAreCleared()
    {
        Fixture card;
        card.Installed(kOldFont);
        // The names this run makes, whatever their random tags; beside them a user's own copies,
        // shaped like a temporary but without our mark, are theirs and stay.
        QStringList ours;
        for (const QString& name : kNames)
            for (int i = 0; i < 16; ++i)
                ours.append(TemporaryNameFor(name));
        const QStringList foreign {".Sans-Serif_Latin-Regular.ttf.backup",
                                   ".Sans-Serif_Latin-Bold.ttf.orig01",
                                   ".Sans-Serif_Latin-Bold.ttf.Ab12Cd",
                                   ".Sans-Serif_Latin-Bold.ttf.toolong1",
                                   ours[0].chopped(1),
                                   ".Sans-Serif_Latin-Light.ttf" + ours[0].mid(kNames[0].size() + 1),
                                   ".hidden",
                                   "phone.cfg"};
        for (const QString& name : ours + foreign)
            QVERIFY(Write(card.OnCard("resource/fonts/" + name), "x"));
        NativeFileSystem files;
        card.Open(files)->ClearLeftovers();
        QCOMPARE(card.Fonts(), Sorted(kNames + foreign));
        // With the leftovers gone, Remove empties the card of our folders.
        for (const QString& name : foreign)
            QVERIFY(QFile::remove(card.OnCard("resource/fonts/" + name)));
        QVERIFY(Write(card.OnCard("resource/fonts/" + ours[0]), "x"));
        auto opened = card.Open(files);
        opened->ClearLeftovers();
        QVERIFY(!opened->RemoveFontSet().fontLeft);
        QCOMPARE(Tree(card.OnCard()), QStringList());
    }

    void removalDeletesInItsOrderThenFlushes()
    {
        Fixture card;
        card.Installed(kOldFont);
        RecordingFileSystem files;
        const Card::Removal removal = card.Open(files)->RemoveFontSet();
        QVERIFY(!removal.fontLeft && !removal.error);
        QCOMPARE(files.Calls("DeleteFile"),
                 (QStringList {
                     "resource/fonts/Sans-Serif_Latin-BoldItalic.ttf", "resource/fonts/Sans-Serif_Latin-Regular.ttf",
                     "resource/fonts/Sans-Serif_Latin-Bold.ttf", "resource/fonts/Sans-Serif_Latin-Italic.ttf"}));
        QCOMPARE(files.Calls("RemoveFolder"), (QStringList {"resource/fonts", "resource"}));
        QCOMPARE(files.Calls("Flush"), QStringList {"."});
        // One at the opening, collecting what stood on the card; one after the deletions.
        QCOMPARE(files.Calls("FlushFileSystem"), (QStringList {".", "."}));
        QVERIFY(files.log.lastIndexOf("FlushFileSystem .")
                > files.log.lastIndexOf(QRegularExpression("DeleteFile .*")));
        QCOMPARE(Tree(card.OnCard()), QStringList());
    }

    // A removal that took every font leaves no `fonts` folder: the next Install would ask about
    // fonts that are not there. One the system will not remove is told.
    void emptiedFontsFolderThatStaysIsTold()
    {
        Fixture card;
        card.Installed(kOldFont);
        RecordingFileSystem files;
        files.fail = FailWhere("RemoveFolder resource/fonts", EACCES);
        const Card::Removal removal = card.Open(files)->RemoveFontSet();
        QVERIFY(!removal.fontLeft);
        QCOMPARE(removal.gone, QStringList(kRemoveOrder.begin(), kRemoveOrder.end()));
        QVERIFY(removal.error && removal.error->step == CardError::Step::RemoveFile);
        QCOMPARE(DescribeError(*removal.error),
                 expected::kCouldNotRemove + "\n\"" + card.OnCard("resource/fonts") + "\"\n" + qt_error_string(EACCES));
    }

    // A flush that fails is the card's last word: reported with the path it failed on, the new set
    // in place as far as the system knows.
    void failedFlushIsReported_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("path");
        // The first flush of the whole file system is the opening's.
        // clang-format off
        QTest::newRow("the file system") << "FlushFileSystem ." << "";
        QTest::newRow("a folder") << "Flush resource/fonts" << "resource/fonts";
        // clang-format on
    }
    void failedFlushIsReported()
    {
        QFETCH(QString, call);
        QFETCH(QString, path);
        Fixture card;
        RecordingFileSystem files;
        files.fail = FailWhere(call, EIO, false, call.startsWith("FlushFileSystem") ? 1 : 0);
        auto opened = card.Open(files);
        QVERIFY(opened->CreateResourceDir() && !opened->CreateFontsDir());
        QVERIFY(!opened->WriteFontSet(Bytes(Payload())));
        const std::optional<CardError> error = opened->Flush();
        QVERIFY(error && error->step == CardError::Step::Flush);
        // The drive's own root keeps its separator, as the user picked it.
        const QString shown = path.isEmpty() ? card.AsDrive().root : card.OnCard(path);
        QCOMPARE(error->path, shown);
        QCOMPARE(DescribeError(*error), expected::kCouldNotFlush + "\n\"" + shown + "\"\n" + qt_error_string(EIO));
        QCOMPARE(card.Fonts(), Sorted(kNames));
        QVERIFY(card.HoldsSet(Payload()));
    }

    // A fresh install whose write fails is undone: the card as it was, on a blank card and on a
    // phone's (whose `RESOURCE` stays and gets no `fonts`), and the undo on the card, flushed.
    void failedFreshInstallLeavesTheCardAsItWas_data()
    {
        QTest::addColumn<QString>("phoneFolder");  // what the phone left on the card, or nothing
        QTest::newRow("blank card") << QString();
        QTest::newRow("phone's card") << "RESOURCE/APPS";
    }
    void failedFreshInstallLeavesTheCardAsItWas()
    {
        QFETCH(QString, phoneFolder);
        Fixture card;
        QVERIFY(Write(card.OnCard("photo.jpg"), "photo"));
        if (!phoneFolder.isEmpty()) {
            QVERIFY(QDir().mkpath(card.OnCard(phoneFolder)));
            QVERIFY(Write(card.OnCard(phoneFolder + "/game.jar"), "game"));
        }
        const QMap<QString, QByteArray> before = Snapshot(card.OnCard());
        RecordingFileSystem files;
        files.fail = FailWhere("CreateFile resource/fonts/.Sans-Serif_Latin-Bold.ttf.", SystemError::kCardFull);
        auto opened = card.Open(files);
        QVERIFY(opened->CreateResourceDir() && !opened->CreateFontsDir());
        const std::optional<CardError> error = opened->WriteFontSet(Bytes(Payload()));
        QVERIFY(error && error->step == CardError::Step::CreateFile);
        // The card's own words lead, in Persian: a full card is told as such; the file named is the
        // temporary the system refused.
        const QString temporary = error->path.mid(card.OnCard("resource/fonts/").size());
        QVERIFY2(IsOurTemporary(temporary) && temporary.startsWith(".Sans-Serif_Latin-Bold.ttf."),
                 qPrintable(temporary));
        QCOMPARE(DescribeError(*error),
                 expected::kNoRoom + "\n\"" + error->path + "\"\n" + qt_error_string(SystemError::kCardFull));
        opened->UndoFreshFolders();
        QCOMPARE(Snapshot(card.OnCard()), before);
        // The removals are put on the card: the whole file system flushed after the last of them.
        const qsizetype lastRemoval = files.log.lastIndexOf(QRegularExpression("RemoveFolder .*"));
        QVERIFY(lastRemoval >= 0);
        QVERIFY2(files.log.indexOf("FlushFileSystem .", lastRemoval) > lastRemoval, qPrintable(files.log.join('\n')));
    }

    // The system turns a damaged card read-only part-way (Linux's FAT driver does, deleting a font
    // whose cluster chain is broken): from then on nothing it took reaches the card, though every
    // flush succeeds. The error says so, and what the card holds: whatever the last flush that
    // reached the card left there. Never "done".
    void cardThatStopsTakingWrites_data()
    {
        QTest::addColumn<bool>("oneAtATime");
        QTest::addColumn<QString>("stopsAt");  // the call after which the card takes no more writes
        QTest::addColumn<int>("holds");
        QTest::addColumn<int>("replaced");  // one at a time: how many names hold the new font
        const int oldSet = int(CardError::Holds::OldSet), newSet = int(CardError::Holds::NewSet);
        QTest::newRow("writing the third font")
            << false << "CreateFile resource/fonts/.Sans-Serif_Latin-Bold.ttf." << oldSet << 0;
        QTest::newRow("moving the old set aside")
            << false << "Rename resource/fonts/Sans-Serif_Latin-Regular.ttf" << oldSet << 0;
        QTest::newRow("putting the new set in place")
            << false << "Rename resource/fonts/.Sans-Serif_Latin-Regular.ttf." << oldSet << 0;
        QTest::newRow("deleting an old font") << false << "DeleteFile resource/fonts/." << newSet << 0;
        QTest::newRow("the last flush") << false << "Flush resource/fonts" << newSet << 0;
        QTest::newRow("one at a time, writing the first font")
            << true << "CreateFile resource/fonts/.Sans-Serif_Latin-Italic.ttf." << oldSet << 0;
        QTest::newRow("one at a time, replacing the third font")
            << true << "Rename resource/fonts/.Sans-Serif_Latin-Bold.ttf." << int(CardError::Holds::Unsaid) << 2;
    }
    void cardThatStopsTakingWrites()
    {
        QFETCH(bool, oneAtATime);
        QFETCH(QString, stopsAt);
        QFETCH(int, holds);
        QFETCH(int, replaced);
        Fixture card;
        card.Installed(kOldFont);
        RecordingFileSystem files;
        bool stopped = false;
        files.fail = [&](const QString& call) -> std::optional<Status> {
            if (!stopped) {
                stopped = call.startsWith(stopsAt);
                return std::nullopt;  // the call that meets the damage is made
            }
            if (call.startsWith("Flush"))
                return Status();  // succeeds, writing nothing
            if (call.startsWith("TakesWrites") || call.startsWith("CreateFile") || call.startsWith("Rename")
                || call.startsWith("DeleteFile") || call.startsWith("MakeFolder") || call.startsWith("RemoveFolder"))
                return Status::Failure(EROFS, qt_error_string(EROFS));
            return std::nullopt;
        };
        auto opened = card.Open(files);
        const QByteArray payload = Payload();
        std::optional<CardError> error =
            oneAtATime ? opened->ReplaceFontsOneAtATime(Bytes(payload)) : opened->WriteFontSet(Bytes(payload));
        if (!error)
            error = opened->Flush();
        QVERIFY(stopped);
        QVERIFY2(error && error->step == CardError::Step::StoppedWrites,
                 error ? qPrintable(DescribeError(*error)) : "");
        QCOMPARE(int(error->holds), holds);
        QCOMPARE(error->newFontIn, kNames.first(replaced));
        const QString told = DescribeError(*error);
        QVERIFY2(told.startsWith(expected::kCardStoppedWrites + "\n\"" + error->path + "\"\n"), qPrintable(told));
        QVERIFY(told.contains(qt_error_string(EROFS)));
        const QMap<int, QString> holdsText {{int(CardError::Holds::OldSet), expected::kHoldsOldSet},
                                            {int(CardError::Holds::NewSet), expected::kHoldsNewSet}};
        QCOMPARE(told.endsWith("\n\n" + holdsText.value(holds)), holdsText.contains(holds));
    }

    // The old set, moved aside, is deleted only once the new set is on the card; a deletion the
    // system refuses is told, with the new set in place.
    void oldSetDeletedAfterTheNewIsOnTheCard()
    {
        Fixture card;
        card.Installed(kOldFont);
        RecordingFileSystem files;
        files.fail = FailWhere("DeleteFile resource/fonts/.", EIO);
        const QByteArray payload = Payload();
        const std::optional<CardError> error = card.Open(files)->WriteFontSet(Bytes(payload));
        QVERIFY(error && error->step == CardError::Step::RemoveFile);
        QCOMPARE(int(error->holds), int(CardError::Holds::NewSet));
        QCOMPARE(DescribeError(*error),
                 expected::kCouldNotRemove + "\n\"" + error->path + "\"\n" + qt_error_string(EIO) + "\n\n"
                     + expected::kHoldsNewSet);
        QVERIFY(card.HoldsSet(payload));
        const qsizetype firstDeletion = files.log.indexOf(QRegularExpression("DeleteFile .*"));
        const qsizetype flush = files.log.indexOf("FlushFileSystem resource/fonts");
        QVERIFY(flush >= 0 && flush < firstDeletion);
        QVERIFY(files.log.lastIndexOf(QRegularExpression("Rename .*")) < firstDeletion);
    }

    // Each kind of failure leads its box with its own Persian sentence, then the file the system
    // refused and its words.
    void errorBoxLeadsWithItsKind_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("lead");
        using Step = CardError::Step;
        QTest::newRow("create a folder") << int(Step::CreateFolder) << EACCES << expected::kCouldNotCreate;
        QTest::newRow("create a file") << int(Step::CreateFile) << EACCES << expected::kCouldNotCreate;
        QTest::newRow("write") << int(Step::WriteFile) << EIO << expected::kCouldNotWrite;
        QTest::newRow("read back") << int(Step::VerifyFile) << EIO << expected::kCouldNotReadBack;
        QTest::newRow("rename") << int(Step::ReplaceFile) << EACCES << expected::kCouldNotRename;
        QTest::newRow("remove") << int(Step::RemoveFile) << EACCES << expected::kCouldNotRemove;
        QTest::newRow("flush") << int(Step::Flush) << EIO << expected::kCouldNotFlush;
#ifndef Q_OS_WIN
        QTest::newRow("no room") << int(Step::WriteFile) << ENOSPC << expected::kNoRoom;
        QTest::newRow("card changed") << int(Step::CreateFile) << ENODEV << expected::kCardChanged;
#else
        QTest::newRow("no room") << int(Step::WriteFile) << 112 << expected::kNoRoom;  // ERROR_DISK_FULL
        QTest::newRow("card changed") << int(Step::CreateFile) << 17
                                      << expected::kCardChanged;  // ERROR_NOT_SAME_DEVICE
#endif
        QTest::newRow("stopped writes") << int(Step::StoppedWrites) << EROFS << expected::kCardStoppedWrites;
    }
    void errorBoxLeadsWithItsKind()
    {
        QFETCH(int, step);
        QFETCH(int, code);
        QFETCH(QString, lead);
        const CardError error {CardError::Step(step), "E:\\resource\\fonts\\x", "the system's words", {}, code};
        QCOMPARE(DescribeError(error), lead + "\n\"E:\\resource\\fonts\\x\"\nthe system's words");
    }

    void roomCountsTheNewSetBesideTheOld()
    {
        Fixture card;
        NativeFileSystem files;
        const std::size_t size = 100000;
        const std::optional<Room> fresh = card.Open(files)->RoomToInstall(size);
        QVERIFY(fresh);
        card.Installed(kOldFont);
        const std::optional<Room> again = card.Open(files)->RoomToInstall(size);
        QVERIFY(again);
        QVERIFY(again->needed >= 4 * size);
        QVERIFY(fresh->needed > again->needed);  // the two folders of a fresh install
        QCOMPARE(Room({10, 10}).Fits(), true);
        QCOMPARE(Room({11, 10}).Fits(), false);
    }

    // Last, so that a real card is left holding one whole install for its file system checker and
    // for a reader that never saw it written.
    void freshInstallLeftOnTheCard()
    {
        Fixture card;
        NativeFileSystem files;
        auto opened = card.Open(files);
        QVERIFY(opened->CreateResourceDir() && !opened->CreateFontsDir());
#ifdef Q_OS_WIN
        // Windows keeps the bits on every file system (Wine beside the file, never in a FAT entry).
        QVERIFY(opened->MarkResourceDir());
        QCOMPARE(testfiles::Attributes(card.OnCard("resource")) & 0x37u, kResourceDirAttributes);
#else
        // FAT keeps the bits; exFAT and everything else refuse them, which nobody reports.
        QCOMPARE(opened->MarkResourceDir(), qEnvironmentVariable("NAVAK_CARD_FS") == "vfat");
#endif
        QVERIFY(!opened->WriteFontSet(Bytes(Payload())) && !opened->Flush());
        QVERIFY(card.HoldsSet(Payload()));
    }
};

QTEST_GUILESS_MAIN(TestCard)
#include "tst_card.moc"
