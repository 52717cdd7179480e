#pragma once
// Stand-ins for the operating system in tests: they record what the window asked for and answer
// from a script. A temporary folder serves as the card; RecordingFileSystem works on it for real.

#include "platform/platform.h"
#include "platform/posix_file_system.h"

#include <QList>

#include <algorithm>
#include <functional>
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
    QStringList roots;
    int calls = 0;  // how often the list was asked for

    QStringList RemovableDriveRoots() override
    {
        ++calls;
        return roots;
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

// The real file system, with a record of what was asked of it and failures to order.
class RecordingFileSystem : public PosixFileSystem {
public:
    struct Write {
        QString path;
        qsizetype size;
        bool ok;
    };

    QStringList log;  // "CreateDirectory <path>", ... in call order
    QList<std::pair<QString, std::uint32_t>> attributeCalls;
    QList<Write> writes;

    // The next `count` writes fail with `reason` and touch nothing, as a full card's would.
    void FailNextWrites(int count, QString reason)
    {
        FFailuresLeft = count;
        FFailureReason = std::move(reason);
    }

    bool DirectoryExists(const QString& path) override
    {
        log.append(QStringLiteral("DirectoryExists ") + path);
        return PosixFileSystem::DirectoryExists(path);
    }
    bool CreateDirectory(const QString& path) override
    {
        log.append(QStringLiteral("CreateDirectory ") + path);
        return PosixFileSystem::CreateDirectory(path);
    }
    bool RemoveDirectory(const QString& path) override
    {
        log.append(QStringLiteral("RemoveDirectory ") + path);
        return PosixFileSystem::RemoveDirectory(path);
    }
    bool DeleteFile(const QString& path) override
    {
        log.append(QStringLiteral("DeleteFile ") + path);
        return PosixFileSystem::DeleteFile(path);
    }
    bool FileExists(const QString& path) override
    {
        log.append(QStringLiteral("FileExists ") + path);
        return PosixFileSystem::FileExists(path);
    }
    bool SetFileAttributes(const QString& path, std::uint32_t attributes) override
    {
        log.append(QStringLiteral("SetFileAttributes ") + path);
        attributeCalls.append({path, attributes});
        return PosixFileSystem::SetFileAttributes(path, attributes);
    }
    bool FlushDirectory(const QString& path) override
    {
        log.append(QStringLiteral("FlushDirectory ") + path);
        return PosixFileSystem::FlushDirectory(path);
    }
    WriteResult WriteFileDurably(const QString& path, std::span<const std::byte> data) override
    {
        log.append(QStringLiteral("WriteFileDurably ") + path);
        WriteResult result;
        if (FFailuresLeft > 0) {
            --FFailuresLeft;
            result = {false, FFailureReason};
        } else {
            result = PosixFileSystem::WriteFileDurably(path, data);
        }
        writes.append({path, qsizetype(data.size()), result.ok});
        return result;
    }

private:
    int FFailuresLeft = 0;
    QString FFailureReason;
};

}  // namespace navak
