// Links for the Windows tests. Under Wine a host symbolic link on a drive's folder is what Wine
// shows as a reparse point, so the host's own ln makes it and the host's rm takes it away: Wine's
// own calls make no link, and take a link for what it leads to.

#include "tests/links.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/windows_api.h"

namespace testfiles {

namespace {

using UnixFileName = char*(CDECL*)(LPCWSTR);

// The host's path of a Windows path. Only folders are converted: Wine would resolve a link.
QString UnixPath(const QString& folder)
{
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const auto convert = kernel
        ? reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")))
        : nullptr;
    char* unix = convert ? convert(QDir::toNativeSeparators(folder).toStdWString().c_str()) : nullptr;
    if (!unix)
        return {};
    const QString result = QString::fromLocal8Bit(unix);
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

// The host's path of an entry: its folder's, then its own name, so a link is named, not followed.
QString UnixEntryPath(const QString& path)
{
    const QFileInfo entry(path);
    const QString folder = UnixPath(entry.absolutePath());
    return folder.isEmpty() ? QString() : folder + u'/' + entry.fileName();
}

// Runs a command of the host's shell and tells whether it succeeded. Wine starts host programs
// directly but hands back a process that ends at once, so the shell leaves the command's status
// in a file, which is waited for.
bool RunHost(const QString& command)
{
    QTemporaryDir scratch;
    const QString status = scratch.filePath(QStringLiteral("status"));
    const QString unixStatus = UnixPath(scratch.path());
    if (unixStatus.isEmpty())
        return false;
    std::wstring line =
        QStringLiteral("Z:\\bin\\sh -c \"%1; echo $? >'%2/status.new' && mv '%2/status.new' '%2/status'\"")
            .arg(command, unixStatus)
            .toStdWString();
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!CreateProcessW(L"Z:\\bin\\sh", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    for (int tries = 0; tries < 1000 && !QFile::exists(status); ++tries)
        Sleep(10);
    QFile file(status);
    return file.open(QIODevice::ReadOnly) && file.readAll().trimmed() == "0";
}

}  // namespace

bool UnderWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

std::uint32_t Attributes(const QString& path)
{
    return GetFileAttributesW(QDir::toNativeSeparators(path).toStdWString().c_str());
}

std::uint64_t ClusterOf(const QString& root)
{
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    return GetDiskFreeSpaceW(QDir::toNativeSeparators(root).toStdWString().c_str(), &sectorsPerCluster, &bytesPerSector,
                             &freeClusters, &clusters)
        ? std::uint64_t(sectorsPerCluster) * bytesPerSector
        : 0;
}

std::uint64_t FreeOn(const QString& root)
{
    ULARGE_INTEGER available {};
    return GetDiskFreeSpaceExW(QDir::toNativeSeparators(root).toStdWString().c_str(), &available, nullptr, nullptr)
        ? available.QuadPart
        : 0;
}

bool IsLink(const QString& path)
{
    const std::uint32_t attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool RemoveEntry(const QString& path)
{
    if (UnderWine()) {
        const QString unixPath = UnixEntryPath(path);
        return !unixPath.isEmpty() && RunHost(QStringLiteral("rm -rf -- '%1'").arg(unixPath));
    }
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    const std::uint32_t attributes = Attributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return DeleteFileW(native.c_str());
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        for (const QString& name :
             QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            RemoveEntry(QDir(path).filePath(name));
    }
    return RemoveDirectoryW(native.c_str());
}

bool EmptyFolder(const QString& folder)
{
    if (UnderWine()) {
        // Wine lists no link that leads nowhere; the host's find sees every entry.
        const QString unixFolder = UnixPath(folder);
        return !unixFolder.isEmpty() && RunHost(QStringLiteral("find '%1' -mindepth 1 -delete").arg(unixFolder));
    }
    bool all = true;
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        all = RemoveEntry(QDir(folder).filePath(name)) && all;
    return all;
}

bool MakeLink(const QString& target, const QString& link)
{
    if (UnderWine()) {
        const QString unixTarget = UnixEntryPath(target), unixLink = UnixEntryPath(link);
        return !unixTarget.isEmpty() && !unixLink.isEmpty()
            && RunHost(QStringLiteral("ln -s -- '%1' '%2'").arg(unixTarget, unixLink));
    }
    const DWORD flags =
        (QFileInfo(target).isDir() ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    const std::wstring from = QDir::toNativeSeparators(link).toStdWString();
    const std::wstring to = QDir::toNativeSeparators(target).toStdWString();
    return CreateSymbolicLinkW(from.c_str(), to.c_str(), flags) && IsLink(link);
}

}  // namespace testfiles
