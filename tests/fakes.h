#pragma once
// Stand-ins for the operating system in tests: they record what the window asked for and answer
// from a script. A temporary folder serves as the card; RecordingFileSystem works on it for real.

#include "platform/native.h"
#include "platform/platform.h"

#include <QDir>
#include <QDirIterator>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace navak {

class FakeDialogs : public Dialogs {
public:
    enum class Kind { Message, Confirm, Error };
    struct Shown {
        Kind kind;
        QString text;
        friend bool operator==(const Shown&, const Shown&) = default;
    };

    QList<Shown> shown;  // every box, in order
    QList<bool> answers;  // Confirm's answers, taken from the front
    std::function<void(const Shown&)> onShow;  // runs while the "box" is open, to look at the window

    void ShowMessage(const QString& text) override { Show(Kind::Message, text); }
    bool Confirm(const QString& text) override
    {
        Show(Kind::Confirm, text);
        // A box closed without an answer counts as No, and so does a question the test did not expect.
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    void ShowError(const QString& text) override { Show(Kind::Error, text); }

    QStringList Texts(Kind kind) const
    {
        QStringList texts;
        for (const Shown& box : shown)
            if (box.kind == kind)
                texts.append(box.text);
        return texts;
    }

private:
    void Show(Kind kind, const QString& text)
    {
        shown.append({kind, text});
        if (onShow)
            onShow(shown.constLast());
    }
};

class FakeDriveList : public DriveList {
public:
    QList<Drive> drives;
    int calls = 0;  // how often the list was asked for

    QList<Drive> RemovableDrives() override
    {
        ++calls;
        return drives;
    }
    // An unmounted drive's root names the folder that mounting it makes its root.
    std::optional<Drive> Mount(const Drive& drive, Status& status) override
    {
        mounts.append(drive.root);
        status = mountAnswer;
        if (drive.mounted || !mountable || !mountAnswer.Ok())
            return std::nullopt;
        Drive mounted = FolderAsDrive(drive.root);
        mounted.volume = drive.volume;
        return mounted;
    }
    Status Unmount(const Drive& drive) override
    {
        unmounts.append(drive.root);
        if (onUnmount)
            onUnmount();
        return unmountAnswer;
    }
    std::function<void()> onUnmount;  // runs on the caller's thread, before the answer
    bool mountable = true;
    Status mountAnswer;  // a refusal here is the system's answer to Mount
    Status unmountAnswer;
    QStringList mounts, unmounts;
    // A folder of this machine standing in for a card nobody has mounted.
    static Drive Unmounted(const QString& folder)
    {
        Drive drive = FolderAsDrive(folder);
        drive.mounted = false;
        drive.volume = QStringLiteral("/volume") + folder;
        return drive;
    }
    // A folder of this machine standing in for a card: listed under its own path, in the system's
    // own spelling with a separator at the end, and the identity of its file system.
    static Drive FolderAsDrive(const QString& folder)
    {
        const QString root = QDir::toNativeSeparators(folder);
        return {root.endsWith(QDir::separator()) ? root : root + QDir::separator(),
                NativeFileSystem::DeviceOf(folder).value_or(0)};
    }
};

class FakeShell : public Shell {
public:
    QList<QUrl> opened;
    bool result = true;

    bool Open(const QUrl& url) override
    {
        opened.append(url);
        return result;
    }
};

class FakeClock : public Clock {
public:
    FakeClock() = default;
    explicit FakeClock(QList<QDateTime> script)
        : times(std::move(script))
    { }

    QList<QDateTime> times;  // returned in turn; the last one repeats
    int calls = 0;

    QDateTime Now() override
    {
        if (times.isEmpty())
            return {};
        return times.at(std::min<qsizetype>(calls++, times.size() - 1));
    }
};

// Each system's own number for what a card answers, and its words as the program reads them (Qt
// reads a Windows number through FormatMessage, as the Windows layer does).
struct SystemError {
#ifdef Q_OS_WIN
    // winerror.h's numbers, which a test outside platform/ spells itself.
    static constexpr int kCardFull = 112;  // ERROR_DISK_FULL
    static constexpr int kWriteProtected = 19;  // ERROR_WRITE_PROTECT
    static constexpr int kAccessDenied = 5;  // ERROR_ACCESS_DENIED
    static constexpr int kFolderNotAFile = 5;  // DeleteFileW on a folder
#else
    static constexpr int kCardFull = ENOSPC;
    static constexpr int kWriteProtected = EROFS;
    static constexpr int kAccessDenied = EACCES;
    static constexpr int kFolderNotAFile = EISDIR;
#endif
    static Status Of(int code)
    {
        return Status::Failure(code, qt_error_string(code));
    }
};

// The real file system, with a record of every call made on a folder and failures to order. The
// record reads "<call> <path on the card>", e.g. "CreateFile resource/fonts/.Sans-Serif_Latin-Bold.ttf.Ab12Cd".
class RecordingFileSystem : public NativeFileSystem {
public:
    QStringList log;
    // Asked before each call with its record line; a failure it returns is reported instead and
    // the call is not made, as a full or broken card would answer.
    std::function<std::optional<Status>(const QString& call)> fail;
    // What the card says it has free, in place of what it has.
    std::optional<Folder::Space> space;
    // A card of `bytes`, counted in `cluster`s, at the folder `root`: it has free what its files and
    // folders leave, and a file that does not fit is refused as a full card refuses it.
    struct Capacity {
        QString root;
        std::uint64_t bytes = 0;
        std::uint64_t cluster = 512;

        std::uint64_t Used() const
        {
            std::uint64_t used = 0;
            QDirIterator entries(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                 QDirIterator::Subdirectories);
            while (entries.hasNext()) {
                const QFileInfo entry = entries.nextFileInfo();
                used += entry.isDir() ? cluster : Taking(std::uint64_t(entry.size()));
            }
            return used;
        }
        std::uint64_t Taking(std::uint64_t size) const { return (size + cluster - 1) / cluster * cluster; }
        bool Fits(std::uint64_t size) const { return Used() + Taking(size) <= bytes; }
    };
    std::optional<Capacity> capacity;

    std::unique_ptr<Folder> OpenDriveRoot(const Drive& drive, Status& status) override
    {
        log.append(QStringLiteral("OpenDriveRoot ") + drive.root);
        std::unique_ptr<Folder> root = NativeFileSystem::OpenDriveRoot(drive, status);
        return root ? std::make_unique<RecordingFolder>(*this, std::move(root), QString()) : nullptr;
    }

    // The record lines of one kind of call, without the call's name.
    QStringList Calls(const QString& call) const
    {
        QStringList paths;
        for (const QString& line : log)
            if (line.startsWith(call + u' '))
                paths.append(line.mid(call.size() + 1));
        return paths;
    }

private:
    class RecordingFolder : public Folder {
    public:
        RecordingFolder(RecordingFileSystem& owner, std::unique_ptr<Folder> inner, QString path)
            : FOwner(owner)
            , FInner(std::move(inner))
            , FPath(std::move(path))
        { }
        EntryKind KindOf(const QString& name) override { return FInner->KindOf(name); }
        QStringList Names() override { return FInner->Names(); }
        Status MakeFolder(const QString& name) override
        {
            return Call("MakeFolder", name, [&] { return FInner->MakeFolder(name); });
        }
        std::unique_ptr<Folder> OpenFolder(const QString& name, Status& status) override
        {
            std::unique_ptr<Folder> inner;
            status = Call("OpenFolder", name, [&] {
                Status opened;
                inner = FInner->OpenFolder(name, opened);
                return opened;
            });
            return inner ? std::make_unique<RecordingFolder>(FOwner, std::move(inner), Join(name)) : nullptr;
        }
        Status RemoveFolder(const QString& name) override
        {
            return Call("RemoveFolder", name, [&] { return FInner->RemoveFolder(name); });
        }
        Status DeleteFile(const QString& name) override
        {
            return Call("DeleteFile", name, [&] { return FInner->DeleteFile(name); });
        }
        Status CreateFile(const QString& name, std::span<const std::byte> data) override
        {
            return Call("CreateFile", name, [&] {
                if (FOwner.capacity && !FOwner.capacity->Fits(data.size()))
                    return SystemError::Of(SystemError::kCardFull);
                return FInner->CreateFile(name, data);
            });
        }
        Status VerifyFile(const QString& name, std::span<const std::byte> data) override
        {
            return Call("VerifyFile", name, [&] { return FInner->VerifyFile(name, data); });
        }
        Status Rename(const QString& from, const QString& to) override
        {
            return Call("Rename", from + QStringLiteral(" -> ") + Join(to), [&] { return FInner->Rename(from, to); });
        }
        Status SetAttributes(std::uint32_t attributes) override
        {
            return Call("SetAttributes", QString(), [&] { return FInner->SetAttributes(attributes); });
        }
        Status Flush() override
        {
            return Call("Flush", QString(), [&] { return FInner->Flush(); });
        }
        Status FlushFileSystem() override
        {
            return Call("FlushFileSystem", QString(), [&] { return FInner->FlushFileSystem(); });
        }
        Status TakesWrites() override
        {
            return Call("TakesWrites", QString(), [&] { return FInner->TakesWrites(); });
        }
        std::optional<Space> FreeSpace() override
        {
            if (const std::optional<Capacity>& card = FOwner.capacity)
                return Space {card->bytes - std::min(card->Used(), card->bytes), card->cluster};
            return FOwner.space ? FOwner.space : FInner->FreeSpace();
        }
        std::uint64_t SpaceTakenBy(const QString& name) override { return FInner->SpaceTakenBy(name); }

    private:
        QString Join(const QString& name) const
        {
            if (name.isEmpty())
                return FPath.isEmpty() ? QStringLiteral(".") : FPath;
            return FPath.isEmpty() ? name : FPath + u'/' + name;
        }
        template <typename Run> Status Call(const char* call, const QString& name, Run run)
        {
            const QString line = (QString::fromLatin1(call) + u' ' + Join(name)).trimmed();
            FOwner.log.append(line);
            if (FOwner.fail) {
                if (std::optional<Status> failure = FOwner.fail(line))
                    return *failure;
            }
            return run();
        }

        RecordingFileSystem& FOwner;
        std::unique_ptr<Folder> FInner;
        QString FPath;
    };
};

}  // namespace navak
