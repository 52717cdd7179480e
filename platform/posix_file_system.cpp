#include "platform/posix_file_system.h"

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max, not the macros
#endif
#include <windows.h>
// windows.h turns these names into macros that would rename our own methods.
#undef CreateDirectory
#undef RemoveDirectory
#undef DeleteFile
#undef SetFileAttributes
#else
#include <QFile>
#include <QRandomGenerator>

#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>

namespace navak {

#ifndef Q_OS_WIN
// ---- Linux -----------------------------------------------------------------------------------

namespace {

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

bool StatOf(const QString& path, struct stat& status)
{
    return ::stat(Native(path).constData(), &status) == 0;
}

WriteResult Failure(int error)
{
    return {false, qt_error_string(error)};
}

// Closes on scope exit; for descriptors whose close has nothing left to report.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : FFd(fd)
    { }
    ~FileDescriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return FFd; }

private:
    int FFd;
};

int OpenRetrying(const char* path, int flags, mode_t mode = 0)
{
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// A name beside the final one, so that the rename stays on the same file system and is atomic.
// Opened with O_EXCL and mode 0644 so that the umask applies as it would for creat(); mkstemp
// would force 0600, and a later fchmod is refused by FAT mounts.
int CreateTemporaryBeside(const QByteArray& folder, const QByteArray& name, QByteArray& temporary)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray suffix(6, '\0');
        for (char& c : suffix)
            c = kAlphabet[QRandomGenerator::global()->bounded(int(sizeof kAlphabet) - 1)];
        temporary = folder + "/." + name + '.' + suffix;
        const int fd = OpenRetrying(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Returns 0 or the errno of the failing write.
int WriteAll(int fd, std::span<const std::byte> data)
{
    // A count above SSIZE_MAX is undefined for write(); Linux moves at most this much per call.
    constexpr std::size_t kLargestWrite = 0x7ffff000;
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), std::min(data.size(), kLargestWrite));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;  // never spin on a write that makes no progress
        data = data.subspan(std::size_t(written));
    }
    return 0;
}

// Writes, flushes and closes `fd`; returns 0 or the errno of the first step that failed.
int FillSyncAndClose(int fd, std::span<const std::byte> data)
{
    int error = WriteAll(fd, data);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    // Linux releases the descriptor even when close reports EINTR; any other error means the
    // data may not have made it.
    if (::close(fd) != 0 && errno != EINTR && error == 0)
        error = errno;
    return error;
}

// Makes the renamed entry itself durable. A few file systems cannot sync a folder on its own
// (EINVAL); for them the file's own fsync is all there is.
int SyncFolder(const QByteArray& folder)
{
    FileDescriptor fd(OpenRetrying(folder.constData(), O_RDONLY | O_DIRECTORY));
    if (fd.get() < 0)
        return errno;
    if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != ENOTSUP)
        return errno;
    return 0;
}

}  // namespace

bool PosixFileSystem::DirectoryExists(const QString& path)
{
    struct stat status { };
    return StatOf(path, status) && S_ISDIR(status.st_mode);
}

bool PosixFileSystem::CreateDirectory(const QString& path)
{
    return ::mkdir(Native(path).constData(), 0777) == 0;
}

bool PosixFileSystem::RemoveDirectory(const QString& path)
{
    return ::rmdir(Native(path).constData()) == 0;
}

bool PosixFileSystem::DeleteFile(const QString& path)
{
    return ::unlink(Native(path).constData()) == 0;
}

bool PosixFileSystem::FileExists(const QString& path)
{
    struct stat status { };
    return StatOf(path, status) && !S_ISDIR(status.st_mode);
}

bool PosixFileSystem::SetFileAttributes(const QString& path, std::uint32_t attributes)
{
    // O_NONBLOCK keeps a FIFO under that name from hanging the open.
    FileDescriptor fd(OpenRetrying(Native(path).constData(), O_RDONLY | O_NONBLOCK));
    if (fd.get() < 0)
        return false;
    std::uint32_t value = attributes;
    return ::ioctl(fd.get(), FAT_IOCTL_SET_ATTRIBUTES, &value) == 0;
}

bool PosixFileSystem::FlushDirectory(const QString& path)
{
    return SyncFolder(Native(path)) == 0;
}

std::optional<std::uint32_t> PosixFileSystem::FatAttributes(const QString& path)
{
    FileDescriptor fd(OpenRetrying(Native(path).constData(), O_RDONLY | O_NONBLOCK));
    if (fd.get() < 0)
        return std::nullopt;
    std::uint32_t value = 0;
    if (::ioctl(fd.get(), FAT_IOCTL_GET_ATTRIBUTES, &value) != 0)
        return std::nullopt;
    return value;
}

WriteResult PosixFileSystem::WriteFileDurably(const QString& path, std::span<const std::byte> data)
{
    const QByteArray target = Native(path);
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const QByteArray name = target.mid(slash + 1);

    QByteArray temporary;
    const int fd = CreateTemporaryBeside(folder, name, temporary);
    if (fd < 0)
        return Failure(errno);
    // Until the rename the final name still holds whatever it held before, so a failure up to
    // there only has to take the temporary file away again.
    int error = FillSyncAndClose(fd, data);
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return Failure(error);
    }
    // The new content is in place under its name now; what can still fail is the proof that the
    // folder entry reached the medium, and a user about to pull the card needs to hear of that.
    if (const int syncError = SyncFolder(folder))
        return Failure(syncError);
    return {};
}

#else
// ---- Windows ---------------------------------------------------------------------------------

namespace {

LPCWSTR Wide(const QString& path)
{
    return reinterpret_cast<LPCWSTR>(path.utf16());
}

WriteResult Failure(DWORD error)
{
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    const QString reason = QString::fromWCharArray(text ? text : L"").trimmed();
    LocalFree(text);
    return {false, reason};
}

}  // namespace

bool PosixFileSystem::DirectoryExists(const QString& path)
{
    const DWORD attributes = GetFileAttributesW(Wide(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool PosixFileSystem::CreateDirectory(const QString& path)
{
    return CreateDirectoryW(Wide(path), nullptr) != FALSE;
}

bool PosixFileSystem::RemoveDirectory(const QString& path)
{
    return RemoveDirectoryW(Wide(path)) != FALSE;
}

bool PosixFileSystem::DeleteFile(const QString& path)
{
    return DeleteFileW(Wide(path)) != FALSE;
}

bool PosixFileSystem::FileExists(const QString& path)
{
    const DWORD attributes = GetFileAttributesW(Wide(path));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool PosixFileSystem::SetFileAttributes(const QString& path, std::uint32_t attributes)
{
    return SetFileAttributesW(Wide(path), attributes) != FALSE;
}

// MOVEFILE_WRITE_THROUGH has already put each renamed entry on the medium.
bool PosixFileSystem::FlushDirectory(const QString&)
{
    return true;
}

std::optional<std::uint32_t> PosixFileSystem::FatAttributes(const QString& path)
{
    const DWORD attributes = GetFileAttributesW(Wide(path));
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return std::nullopt;
    return attributes;
}

WriteResult PosixFileSystem::WriteFileDurably(const QString& path, std::span<const std::byte> data)
{
    const qsizetype separator = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    const QString folder = separator < 0 ? QStringLiteral(".") : path.left(separator + 1);
    wchar_t temporary[MAX_PATH + 1] = {};
    if (!GetTempFileNameW(Wide(folder), L"nvk", 0, temporary))
        return Failure(GetLastError());
    const auto abandon = [&](DWORD error) {
        DeleteFileW(temporary);
        return Failure(error);
    };
    HANDLE file = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return abandon(GetLastError());
    while (!data.empty()) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<std::size_t>(data.size(), 1u << 30));
        const BOOL ok = WriteFile(file, data.data(), chunk, &written, nullptr);
        if (!ok || written == 0) {
            const DWORD error = ok ? DWORD(ERROR_WRITE_FAULT) : GetLastError();
            CloseHandle(file);
            return abandon(error);
        }
        data = data.subspan(written);
    }
    if (!FlushFileBuffers(file)) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        return abandon(error);
    }
    CloseHandle(file);
    if (!MoveFileExW(temporary, Wide(path), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return abandon(GetLastError());
    return {};
}

#endif

}  // namespace navak
