#pragma once
// The few operating-system services the window needs, behind interfaces of our own so that the
// real program gets the Linux (or Windows) implementations and the tests get fakes.
//
// The file calls keep the Windows semantics the handlers were written against: creating a
// folder fails when it exists, removing one fails when it is not empty, writing a file creates
// it or truncates it.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <span>

namespace navak {

// Folder attribute bits as a FAT card stores them.
inline constexpr std::uint32_t kAttributeReadOnly = 0x01;
inline constexpr std::uint32_t kAttributeHidden = 0x02;
inline constexpr std::uint32_t kAttributeSystem = 0x04;
inline constexpr std::uint32_t kAttributeDirectory = 0x10;
inline constexpr std::uint32_t kAttributeArchive = 0x20;

struct WriteResult {
    bool ok = true;
    QString reason;  // the system's own words, for the error box
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual bool DirectoryExists(const QString& path) = 0;
    virtual bool CreateDirectory(const QString& path) = 0;
    virtual bool RemoveDirectory(const QString& path) = 0;
    virtual bool DeleteFile(const QString& path) = 0;
    virtual bool FileExists(const QString& path) = 0;
    virtual bool SetFileAttributes(const QString& path, std::uint32_t attributes) = 0;
    // Replaces `path` with `data` so that the name never holds a partial file, and returns only
    // once the data and the folder entry are on the medium.
    virtual WriteResult WriteFileDurably(const QString& path, std::span<const std::byte> data) = 0;
    // Puts the folder's own entries (a folder made in it, say) on the medium.
    virtual bool FlushDirectory(const QString& path) = 0;
};

class DriveList {
public:
    virtual ~DriveList() = default;
    // Roots of the removable drives, each ending in a separator, in ascending order.
    virtual QStringList RemovableDriveRoots() = 0;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The plain box: the text, no icon, one OK button.
    virtual void ShowMessage(const QString& text) = 0;
    // Question icon, Yes and No; true only for Yes.
    virtual bool Confirm(const QString& text) = 0;
    // What an unhandled file error shows: the path and the system's reason.
    virtual void ShowError(const QString& text) = 0;
};

class Shell {
public:
    virtual ~Shell() = default;
    virtual bool Open(const QUrl& url) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime Now() = 0;  // local time
};

// What the window is given at construction.
struct Platform {
    FileSystem& files;
    DriveList& drives;
    Dialogs& dialogs;
    Shell& shell;
    Clock& clock;
};

}  // namespace navak
