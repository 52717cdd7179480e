#pragma once
// Folders and files on a removable drive, reached only through folders held open. Every name
// given to a Folder is one path element inside it: no call follows a symbolic link, climbs out
// with "..", or crosses onto another file system, so whatever a card holds, and whatever the
// user typed, nothing outside the drive is read, written or deleted.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace navak {

// Folder attribute bits as a FAT card stores them.
inline constexpr std::uint32_t kAttributeReadOnly = 0x01;
inline constexpr std::uint32_t kAttributeHidden = 0x02;
inline constexpr std::uint32_t kAttributeSystem = 0x04;
inline constexpr std::uint32_t kAttributeDirectory = 0x10;
inline constexpr std::uint32_t kAttributeArchive = 0x20;

// The outcome of one call: the system's error number and its own words, or success.
class [[nodiscard]] Status {
public:
    Status() = default;
    static Status Failure(int code, QString reason) { return Status(code, std::move(reason)); }

    bool Ok() const { return FCode == 0; }
    int Code() const { return FCode; }
    const QString& Reason() const { return FReason; }

private:
    Status(int code, QString reason)
        : FCode(code)
        , FReason(std::move(reason))
    { }
    int FCode = 0;
    QString FReason;
};

enum class EntryKind {
    Missing,
    Folder,
    File,
    Other,  // a symbolic link, FIFO, device or socket: never ours to follow or open
};

class Folder {
public:
    virtual ~Folder() = default;

    virtual EntryKind KindOf(const QString& name) = 0;
    // Names of the entries, hidden ones included.
    virtual QStringList Names() = 0;
    // Fails when anything, a link included, already stands under the name.
    virtual Status MakeFolder(const QString& name) = 0;
    // Only a real folder on the same file system; a link or anything else is refused.
    virtual std::unique_ptr<Folder> OpenFolder(const QString& name, Status& status) = 0;
    // Removes an empty folder; a link or file under the name is left alone and reported.
    virtual Status RemoveFolder(const QString& name) = 0;
    // Removes a file or a link itself (never what it points at); a folder is left alone.
    virtual Status DeleteFile(const QString& name) = 0;
    // Makes a new file, which must not exist yet, puts its entry on the medium, then writes all of
    // `data` and flushes it. The entry goes first because on FAT a long name's slots may lie in
    // another sector than the short entry that the file's own flush writes: a name cut in half is
    // left behind as an 8.3 name that nothing of ours recognises.
    virtual Status CreateFile(const QString& name, std::span<const std::byte> data) = 0;
    // Reads the file back from the medium rather than from the cache and compares it with `data`.
    // A difference fails with EIO.
    virtual Status VerifyFile(const QString& name, std::span<const std::byte> data) = 0;
    // Atomically puts `from` in the place of `to`, replacing a file or link there.
    virtual Status Rename(const QString& from, const QString& to) = 0;
    // Replaces the folder's own attribute set (a FAT notion; elsewhere the call fails).
    virtual Status SetAttributes(std::uint32_t attributes) = 0;
    // Puts the folder's entries on the medium.
    virtual Status Flush() = 0;
    // Puts everything that waits for the folder's file system on the medium. A folder's own flush
    // is not enough on FAT: a renamed file's entry gets its first cluster and size only when the
    // file itself is written back, and the free-cluster count only with the volume's records, so
    // until then a new name holds an empty file, however often its folder is flushed.
    virtual Status FlushFileSystem() = 0;
    // Fails (EROFS) where the system no longer writes to the folder's file system: one it found
    // errors on and turned read-only. Succeeds where the system does not say.
    virtual Status TakesWrites() { return {}; }
    // Room left for files, and the unit in which files take it.
    struct Space {
        std::uint64_t free = 0;
        std::uint64_t cluster = 1;
    };
    virtual std::optional<Space> FreeSpace() = 0;
    // The room a file takes on the medium, which replacing it gives back; 0 where the system does
    // not say, so that nothing is counted on that the card may not have.
    virtual std::uint64_t SpaceTakenBy(const QString& name)
    {
        (void)name;
        return 0;
    }
};

// A removable drive as the system lists it: the root the user picks, and the identity of the
// file system mounted there (its device number on Linux, its volume serial on Windows).
struct Drive {
    QString root;  // ends in a separator, so "resource" can be appended to it
    // 0 where the system could not tell it when listing (a Windows reader whose card came later, a
    // volume that gives no serial): the file system found at the root when the work starts is then
    // the card, and only a change during the work is refused.
    std::uint64_t device = 0;
    // What tells two cards apart when their roots do not (label, size, maker); may be empty.
    QString description = {};
    // The system's name for the file system, through which it is mounted and unmounted; empty
    // where the system mounts nothing on our behalf.
    QString volume = {};
    // A card that nobody has mounted is listed under its device's name and mounted only once the
    // user acts on it.
    bool mounted = true;
    friend bool operator==(const Drive&, const Drive&) = default;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Opens the drive's root, only if the file system there is still the one listed.
    virtual std::unique_ptr<Folder> OpenDriveRoot(const Drive& drive, Status& status) = 0;
};

class DriveList {
public:
    virtual ~DriveList() = default;
    // The removable drives present now, in ascending order of root. Looking changes nothing.
    virtual QList<Drive> RemovableDrives() = 0;
    // Mounts a listed drive that is not mounted; the drive as mounted, or nothing. Where the system
    // was asked and said no, `status` holds its reason; it stays Ok where there was nothing to mount.
    virtual std::optional<Drive> Mount(const Drive& drive, Status& status)
    {
        (void)drive;
        (void)status;
        return std::nullopt;
    }
    // Unmounts a drive that Mount mounted, once nothing of ours holds it open. Failures carry EBUSY
    // (a program holds the card), EACCES (the user may not), ENODEV (the card is gone or unmounted
    // already), ENOTCONN (the service that mounts cards does not answer) or EIO (anything else).
    virtual Status Unmount(const Drive& drive)
    {
        (void)drive;
        return {};
    }
};

}  // namespace navak
