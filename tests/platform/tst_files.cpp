// Folders and files on a real file system: the Windows semantics the handlers rely on, the durable
// write, and the faults a card brings (full, write-protected, FAT attributes) on loop-mounted images.
#include "card.h"
#include "platform/posix_file_system.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <map>

using cardtest::Card;
using cardtest::kCardSize;
using navak::PosixFileSystem;

namespace {

// Bytes that differ from position to position, so a shifted or truncated copy never compares equal.
QByteArray Payload(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) % 256);
    return bytes;
}

std::span<const std::byte> Bytes(const QByteArray& bytes)
{
    return std::as_bytes(std::span(bytes.constData(), std::size_t(bytes.size())));
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool WriteText(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Hidden entries too: the temporary files start with a dot.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString What(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() ? QStringLiteral("folder") : info.exists() ? QStringLiteral("file") : QStringLiteral("nothing");
}

void Row(const char* name, const char* operation, const char* target, bool result, const char* afterwards)
{
    QTest::newRow(name) << QString(operation) << QString(target) << result << QString(afterwards);
}

}  // namespace

// ---- Tests that need nothing but a temporary folder ------------------------------------------

class FileSystemTests : public QObject {
    Q_OBJECT

private slots:
    void windowsSemantics_data();
    void windowsSemantics();
    void durableWrite_data();
    void durableWrite();
    void failedWrite_data();
    void failedWrite();
    void writeCutShortKeepsTheOldFile();
    void attributesNeedFat();
    void onCard_data();
    void onCard();
};

void FileSystemTests::windowsSemantics_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("afterwards");

    // The fixture: folder/ (empty), full/inner.txt, file.txt, link -> folder.
    Row("folder exists", "DirectoryExists", "folder", true, "folder");
    Row("folder exists through a link", "DirectoryExists", "link", true, "folder");
    Row("a file is no folder", "DirectoryExists", "file.txt", false, "file");
    Row("no folder where nothing is", "DirectoryExists", "missing", false, "nothing");
    Row("file exists", "FileExists", "file.txt", true, "file");
    Row("a folder is no file", "FileExists", "folder", false, "folder");
    Row("no file where nothing is", "FileExists", "missing", false, "nothing");
    Row("create a folder", "CreateDirectory", "new", true, "folder");
    Row("create fails when the folder exists", "CreateDirectory", "folder", false, "folder");
    Row("create fails on a file", "CreateDirectory", "file.txt", false, "file");
    Row("create makes no parents", "CreateDirectory", "missing/new", false, "nothing");
    Row("remove an empty folder", "RemoveDirectory", "folder", true, "nothing");
    Row("remove fails on a full folder", "RemoveDirectory", "full", false, "folder");
    Row("remove fails on a file", "RemoveDirectory", "file.txt", false, "file");
    Row("remove fails where nothing is", "RemoveDirectory", "missing", false, "nothing");
    Row("delete a file", "DeleteFile", "file.txt", true, "nothing");
    Row("delete fails on a folder", "DeleteFile", "folder", false, "folder");
    Row("delete fails where nothing is", "DeleteFile", "missing", false, "nothing");
    Row("flush a folder", "FlushDirectory", "full", true, "folder");
    Row("flush fails where nothing is", "FlushDirectory", "missing", false, "nothing");
}

void FileSystemTests::windowsSemantics()
{
    QFETCH(QString, operation);
    QFETCH(QString, target);
    QFETCH(bool, result);
    QFETCH(QString, afterwards);

    QTemporaryDir card;
    QVERIFY(card.isValid());
    QDir root(card.path());
    QVERIFY(root.mkdir("folder") && root.mkdir("full"));
    QVERIFY(WriteText(card.filePath("full/inner.txt"), "x") && WriteText(card.filePath("file.txt"), "x"));
    QVERIFY(QFile::link("folder", card.filePath("link")));

    PosixFileSystem files;
    const std::map<QString, std::function<bool(const QString&)>> operations {
        {"DirectoryExists", [&](const QString& p) { return files.DirectoryExists(p); }},
        {"FileExists", [&](const QString& p) { return files.FileExists(p); }},
        {"CreateDirectory", [&](const QString& p) { return files.CreateDirectory(p); }},
        {"RemoveDirectory", [&](const QString& p) { return files.RemoveDirectory(p); }},
        {"DeleteFile", [&](const QString& p) { return files.DeleteFile(p); }},
        {"FlushDirectory", [&](const QString& p) { return files.FlushDirectory(p); }},
    };
    const QString path = card.filePath(target);
    QCOMPARE(operations.at(operation)(path), result);
    QCOMPARE(What(path), afterwards);
    if (target == "full")
        QCOMPARE(ReadAll(card.filePath("full/inner.txt")), QByteArray("x"));
}

void FileSystemTests::durableWrite_data()
{
    QTest::addColumn<bool>("existed");
    QTest::addColumn<QByteArray>("payload");

    QTest::newRow("new file of a font's size") << false << Payload(461672);
    QTest::newRow("overwrite with less truncates") << true << Payload(10);
    QTest::newRow("overwrite with nothing") << true << QByteArray();
}

void FileSystemTests::durableWrite()
{
    QFETCH(bool, existed);
    QFETCH(QByteArray, payload);

    QTemporaryDir folder;
    const QString path = folder.filePath("Sans-Serif_Latin-Bold.ttf");
    if (existed)
        QVERIFY(WriteText(path, QByteArray(4096, 'o')));

    const navak::WriteResult result = PosixFileSystem().WriteFileDurably(path, Bytes(payload));
    QVERIFY2(result.ok, qPrintable(result.reason));
    QVERIFY(result.reason.isEmpty());
    QCOMPARE(ReadAll(path), payload);
    QCOMPARE(Entries(folder.path()), QStringList {"Sans-Serif_Latin-Bold.ttf"});

    // The file comes out as creat() would have made it: 0644 less the umask.
    const mode_t umaskNow = ::umask(0);
    ::umask(umaskNow);
    struct stat status { };
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    QCOMPARE(status.st_mode & 0777, 0644u & ~umaskNow);
}

void FileSystemTests::failedWrite_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("error");

    // The fixture: file.txt, and font.ttf/ as a folder holding keep.txt.
    QTest::newRow("into a missing folder") << "missing/font.ttf" << ENOENT;
    QTest::newRow("over a folder") << "font.ttf" << EISDIR;
    QTest::newRow("below a file") << "file.txt/font.ttf" << ENOTDIR;
}

void FileSystemTests::failedWrite()
{
    QFETCH(QString, target);
    QFETCH(int, error);

    QTemporaryDir card;
    QVERIFY(QDir(card.path()).mkdir("font.ttf"));
    QVERIFY(WriteText(card.filePath("font.ttf/keep.txt"), "keep") && WriteText(card.filePath("file.txt"), "file"));

    const navak::WriteResult result = PosixFileSystem().WriteFileDurably(card.filePath(target), Bytes(Payload(1000)));
    QVERIFY(!result.ok);
    QCOMPARE(result.reason, qt_error_string(error));
    // Nothing new and nothing gone: no temporary file stays behind.
    QCOMPARE(Entries(card.path()), (QStringList {"file.txt", "font.ttf"}));
    QCOMPARE(Entries(card.filePath("font.ttf")), QStringList {"keep.txt"});
    QCOMPARE(ReadAll(card.filePath("file.txt")), QByteArray("file"));
}

// The file size limit makes the kernel stop the write partway, the way a card that fills up does,
// and it works for root too.
void FileSystemTests::writeCutShortKeepsTheOldFile()
{
    QTemporaryDir card;
    const QString path = card.filePath("font.ttf");
    QVERIFY(WriteText(path, "old font"));

    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previousLimit {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
    const auto restore = qScopeGuard([&] {
        ::setrlimit(RLIMIT_FSIZE, &previousLimit);
        std::signal(SIGXFSZ, previousHandler);
    });
    rlimit limit = previousLimit;
    limit.rlim_cur = 64 * 1024;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);

    const navak::WriteResult result = PosixFileSystem().WriteFileDurably(path, Bytes(Payload(461672)));
    QVERIFY(!result.ok);
    QCOMPARE(result.reason, qt_error_string(EFBIG));
    QCOMPARE(ReadAll(path), QByteArray("old font"));
    QCOMPARE(Entries(card.path()), QStringList {"font.ttf"});
}

void FileSystemTests::attributesNeedFat()
{
    QTemporaryDir card;
    struct statfs fileSystem { };
    QCOMPARE(::statfs(QFile::encodeName(card.path()).constData(), &fileSystem), 0);
    if (fileSystem.f_type == MSDOS_SUPER_MAGIC)
        QSKIP("the temporary folder is on FAT itself; the card test covers it");

    PosixFileSystem files;
    const QString resource = card.filePath("resource");
    QVERIFY(files.CreateDirectory(resource));
    QVERIFY(!files.SetFileAttributes(resource,
                                     navak::kAttributeHidden | navak::kAttributeSystem | navak::kAttributeDirectory));
    QCOMPARE(PosixFileSystem::FatAttributes(resource), std::nullopt);
    QVERIFY(files.DirectoryExists(resource));
    QVERIFY(!files.SetFileAttributes(card.filePath("missing"), 0x16));
}

// Each row runs one CardTests function in a child process with a mount namespace of its own.
void FileSystemTests::onCard_data()
{
    QTest::addColumn<QString>("function");
    QTest::newRow("full card") << "fullCard";
    QTest::newRow("write-protected card") << "writeProtectedCard";
    QTest::newRow("FAT attributes") << "fatAttributes";
}

void FileSystemTests::onCard()
{
    QFETCH(QString, function);
    NAVAK_ON_CARD(function);
}

// ---- Tests that run inside the private mount namespace ---------------------------------------

class CardTests : public QObject {
    Q_OBJECT

private slots:
    void fullCard();
    void writeProtectedCard();
    void fatAttributes();
};

void CardTests::fullCard()
{
    Card card;
    if (const QString error = card.MountAny(); !error.isEmpty())
        QSKIP(qPrintable("cannot mount a card image: " + error));
    PosixFileSystem files;
    const QString old = card.Path("old.ttf");
    QVERIFY(files.WriteFileDurably(old, Bytes("old font")).ok);
    const QStringList before = Entries(card.Root());
    const QByteArray tooBig = Payload(2 * kCardSize);

    navak::WriteResult result = files.WriteFileDurably(card.Path("font.ttf"), Bytes(tooBig));
    QVERIFY(!result.ok);
    QCOMPARE(result.reason, QStringLiteral("No space left on device"));
    QCOMPARE(Entries(card.Root()), before);

    result = files.WriteFileDurably(old, Bytes(tooBig));
    QVERIFY(!result.ok);
    QCOMPARE(result.reason, QStringLiteral("No space left on device"));
    QCOMPARE(ReadAll(old), QByteArray("old font"));
    QCOMPARE(Entries(card.Root()), before);

    // The failed attempts gave their space back.
    const QByteArray half = Payload(kCardSize / 2);
    QVERIFY(files.WriteFileDurably(card.Path("font.ttf"), Bytes(half)).ok);
    QCOMPARE(ReadAll(card.Path("font.ttf")), half);
}

void CardTests::writeProtectedCard()
{
    Card card;
    if (const QString error = card.MountAny(); !error.isEmpty())
        QSKIP(qPrintable("cannot mount a card image: " + error));
    PosixFileSystem files;
    const QString resource = card.Path("resource");
    const QString old = card.Path("old.ttf");
    QVERIFY(files.CreateDirectory(resource));
    QVERIFY(files.WriteFileDurably(old, Bytes("old font")).ok);
    const QStringList before = Entries(card.Root());
    if (const QString error = card.WriteProtect(); !error.isEmpty())
        QFAIL(qPrintable(error));

    const navak::WriteResult result = files.WriteFileDurably(old, Bytes(Payload(1000)));
    QVERIFY(!result.ok);
    QCOMPARE(result.reason, qt_error_string(EROFS));
    QVERIFY(!files.CreateDirectory(card.Path("fonts")));
    QVERIFY(!files.SetFileAttributes(resource, 0x16));
    QVERIFY(!files.DeleteFile(old));
    QVERIFY(!files.RemoveDirectory(resource));
    QVERIFY(files.DirectoryExists(resource));
    QVERIFY(files.FileExists(old));
    QCOMPARE(ReadAll(old), QByteArray("old font"));
    QCOMPARE(Entries(card.Root()), before);
}

void CardTests::fatAttributes()
{
    Card card;
    if (const QString error = card.Mount("vfat"); !error.isEmpty())
        QSKIP(qPrintable("cannot mount a vfat image (dosfstools and the kernel's vfat are needed): " + error));
    PosixFileSystem files;
    const QString resource = card.Path("resource");
    const QString fonts = card.Path("resource/fonts");
    const QString font = card.Path("resource/fonts/font.ttf");
    QVERIFY(files.CreateDirectory(resource) && files.CreateDirectory(fonts));
    // Overwriting by rename works on FAT too and leaves only the one name.
    QVERIFY(files.WriteFileDurably(font, Bytes(Payload(5000))).ok);
    const QByteArray payload = Payload(3000);
    QVERIFY(files.WriteFileDurably(font, Bytes(payload)).ok);
    QCOMPARE(Entries(fonts), QStringList {"font.ttf"});

    // Archive and read-only first, so that the later value is seen to replace the whole set.
    const std::uint32_t before = navak::kAttributeDirectory | navak::kAttributeArchive | navak::kAttributeReadOnly;
    QVERIFY(files.SetFileAttributes(resource, before));
    QCOMPARE(PosixFileSystem::FatAttributes(resource), std::optional<std::uint32_t>(before));
    QVERIFY(files.SetFileAttributes(resource, 0x16));

    if (const QString error = card.Reinsert(); !error.isEmpty())
        QFAIL(qPrintable(error));
    QCOMPARE(PosixFileSystem::FatAttributes(resource), std::optional<std::uint32_t>(0x16));
    QCOMPARE(PosixFileSystem::FatAttributes(fonts), std::optional<std::uint32_t>(navak::kAttributeDirectory));
    const std::optional<std::uint32_t> fontAttributes = PosixFileSystem::FatAttributes(font);
    QVERIFY(fontAttributes.has_value());
    QCOMPARE(*fontAttributes & (navak::kAttributeHidden | navak::kAttributeSystem | navak::kAttributeReadOnly), 0u);
    QVERIFY(files.DirectoryExists(resource));
    QCOMPARE(ReadAll(font), payload);
}

int main(int argc, char** argv)
{
    return cardtest::Main<FileSystemTests, CardTests>(argc, argv);
}

#include "tst_files.moc"
