#include "platform/posix_file_system.h"

#include <QFile>

#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace navak {

namespace {

QByteArray Native(const QString& name)
{
    return QFile::encodeName(name);
}

Status Failure(int error)
{
    return Status::Failure(error, qt_error_string(error));
}
Status LastFailure()
{
    return Failure(errno);
}

// A name given to a folder must be one entry of it: "..", "." or a separator would reach elsewhere.
bool IsPlainName(const QByteArray& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

template <typename Call> auto Retrying(Call call)
{
    decltype(call()) result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1)
        : FFd(fd)
    { }
    ~Descriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return FFd; }
    int Release() { return std::exchange(FFd, -1); }
    // Closes now and reports it: for a written file, close is where some file systems say the
    // data did not make it.
    int Close()
    {
        const int result = ::close(std::exchange(FFd, -1));
        // Linux releases the descriptor even when close reports EINTR.
        return result != 0 && errno != EINTR ? errno : 0;
    }

private:
    int FFd;
};

int WriteAll(int fd, std::span<const std::byte> data)
{
    // A count above SSIZE_MAX is undefined for write(); Linux moves at most this much per call.
    constexpr std::size_t kLargestWrite = 0x7ffff000;
    while (!data.empty()) {
        const ssize_t written =
            Retrying([&] { return ::write(fd, data.data(), std::min(data.size(), kLargestWrite)); });
        if (written < 0)
            return errno;
        if (written == 0)
            return EIO;  // never spin on a write that makes no progress
        data = data.subspan(std::size_t(written));
    }
    return 0;
}

class PosixFolder : public Folder {
public:
    PosixFolder(int fd, dev_t device)
        : FFd(fd)
        , FDevice(device)
    { }

    EntryKind KindOf(const QString& name) override
    {
        struct stat status { };
        const QByteArray native = Native(name);
        if (!IsPlainName(native) || ::fstatat(FFd.Get(), native.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return EntryKind::Missing;
        if (S_ISDIR(status.st_mode))
            return EntryKind::Folder;
        return S_ISREG(status.st_mode) ? EntryKind::File : EntryKind::Other;
    }

    QStringList Names() override
    {
        QStringList names;
        const int fd = ::openat(FFd.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* folder = fd < 0 ? nullptr : ::fdopendir(fd);
        if (!folder) {
            if (fd >= 0)
                ::close(fd);
            return names;
        }
        while (const dirent* entry = ::readdir(folder)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.append(QFile::decodeName(entry->d_name));
        }
        ::closedir(folder);
        names.sort();
        return names;
    }

    Status MakeFolder(const QString& name) override
    {
        const QByteArray native = Native(name);
        if (!IsPlainName(native))
            return Failure(EINVAL);
        return ::mkdirat(FFd.Get(), native.constData(), 0777) == 0 ? Status() : LastFailure();
    }

    std::unique_ptr<Folder> OpenFolder(const QString& name, Status& status) override
    {
        const QByteArray native = Native(name);
        if (!IsPlainName(native)) {
            status = Failure(EINVAL);
            return nullptr;
        }
        // O_NOFOLLOW refuses a link with ELOOP; O_DIRECTORY refuses anything but a folder.
        Descriptor fd(Retrying(
            [&] { return ::openat(FFd.Get(), native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }));
        return Adopt(fd, status);
    }

    Status RemoveFolder(const QString& name) override
    {
        const QByteArray native = Native(name);
        if (!IsPlainName(native))
            return Failure(EINVAL);
        return ::unlinkat(FFd.Get(), native.constData(), AT_REMOVEDIR) == 0 ? Status() : LastFailure();
    }

    Status DeleteFile(const QString& name) override
    {
        const QByteArray native = Native(name);
        if (!IsPlainName(native))
            return Failure(EINVAL);
        return ::unlinkat(FFd.Get(), native.constData(), 0) == 0 ? Status() : LastFailure();
    }

    Status CreateFile(const QString& name, std::span<const std::byte> data) override
    {
        const QByteArray native = Native(name);
        if (!IsPlainName(native))
            return Failure(EINVAL);
        // O_EXCL never opens what is there already, a link included. Mode 0644 lets the umask apply
        // as creat() would; a later fchmod is refused by FAT mounts.
        Descriptor fd(Retrying([&] {
            return ::openat(FFd.Get(), native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        }));
        if (fd.Get() < 0)
            return LastFailure();
        const Status entry = Flush();
        int error = entry.Ok() ? WriteAll(fd.Get(), data) : entry.Code();
        if (error == 0 && ::fsync(fd.Get()) != 0)
            error = errno;
        if (const int closeError = fd.Close(); error == 0)
            error = closeError;
        return error == 0 ? Status() : Failure(error);
    }

    Status VerifyFile(const QString& name, std::span<const std::byte> data) override
    {
        const QByteArray native = Native(name);
        if (!IsPlainName(native))
            return Failure(EINVAL);
        Descriptor fd(
            Retrying([&] { return ::openat(FFd.Get(), native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC); }));
        if (fd.Get() < 0)
            return LastFailure();
        // The written pages are clean after the fsync, so dropping them makes the reads below come
        // from the card itself.
        ::posix_fadvise(fd.Get(), 0, 0, POSIX_FADV_DONTNEED);
        std::byte buffer[64 * 1024];
        std::size_t offset = 0;
        for (;;) {
            const ssize_t got = Retrying([&] { return ::read(fd.Get(), buffer, sizeof buffer); });
            if (got < 0)
                return LastFailure();
            if (got == 0)
                break;
            const std::size_t count = std::size_t(got);
            if (offset + count > data.size() || std::memcmp(buffer, data.data() + offset, count) != 0)
                return Failure(EIO);
            offset += count;
        }
        return offset == data.size() ? Status() : Failure(EIO);
    }

    Status Rename(const QString& from, const QString& to) override
    {
        const QByteArray source = Native(from), target = Native(to);
        if (!IsPlainName(source) || !IsPlainName(target))
            return Failure(EINVAL);
        return ::renameat(FFd.Get(), source.constData(), FFd.Get(), target.constData()) == 0 ? Status() : LastFailure();
    }

    Status SetAttributes(std::uint32_t attributes) override
    {
        std::uint32_t value = attributes;
        return ::ioctl(FFd.Get(), FAT_IOCTL_SET_ATTRIBUTES, &value) == 0 ? Status() : LastFailure();
    }

    Status Flush() override
    {
        // A few file systems cannot sync a folder on its own (EINVAL); for them each file's own
        // fsync is all there is.
        if (::fsync(FFd.Get()) != 0 && errno != EINVAL && errno != ENOTSUP)
            return LastFailure();
        return {};
    }

    Status FlushFileSystem() override { return ::syncfs(FFd.Get()) == 0 ? Status() : LastFailure(); }

    Status TakesWrites() override
    {
        // Linux's FAT driver turns a file system it finds damaged read-only (errors=remount-ro),
        // and from then on syncfs succeeds without writing anything.
        struct statvfs status { };
        if (::fstatvfs(FFd.Get(), &status) != 0)
            return {};  // the system does not say; the writes themselves report
        return (status.f_flag & ST_RDONLY) ? Failure(EROFS) : Status();
    }

    std::uint64_t SpaceTakenBy(const QString& name) override
    {
        struct stat status { };
        const QByteArray native = Native(name);
        const bool found =
            IsPlainName(native) && ::fstatat(FFd.Get(), native.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0;
        return found && S_ISREG(status.st_mode) ? std::uint64_t(status.st_blocks) * 512 : 0;
    }

    std::optional<Space> FreeSpace() override
    {
        struct statvfs status { };
        if (::fstatvfs(FFd.Get(), &status) != 0)
            return std::nullopt;
        const std::uint64_t unit = status.f_frsize ? status.f_frsize : status.f_bsize;
        return Space {std::uint64_t(status.f_bavail) * unit, std::max<std::uint64_t>(status.f_bsize, 1)};
    }

    // Takes over an opened folder if it lies on this folder's file system.
    std::unique_ptr<Folder> Adopt(Descriptor& fd, Status& status)
    {
        struct stat info { };
        if (fd.Get() < 0)
            status = LastFailure();
        else if (::fstat(fd.Get(), &info) != 0)
            status = LastFailure();
        else if (info.st_dev != FDevice)
            status = Failure(EXDEV);  // something mounted over the name: another drive
        else
            return std::make_unique<PosixFolder>(fd.Release(), FDevice);
        return nullptr;
    }

private:
    Descriptor FFd;
    dev_t FDevice;
};

}  // namespace

std::unique_ptr<Folder> PosixFileSystem::OpenDriveRoot(const Drive& drive, Status& status)
{
    // The root is a mount point the system listed, so any link on the way to it is the system's own;
    // what counts is the device found at the end.
    Descriptor fd(Retrying([&] { return ::open(Native(drive.root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    struct stat info { };
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0) {
        status = LastFailure();
        return nullptr;
    }
    // A card taken out leaves its mount point behind as a folder of the computer's own disk; its
    // device tells the two apart. A drive listed without one (the lists here always have it) is
    // taken to be what is mounted now, as on Windows.
    if (drive.device != 0 && info.st_dev != dev_t(drive.device)) {
        status = Failure(ENODEV);
        return nullptr;
    }
    status = {};
    return std::make_unique<PosixFolder>(fd.Release(), info.st_dev);
}

std::optional<std::uint64_t> PosixFileSystem::DeviceOf(const QString& path)
{
    struct stat info { };
    if (::stat(Native(path).constData(), &info) != 0)
        return std::nullopt;
    return std::uint64_t(info.st_dev);
}

std::optional<std::uint32_t> PosixFileSystem::FatAttributes(const QString& path)
{
    // O_NONBLOCK keeps a FIFO under that name from hanging the open.
    Descriptor fd(Retrying([&] { return ::open(Native(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }));
    std::uint32_t value = 0;
    if (fd.Get() < 0 || ::ioctl(fd.Get(), FAT_IOCTL_GET_ATTRIBUTES, &value) != 0)
        return std::nullopt;
    return value;
}

}  // namespace navak
