// Folders held open through the Windows calls, on a removable drive: what each call does to what it
// finds under a name (links, folders, names that try to climb out), the flushed write and its
// unbuffered read-back, the volume check, the attributes and the room. The drive is E: of the
// tests' Wine prefix (tests/wine/run.sh) or NAVAK_CARD_ROOT; a temporary folder elsewhere.
#include "platform/windows_file_system.h"
#include "tests/file_helpers.h"
#include "tests/links.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <map>

using navak::EntryKind;
using navak::Folder;
using navak::Status;
using navak::WindowsFileSystem;

using testfiles::Bytes;
using testfiles::ReadAll;

namespace {

// The Windows error codes the rows expect, spelt as winerror.h spells them.
enum : int {
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_PATH_NOT_FOUND = 3,
    ERROR_ACCESS_DENIED = 5,
    ERROR_NOT_SAME_DEVICE = 17,
    ERROR_CRC = 23,
    ERROR_FILE_EXISTS = 80,
    ERROR_INVALID_NAME = 123,
    ERROR_DIR_NOT_EMPTY = 145,
    ERROR_ALREADY_EXISTS = 183,
    ERROR_DIRECTORY = 267,
};
constexpr std::uint32_t kReparsePoint = 0x400;

// A fresh folder on the drive, named after `pattern`.
QString OnDrive(const char* pattern)
{
    const QString drive =
        qEnvironmentVariableIsSet("NAVAK_CARD_ROOT") ? qEnvironmentVariable("NAVAK_CARD_ROOT") : QDir::tempPath();
    return QDir(drive).filePath(QString::fromLatin1(pattern));
}

QByteArray Payload(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) % 256);
    return bytes;
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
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
};

void WindowsFileSystemTests::calls_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("afterwards");

    // The fixture: folder\ (empty), full\inner.txt, file.txt, link -> outside\ (a folder beside the
    // card holding keep.txt), filelink -> outside\keep.txt.
    const auto row = [](const char* name, const char* call, const char* target, int error, const char* afterwards) {
        QTest::newRow(name) << QString(call) << QString(target) << error << QString(afterwards);
    };
    row("make a folder", "MakeFolder", "new", 0, "folder");
    row("make fails where a folder is", "MakeFolder", "folder", ERROR_ALREADY_EXISTS, "folder");
    row("make fails where a link is", "MakeFolder", "link", ERROR_ALREADY_EXISTS, "link");
    row("make refuses a name that climbs out", "MakeFolder", "..\\escaped", ERROR_INVALID_NAME, "nothing");
    row("make refuses a slash", "MakeFolder", "folder/inner", ERROR_INVALID_NAME, "nothing");
    row("make refuses a drive", "MakeFolder", "C:escaped", ERROR_INVALID_NAME, "nothing");
    row("open a folder", "OpenFolder", "folder", 0, "folder");
    row("open refuses a link to a folder", "OpenFolder", "link", ERROR_DIRECTORY, "link");
    row("open refuses a file", "OpenFolder", "file.txt", ERROR_DIRECTORY, "file");
    row("open refuses the parent", "OpenFolder", "..", ERROR_INVALID_NAME, "folder");
    row("remove an empty folder", "RemoveFolder", "folder", 0, "nothing");
    row("remove fails on a full folder", "RemoveFolder", "full", ERROR_DIR_NOT_EMPTY, "folder");
    row("remove leaves a link to a folder", "RemoveFolder", "link", ERROR_DIRECTORY, "link");
    row("remove fails on a file", "RemoveFolder", "file.txt", ERROR_DIRECTORY, "file");
    row("delete a file", "DeleteFile", "file.txt", 0, "nothing");
    row("delete takes a link, not its file", "DeleteFile", "filelink", 0, "nothing");
    row("delete fails on a folder", "DeleteFile", "folder", ERROR_ACCESS_DENIED, "folder");
    row("delete fails where nothing is", "DeleteFile", "missing", ERROR_FILE_NOT_FOUND, "nothing");
    row("create a new file", "CreateFile", "new.ttf", 0, "file");
    row("create never opens a file there", "CreateFile", "file.txt", ERROR_FILE_EXISTS, "file");
    row("create never follows a link", "CreateFile", "filelink", ERROR_FILE_EXISTS, "link");
    row("rename replaces a file", "Rename", "file.txt", 0, "file");
    row("rename replaces a link itself", "Rename", "filelink", 0, "file");
    row("rename fails onto a folder", "Rename", "folder", ERROR_ACCESS_DENIED, "folder");
    row("rename refuses a name that climbs out", "Rename", "..\\escaped", ERROR_INVALID_NAME, "nothing");
}

void WindowsFileSystemTests::calls()
{
    QFETCH(QString, call);
    QFETCH(QString, name);
    QFETCH(int, error);
    QFETCH(QString, afterwards);

    QTemporaryDir card(OnDrive("files-XXXXXX"));
    QTemporaryDir outside;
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

    const QByteArray data = "font";
    const std::map<QString, std::function<Status()>> calls {
        {"MakeFolder", [&] { return root->MakeFolder(name); }},
        {"OpenFolder",
         [&] {
             Status status;
             const auto opened = root->OpenFolder(name, status);
             return opened || !status.Ok() ? status : Status::Failure(-1, "opened nothing");
         }},
        {"RemoveFolder", [&] { return root->RemoveFolder(name); }},
        {"DeleteFile", [&] { return root->DeleteFile(name); }},
        {"CreateFile", [&] { return root->CreateFile(name, Bytes(data)); }},
        {"Rename", [&] { return root->Rename("source.tmp", name); }},
    };
    const Status status = calls.at(call)();
    QCOMPARE(status.Code(), error);
    QCOMPARE(status.Reason().isEmpty(), error == 0);
    const QString path = card.filePath(QString(name).replace(u'\\', u'/'));
    QCOMPARE(What(path), afterwards);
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
    QVERIFY(root->FlushFile("font.ttf").Ok());

    // One byte off anywhere, or a length that differs, is a difference.
    QByteArray other = payload;
    other[300000] = char(other[300000] ^ 0x20);
    QCOMPARE(root->VerifyFile("font.ttf", Bytes(other)).Code(), ERROR_CRC);
    QCOMPARE(root->VerifyFile("font.ttf", Bytes(payload.left(payload.size() - 1))).Code(), ERROR_CRC);
    QCOMPARE(root->VerifyFile("font.ttf", Bytes(payload + "x")).Code(), ERROR_CRC);
    QCOMPARE(root->FlushFile("missing.ttf").Code(), ERROR_FILE_NOT_FOUND);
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
    QCOMPARE(status.Code(), ERROR_NOT_SAME_DEVICE);
    QVERIFY(!WindowsFileSystem().OpenDriveRoot({root + "missing\\", serial}, status));
    QCOMPARE(status.Code(), ERROR_FILE_NOT_FOUND);
    QVERIFY(!WindowsFileSystem().OpenDriveRoot({QStringLiteral("Q:\\"), serial}, status));
    QCOMPARE(status.Code(), ERROR_PATH_NOT_FOUND);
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

QTEST_GUILESS_MAIN(WindowsFileSystemTests)
#include "tst_windows_files.moc"
