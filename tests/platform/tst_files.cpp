// Folders held open on a real file system: what each call does to what it finds under a name
// (links, FIFOs, folders, names that try to climb out), the flushed write and its read-back, and
// the faults a card brings (full, write-protected, another file system mounted inside, FAT
// attributes) on loop-mounted images.
#include "card.h"
#include "folder_calls.h"
#include "platform/posix_file_system.h"
#include "tests/file_helpers.h"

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

using cardtest::Card;
using cardtest::kCardSize;
using navak::Drive;
using navak::EntryKind;
using navak::Folder;
using navak::PosixFileSystem;
using navak::Status;

using testfiles::Bytes;
using testfiles::Entries;
using testfiles::Payload;
using testfiles::ReadAll;

namespace {

// What stands under a path, links not followed.
QString What(const QString& path)
{
    struct stat status { };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("nothing");
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("link");
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("folder");
    return S_ISREG(status.st_mode) ? QStringLiteral("file") : QStringLiteral("other");
}

std::unique_ptr<Folder> OpenRoot(const QString& path)
{
    Status status;
    std::unique_ptr<Folder> root =
        PosixFileSystem().OpenDriveRoot({path + u'/', *PosixFileSystem::DeviceOf(path)}, status);
    if (!root)
        qWarning("cannot open %s: %s", qPrintable(path), qPrintable(status.Reason()));
    return root;
}

}  // namespace

// ---- Tests that need nothing but a temporary folder ------------------------------------------

class FileSystemTests : public QObject {
    Q_OBJECT

private slots:
    void calls_data();
    void calls();
    void kinds();
    void writtenFileReadsBack();
    void cardReturningOtherBytesFailsTheReadBack_data();
    void cardReturningOtherBytesFailsTheReadBack();
    void writeCutShortIsReported();
    void rootMustBeTheListedDevice();
    void attributesNeedFat();
    void onCard_data();
    void onCard();
};

void FileSystemTests::calls_data()
{
    foldercalls::AddRows();
}

void FileSystemTests::calls()
{
    QFETCH(QString, call);
    QFETCH(QString, name);
    QFETCH(int, error);
    QFETCH(QString, afterwards);

    QTemporaryDir top;
    QDir dir(top.path());
    QVERIFY(dir.mkpath("card/folder") && dir.mkpath("card/full") && dir.mkpath("outside"));
    QVERIFY(testfiles::Write(top.filePath("card/full/inner.txt"), "x")
            && testfiles::Write(top.filePath("card/file.txt"), "file"));
    QVERIFY(testfiles::Write(top.filePath("outside/keep.txt"), "keep"));
    QVERIFY(QFile::link(top.filePath("outside"), top.filePath("card/link")));
    QVERIFY(QFile::link(top.filePath("outside/keep.txt"), top.filePath("card/filelink")));
    QCOMPARE(::mkfifo(QFile::encodeName(top.filePath("card/fifo")).constData(), 0644), 0);
    QVERIFY(testfiles::Write(top.filePath("card/source.tmp"), "new"));
    const auto root = OpenRoot(top.filePath("card"));
    QVERIFY(root);

    const QByteArray data = "font";
    const Status status = foldercalls::Call(*root, call, name, Bytes(data));
    QCOMPARE(status.Code(), error);
    QCOMPARE(status.Reason().isEmpty(), error == 0);
    const QString path = top.filePath("card/" + name);
    QCOMPARE(What(path), afterwards);
    // Nothing beside the card changed, whatever stood under the name.
    QCOMPARE(Entries(top.filePath("outside")), QStringList {"keep.txt"});
    QCOMPARE(ReadAll(top.filePath("outside/keep.txt")), QByteArray("keep"));
    QCOMPARE(Entries(top.path()), (QStringList {"card", "outside"}));
    if (error == 0 && call != "OpenFolder" && afterwards == "file")
        QCOMPARE(ReadAll(path), call == "Rename" ? QByteArray("new") : data);
}

void FileSystemTests::kinds()
{
    QTemporaryDir card;
    QVERIFY(QDir(card.path()).mkdir("folder") && testfiles::Write(card.filePath("file"), "x"));
    QVERIFY(QFile::link("folder", card.filePath("link")));
    QCOMPARE(::mkfifo(QFile::encodeName(card.filePath("fifo")).constData(), 0644), 0);
    const auto root = OpenRoot(card.path());
    QVERIFY(root);
    QCOMPARE(root->KindOf("folder"), EntryKind::Folder);
    QCOMPARE(root->KindOf("file"), EntryKind::File);
    QCOMPARE(root->KindOf("link"), EntryKind::Other);
    QCOMPARE(root->KindOf("fifo"), EntryKind::Other);
    QCOMPARE(root->KindOf("missing"), EntryKind::Missing);
    QCOMPARE(root->KindOf("folder/../file"), EntryKind::Missing);
    QCOMPARE(root->Names(), (QStringList {"fifo", "file", "folder", "link"}));
}

void FileSystemTests::writtenFileReadsBack()
{
    QTemporaryDir card;
    const auto root = OpenRoot(card.path());
    QVERIFY(root);
    const QByteArray payload = Payload(461672);
    QVERIFY(root->CreateFile("font.ttf", Bytes(payload)).Ok());
    QCOMPARE(ReadAll(card.filePath("font.ttf")), payload);
    QVERIFY(root->VerifyFile("font.ttf", Bytes(payload)).Ok());

    // One byte off anywhere, or a length that differs, is a difference.
    QByteArray other = payload;
    other[300000] = char(other[300000] ^ 0x20);
    QCOMPARE(root->VerifyFile("font.ttf", Bytes(other)).Code(), EIO);
    QCOMPARE(root->VerifyFile("font.ttf", Bytes(payload.left(payload.size() - 1))).Code(), EIO);
    QCOMPARE(root->VerifyFile("font.ttf", Bytes(payload + "x")).Code(), EIO);

    // The file comes out as creat() would have made it: 0644 less the umask.
    const mode_t umaskNow = ::umask(0);
    ::umask(umaskNow);
    struct stat status { };
    QCOMPARE(::stat(QFile::encodeName(card.filePath("font.ttf")).constData(), &status), 0);
    QCOMPARE(status.st_mode & 0777, 0644u & ~umaskNow);
}

// More than a megabyte, and no whole number of any read's size.
constexpr qsizetype kLargeFile = (qsizetype(1) << 20) + 4321;

// A card that returns other bytes than it took: the file is changed under the written one, and the
// read-back compared with what was written. One byte at either end of a large read is where a
// compare that is off by one, or that skips a read's tail, lets a difference through; the reads'
// size is the code's own affair, so every power of two from a page to a megabyte is tried.
void FileSystemTests::cardReturningOtherBytesFailsTheReadBack_data()
{
    QTest::addColumn<qsizetype>("at");  // the byte that differs; -1: one byte fewer, -2: one more
    const qsizetype size = kLargeFile;
    QTest::newRow("the first byte") << qsizetype(0);
    for (qsizetype block = 4096; block < size; block *= 2) {
        QTest::addRow("the last byte of the first %lld", qlonglong(block)) << block - 1;
        QTest::addRow("the first byte after %lld", qlonglong(block)) << block;
    }
    QTest::newRow("the last byte") << size - 1;
    QTest::newRow("a byte fewer") << qsizetype(-1);
    QTest::newRow("a byte more") << qsizetype(-2);
}

void FileSystemTests::cardReturningOtherBytesFailsTheReadBack()
{
    QFETCH(qsizetype, at);
    QTemporaryDir card;
    const auto root = OpenRoot(card.path());
    QVERIFY(root);
    const QByteArray payload = Payload(kLargeFile);
    QVERIFY(root->CreateFile("font.ttf", Bytes(payload)).Ok());
    QVERIFY(root->VerifyFile("font.ttf", Bytes(payload)).Ok());

    QByteArray returned = payload;
    if (at == -1)
        returned.chop(1);
    else if (at == -2)
        returned.append('\0');
    else
        returned[at] = char(returned[at] ^ 0x01);
    QVERIFY(testfiles::Write(card.filePath("font.ttf"), returned));
    QCOMPARE(root->VerifyFile("font.ttf", Bytes(payload)).Code(), EIO);
}

// The file size limit makes the kernel stop the write partway, the way a card that fills up does,
// and it works for root too.
void FileSystemTests::writeCutShortIsReported()
{
    QTemporaryDir card;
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

    const auto root = OpenRoot(card.path());
    QVERIFY(root);
    const Status status = root->CreateFile("font.ttf", Bytes(Payload(461672)));
    QCOMPARE(status.Code(), EFBIG);
    QCOMPARE(status.Reason(), qt_error_string(EFBIG));
}

void FileSystemTests::rootMustBeTheListedDevice()
{
    QTemporaryDir card;
    const std::uint64_t device = *PosixFileSystem::DeviceOf(card.path());
    Status status;
    QVERIFY(PosixFileSystem().OpenDriveRoot({card.path() + '/', device}, status));
    QVERIFY(status.Ok());
    QVERIFY(!PosixFileSystem().OpenDriveRoot({card.path() + '/', device + 1}, status));
    QCOMPARE(status.Code(), ENODEV);
    QVERIFY(!PosixFileSystem().OpenDriveRoot({card.filePath("missing/"), device}, status));
    QCOMPARE(status.Code(), ENOENT);
}

void FileSystemTests::attributesNeedFat()
{
    QTemporaryDir card;
    struct statfs fileSystem { };
    QCOMPARE(::statfs(QFile::encodeName(card.path()).constData(), &fileSystem), 0);
    if (fileSystem.f_type == MSDOS_SUPER_MAGIC)
        QSKIP("the temporary folder is on FAT itself; the card test covers it");
    const auto root = OpenRoot(card.path());
    QVERIFY(root && root->MakeFolder("resource").Ok());
    Status status;
    const auto resource = root->OpenFolder("resource", status);
    QVERIFY(resource);
    QVERIFY(!resource->SetAttributes(0x16).Ok());
    QCOMPARE(PosixFileSystem::FatAttributes(card.filePath("resource")), std::nullopt);
}

// Each row runs one CardTests function in a child process with a mount namespace of its own.
void FileSystemTests::onCard_data()
{
    QTest::addColumn<QString>("function");
    QTest::newRow("full card") << "fullCard";
    QTest::newRow("write-protected card") << "writeProtectedCard";
    QTest::newRow("another file system inside the card") << "mountInsideTheCard";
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
    void fullCard()
    {
        Card card;
        if (const QString error = card.MountAny(); !error.isEmpty())
            QSKIP(qPrintable("cannot mount a card image: " + error));
        const auto root = OpenRoot(card.Root());
        QVERIFY(root);
        const Status status = root->CreateFile("font.ttf", Bytes(Payload(2 * kCardSize)));
        QCOMPARE(status.Code(), ENOSPC);
        QVERIFY(root->FreeSpace()->free < std::uint64_t(kCardSize));
        QVERIFY(root->DeleteFile("font.ttf").Ok());
    }

    void writeProtectedCard()
    {
        Card card;
        if (const QString error = card.MountAny(); !error.isEmpty())
            QSKIP(qPrintable("cannot mount a card image: " + error));
        QVERIFY(QDir(card.Root()).mkdir("resource") && testfiles::Write(card.Path("old.ttf"), "old font"));
        const QStringList before = Entries(card.Root());
        if (const QString error = card.WriteProtect(); !error.isEmpty())
            QFAIL(qPrintable(error));
        const auto root = OpenRoot(card.Root());
        QVERIFY(root);
        QCOMPARE(root->CreateFile("new.ttf", Bytes(Payload(1000))).Code(), EROFS);
        QCOMPARE(root->MakeFolder("fonts").Code(), EROFS);
        QCOMPARE(root->DeleteFile("old.ttf").Code(), EROFS);
        QCOMPARE(root->RemoveFolder("resource").Code(), EROFS);
        QCOMPARE(Entries(card.Root()), before);
        QCOMPARE(ReadAll(card.Path("old.ttf")), QByteArray("old font"));
    }

    // A folder of the card with something else mounted on it leads to another drive.
    void mountInsideTheCard()
    {
        Card card;
        if (const QString error = card.MountAny(); !error.isEmpty())
            QSKIP(qPrintable("cannot mount a card image: " + error));
        QVERIFY(QDir(card.Root()).mkdir("resource"));
        QVERIFY(cardtest::RunTool("mount", {"-t", "tmpfs", "none", card.Path("resource")}).ok);
        const auto root = OpenRoot(card.Root());
        QVERIFY(root);
        Status status;
        QVERIFY(!root->OpenFolder("resource", status));
        QCOMPARE(status.Code(), EXDEV);
        cardtest::RunTool("umount", {card.Path("resource")});
    }

    void fatAttributes()
    {
        Card card;
        if (const QString error = card.Mount("vfat"); !error.isEmpty())
            QSKIP(qPrintable("cannot mount a vfat image (dosfstools and the kernel's vfat are needed): " + error));
        {
            const auto root = OpenRoot(card.Root());
            QVERIFY(root && root->MakeFolder("resource").Ok());
            Status status;
            const auto resource = root->OpenFolder("resource", status);
            QVERIFY(resource);
            // Archive and read-only first, so that the later value is seen to replace the whole set.
            const std::uint32_t before =
                navak::kAttributeDirectory | navak::kAttributeArchive | navak::kAttributeReadOnly;
            QVERIFY(resource->SetAttributes(before).Ok());
            QCOMPARE(PosixFileSystem::FatAttributes(card.Path("resource")), std::optional<std::uint32_t>(before));
            QVERIFY(resource->SetAttributes(0x16).Ok() && resource->Flush().Ok());
        }  // the card cannot be taken out while its folders are held open
        if (const QString error = card.Reinsert(); !error.isEmpty())
            QFAIL(qPrintable(error));
        QCOMPARE(PosixFileSystem::FatAttributes(card.Path("resource")), std::optional<std::uint32_t>(0x16));
    }
};

int main(int argc, char** argv)
{
    return cardtest::Main<FileSystemTests, CardTests>(argc, argv);
}

#include "tst_files.moc"
