// Folders held open through the Windows calls, on a removable drive: what each call does to what it
// finds under a name (links, folders, names that try to climb out), the flushed write and its
// unbuffered read-back, the volume check, the attributes and the room. The drive is E: of the
// tests' Wine prefix (tests/wine/run.sh) or NAVAK_CARD_ROOT; a temporary folder elsewhere.
#include "folder_calls.h"
#include "platform/windows_file_system.h"
#include "tests/file_helpers.h"
#include "tests/links.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using navak::EntryKind;
using navak::Folder;
using navak::Status;
using navak::WindowsFileSystem;

using testfiles::Bytes;
using testfiles::Entries;
using testfiles::Payload;
using testfiles::ReadAll;

namespace {

// More of winerror.h's numbers.
enum : int {
    kWinPathNotFound = 3,
    kWinNotSameDevice = 17,
    kWinCrc = 23,
};
using foldercalls::kWinFileNotFound;
constexpr std::uint32_t kReparsePoint = 0x400;

// A fresh folder on the drive, named after `pattern`.
QString OnDrive(const char* pattern)
{
    const QString drive =
        qEnvironmentVariableIsSet("NAVAK_CARD_ROOT") ? qEnvironmentVariable("NAVAK_CARD_ROOT") : QDir::tempPath();
    return QDir(drive).filePath(QString::fromLatin1(pattern));
}

// What stands under a path, links not followed.
QString What(const QString& path)
{
    const std::uint32_t attributes = testfiles::Attributes(path);
    if (attributes == 0xFFFFFFFF)
        return QStringLiteral("nothing");
    if (attributes & kReparsePoint)
        return QStringLiteral("link");
    return (attributes & navak::kAttributeDirectory) ? QStringLiteral("folder") : QStringLiteral("file");
}

std::unique_ptr<Folder> OpenRoot(const QString& path)
{
    Status status;
    std::unique_ptr<Folder> root = WindowsFileSystem().OpenDriveRoot(
        {QDir::toNativeSeparators(path) + u'\\', WindowsFileSystem::DeviceOf(path).value_or(0)}, status);
    if (!root)
        qWarning("cannot open %s: %s", qPrintable(path), qPrintable(status.Reason()));
    return root;
}

}  // namespace

class WindowsFileSystemTests : public QObject {
    Q_OBJECT

private slots:
    void calls_data();
    void calls();
    void kinds();
    void writtenFileReadsBack();
    void rootMustBeTheListedVolume();
    void attributesAndRoom();
    void spaceTakenIsTheVolumesClusters();
};

void WindowsFileSystemTests::calls_data()
{
    foldercalls::AddRows();
}

void WindowsFileSystemTests::calls()
{
    QFETCH(QString, call);
    QFETCH(QString, name);
    QFETCH(int, error);
    QFETCH(QString, afterwards);

    QTemporaryDir card(OnDrive("files-XXXXXX"));
    QTemporaryDir outside;
    // QTemporaryDir would empty what a link leads to; the links go first, by themselves.
    card.setAutoRemove(false);
    const auto cleanup = qScopeGuard([&] { testfiles::RemoveEntry(card.path()); });
    QDir dir(card.path());
    QVERIFY(dir.mkpath("folder") && dir.mkpath("full"));
    QVERIFY(testfiles::Write(card.filePath("full/inner.txt"), "x")
            && testfiles::Write(card.filePath("file.txt"), "file"));
    QVERIFY(testfiles::Write(outside.filePath("keep.txt"), "keep"));
    const bool links = testfiles::MakeLink(outside.path(), card.filePath("link"))
        && testfiles::MakeLink(outside.filePath("keep.txt"), card.filePath("filelink"));
    if ((name == "link" || name == "filelink") && !links)
        QSKIP("this system makes no links here (Windows: neither administrator nor developer mode)");
    QVERIFY(testfiles::Write(card.filePath("source.tmp"), "new"));
    const auto root = OpenRoot(card.path());
    QVERIFY(root);
    if (testfiles::UnderWine() && call == "DeleteFile" && name == "filelink")
        QSKIP("Wine deletes the file a link leads to where Windows deletes the link; shown on Windows only");

    const QByteArray data = "font";
    const Status status = foldercalls::Call(*root, call, name, Bytes(data));
    QCOMPARE(status.Code(), error);
    QCOMPARE(status.Reason().isEmpty(), error == 0);
    // Joined by hand: QTemporaryDir takes "C:escaped" for a path of its own.
    const QString path = card.path() + u'/' + QString(name).replace(u'\\', u'/');
    // Wine shows a host link to a folder as a reparse point, but a link to a file as that file.
    const bool wineFileLink = testfiles::UnderWine() && name == "filelink" && afterwards == "link";
    QCOMPARE(What(path), wineFileLink ? QStringLiteral("file") : afterwards);
    // Nothing beside the card changed, whatever stood under the name.
    QCOMPARE(Entries(outside.path()), QStringList {"keep.txt"});
    QCOMPARE(ReadAll(outside.filePath("keep.txt")), QByteArray("keep"));
    QVERIFY(!QFile::exists(card.filePath("../escaped")));
    if (error == 0 && call != "OpenFolder" && afterwards == "file")
        QCOMPARE(ReadAll(path), call == "Rename" ? QByteArray("new") : data);
}

void WindowsFileSystemTests::kinds()
{
    QTemporaryDir card(OnDrive("kinds-XXXXXX"));
    card.setAutoRemove(false);
    const auto cleanup = qScopeGuard([&] { testfiles::RemoveEntry(card.path()); });
    QVERIFY(QDir(card.path()).mkdir("folder") && testfiles::Write(card.filePath("file"), "x"));
    const bool link = testfiles::MakeLink(card.filePath("folder"), card.filePath("link"));
    const auto root = OpenRoot(card.path());
    QVERIFY(root);
    QCOMPARE(root->KindOf("folder"), EntryKind::Folder);
    QCOMPARE(root->KindOf("file"), EntryKind::File);
    QCOMPARE(root->KindOf("missing"), EntryKind::Missing);
    QCOMPARE(root->KindOf("folder\\..\\file"), EntryKind::Missing);
    QCOMPARE(root->KindOf("folder/../file"), EntryKind::Missing);
    if (link)
        QCOMPARE(root->KindOf("link"), EntryKind::Other);
    QCOMPARE(root->Names(), link ? QStringList({"file", "folder", "link"}) : QStringList({"file", "folder"}));
}

void WindowsFileSystemTests::writtenFileReadsBack()
{
    QTemporaryDir card(OnDrive("write-XXXXXX"));
    const auto root = OpenRoot(card.path());
    QVERIFY(root);
    // Not a whole number of sectors, so the unbuffered read-back ends on a part of one.
    const QByteArray payload = Payload(461672);
    QVERIFY(root->CreateFile("font.ttf", Bytes(payload)).Ok());
    QCOMPARE(ReadAll(card.filePath("font.ttf")), payload);
    QVERIFY(root->VerifyFile("font.ttf", Bytes(payload)).Ok());
    QVERIFY(root->FlushFileSystem().Ok());

    // One byte off anywhere, at either end of any read the card answers, or a length that differs,
    // is a difference.
    QList<qsizetype> offsets {0, payload.size() / 2, payload.size() - 1};
    for (qsizetype read = 4096; read < payload.size(); read *= 2)
        offsets << read - 1 << read;
    for (const qsizetype at : offsets) {
        QByteArray other = payload;
        other[at] = char(other[at] ^ 0x20);
        QVERIFY2(root->VerifyFile("font.ttf", Bytes(other)).Code() == kWinCrc, qPrintable(QString::number(at)));
    }
    QCOMPARE(root->VerifyFile("font.ttf", Bytes(payload.left(payload.size() - 1))).Code(), kWinCrc);
    QCOMPARE(root->VerifyFile("font.ttf", Bytes(payload + "x")).Code(), kWinCrc);
}

// Another card in the reader has another serial number; a letter with no card has no root.
void WindowsFileSystemTests::rootMustBeTheListedVolume()
{
    QTemporaryDir card(OnDrive("root-XXXXXX"));
    const QString root = QDir::toNativeSeparators(card.path()) + u'\\';
    const std::uint64_t serial = WindowsFileSystem::DeviceOf(card.path()).value_or(0);
    Status status;
    QVERIFY(WindowsFileSystem().OpenDriveRoot({root, serial}, status));
    QVERIFY(status.Ok());
    QVERIFY(!WindowsFileSystem().OpenDriveRoot({root, serial + 1}, status));
    QCOMPARE(status.Code(), kWinNotSameDevice);
    // A serial the list could not read: the volume there now is the card.
    QVERIFY(WindowsFileSystem().OpenDriveRoot({root, 0}, status));
    QVERIFY(status.Ok());
    QVERIFY(!WindowsFileSystem().OpenDriveRoot({root + "missing\\", serial}, status));
    QCOMPARE(status.Code(), kWinFileNotFound);
    QVERIFY(!WindowsFileSystem().OpenDriveRoot({QStringLiteral("Q:\\"), serial}, status));
    QCOMPARE(status.Code(), kWinPathNotFound);
}

void WindowsFileSystemTests::attributesAndRoom()
{
    QTemporaryDir card(OnDrive("attributes-XXXXXX"));
    const auto root = OpenRoot(card.path());
    QVERIFY(root && root->MakeFolder("resource").Ok());
    Status status;
    const auto resource = root->OpenFolder("resource", status);
    QVERIFY(resource);
    // Wine keeps these bits beside the file (an extended attribute) and never in a FAT entry, so
    // under Wine this shows the call and its answer; the bits on a real FAT card show on Windows.
    QVERIFY(resource->SetAttributes(0x16).Ok());
    QCOMPARE(testfiles::Attributes(card.filePath("resource")) & 0x37u, 0x16u);
    QVERIFY(resource->SetAttributes(navak::kAttributeDirectory).Ok());
    QCOMPARE(testfiles::Attributes(card.filePath("resource")) & 0x37u, 0x10u);

    const std::optional<Folder::Space> space = root->FreeSpace();
    QVERIFY(space && space->free > 0);
    // A cluster is a whole number of sectors; Wine says 4096 bytes whatever the drive.
    QVERIFY(space->cluster >= 512 && space->cluster % 512 == 0);
}

// The room a file takes is the whole clusters the volume gives it, which deleting it frees; a
// folder, a missing name, a name that climbs out or a link takes none that replacing it would free.
// On a drive of the test's own (tests/small_card.sh) the free space the volume reports moves by
// exactly that much.
void WindowsFileSystemTests::spaceTakenIsTheVolumesClusters()
{
    QTemporaryDir card(OnDrive("taken-XXXXXX"));
    card.setAutoRemove(false);  // the link goes first, by itself
    const auto cleanup = qScopeGuard([&] { testfiles::RemoveEntry(card.path()); });
    const QString drive = card.path().left(3);
    const std::uint64_t cluster = testfiles::ClusterOf(drive);
    QVERIFY(cluster >= 512);
    const bool ownDrive = qEnvironmentVariableIsSet("NAVAK_SMALL_CARD");
    const auto root = OpenRoot(card.path());
    QVERIFY(root && root->MakeFolder("folder").Ok());
    for (const std::uint64_t size :
         {std::uint64_t(0), std::uint64_t(1), cluster - 1, cluster, cluster + 1, std::uint64_t(461672)}) {
        const QString name = QStringLiteral("file-%1").arg(size);
        const std::uint64_t freeBefore = testfiles::FreeOn(drive);
        QVERIFY(root->CreateFile(name, Bytes(Payload(qsizetype(size)))).Ok());
        const std::uint64_t taken = root->SpaceTakenBy(name);
        QCOMPARE(taken, (size + cluster - 1) / cluster * cluster);
        if (ownDrive)
            QCOMPARE(freeBefore - testfiles::FreeOn(drive), taken);
    }
    Status status;
    const auto folder = root->OpenFolder("folder", status);
    QVERIFY(folder);
    QCOMPARE(root->SpaceTakenBy("folder"), std::uint64_t(0));
    QCOMPARE(root->SpaceTakenBy("missing"), std::uint64_t(0));
    QCOMPARE(folder->SpaceTakenBy("..\\file-1"), std::uint64_t(0));
    QCOMPARE(folder->SpaceTakenBy("../file-1"), std::uint64_t(0));
    // Wine shows a host link to a file as that file; a link to a folder it shows as a link.
    if (testfiles::MakeLink(card.filePath("folder"), card.filePath("link")))
        QCOMPARE(root->SpaceTakenBy("link"), std::uint64_t(0));
}

QTEST_GUILESS_MAIN(WindowsFileSystemTests)
#include "tst_windows_files.moc"
