#pragma once
// The table both systems' folder tests run: one call of a Folder on a name in the card's root, the
// error it answers (each system's own number) and what stands under the name afterwards. The
// fixture each test builds: folder/ (empty), full/inner.txt, file.txt, source.tmp, link -> a folder
// beside the card holding keep.txt, filelink -> that keep.txt, and on POSIX a FIFO, fifo.

#include "platform/file_system.h"

#include <QByteArray>
#include <QString>
#include <QtTest>

#include <functional>
#include <map>
#include <span>

#ifdef Q_OS_WIN
#include <cerrno>
#endif

namespace foldercalls {

inline constexpr int kNotHere = -2;  // a row the other system alone can show

// winerror.h's numbers, which a test outside platform/ spells itself.
enum : int {
    kWinFileNotFound = 2,
    kWinAccessDenied = 5,
    kWinFileExists = 80,
    kWinInvalidName = 123,
    kWinDirNotEmpty = 145,
    kWinAlreadyExists = 183,
    kWinDirectory = 267,
};

inline void AddRows()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("afterwards");
    const auto row = [](const char* title, const char* call, const char* target, int posix, int windows,
                        const char* afterwards) {
#ifdef Q_OS_WIN
        const int error = windows;
        Q_UNUSED(posix)
#else
        const int error = posix;
        Q_UNUSED(windows)
#endif
        if (error != kNotHere)
            QTest::newRow(title) << QString(call) << QString(target) << error << QString(afterwards);
    };
    row("make a folder", "MakeFolder", "new", 0, 0, "folder");
    row("make fails where a folder is", "MakeFolder", "folder", EEXIST, kWinAlreadyExists, "folder");
    row("make fails where a link is", "MakeFolder", "link", EEXIST, kWinAlreadyExists, "link");
    row("make refuses a name that climbs out", "MakeFolder", "../escaped", EINVAL, kWinInvalidName, "nothing");
    row("make refuses a backslash", "MakeFolder", "..\\escaped", kNotHere, kWinInvalidName, "nothing");
    row("make refuses a drive", "MakeFolder", "C:escaped", kNotHere, kWinInvalidName, "nothing");
    row("open a folder", "OpenFolder", "folder", 0, 0, "folder");
    row("open refuses a link to a folder", "OpenFolder", "link", ENOTDIR, kWinDirectory, "link");
    row("open refuses a file", "OpenFolder", "file.txt", ENOTDIR, kWinDirectory, "file");
    row("open refuses the parent", "OpenFolder", "..", EINVAL, kWinInvalidName, "folder");
    row("remove an empty folder", "RemoveFolder", "folder", 0, 0, "nothing");
    row("remove fails on a full folder", "RemoveFolder", "full", ENOTEMPTY, kWinDirNotEmpty, "folder");
    row("remove leaves a link to a folder", "RemoveFolder", "link", ENOTDIR, kWinDirectory, "link");
    row("remove fails on a file", "RemoveFolder", "file.txt", ENOTDIR, kWinDirectory, "file");
    row("delete a file", "DeleteFile", "file.txt", 0, 0, "nothing");
    row("delete takes a link, not its file", "DeleteFile", "filelink", 0, 0, "nothing");
    row("delete takes a FIFO", "DeleteFile", "fifo", 0, kNotHere, "nothing");
    row("delete fails on a folder", "DeleteFile", "folder", EISDIR, kWinAccessDenied, "folder");
    row("delete fails where nothing is", "DeleteFile", "missing", ENOENT, kWinFileNotFound, "nothing");
    row("create a new file", "CreateFile", "new.ttf", 0, 0, "file");
    row("create never opens a file there", "CreateFile", "file.txt", EEXIST, kWinFileExists, "file");
    row("create never follows a link", "CreateFile", "filelink", EEXIST, kWinFileExists, "link");
    row("create never opens a FIFO", "CreateFile", "fifo", EEXIST, kNotHere, "other");
    row("rename replaces a file", "Rename", "file.txt", 0, 0, "file");
    row("rename replaces a link itself", "Rename", "filelink", 0, 0, "file");
    row("rename fails onto a folder", "Rename", "folder", EISDIR, kWinAccessDenied, "folder");
    row("rename refuses a name that climbs out", "Rename", "../escaped", EINVAL, kWinInvalidName, "nothing");
    row("read-back refuses a name that climbs out", "VerifyFile", "../escaped", EINVAL, kWinInvalidName, "nothing");
    row("read-back refuses a backslash", "VerifyFile", "..\\escaped", kNotHere, kWinInvalidName, "nothing");
}

// Makes the row's call on the card's root; "source.tmp" is what Rename puts in the name's place.
inline navak::Status Call(navak::Folder& root, const QString& call, const QString& name,
                          std::span<const std::byte> data)
{
    const std::map<QString, std::function<navak::Status()>> calls {
        {"MakeFolder", [&] { return root.MakeFolder(name); }},
        {"OpenFolder",
         [&] {
             navak::Status status;
             const auto opened = root.OpenFolder(name, status);
             return opened || !status.Ok() ? status : navak::Status::Failure(-1, "opened nothing");
         }},
        {"RemoveFolder", [&] { return root.RemoveFolder(name); }},
        {"DeleteFile", [&] { return root.DeleteFile(name); }},
        {"CreateFile", [&] { return root.CreateFile(name, data); }},
        {"Rename", [&] { return root.Rename(QStringLiteral("source.tmp"), name); }},
        {"VerifyFile", [&] { return root.VerifyFile(name, data); }},
    };
    return calls.at(call)();
}

}  // namespace foldercalls
