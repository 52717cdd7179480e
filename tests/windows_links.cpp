// Links for the Windows tests. Under Wine a host symbolic link on the drive's folder is what Wine
// shows as a reparse point, so the host's own ln makes it; Wine can start host programs directly.

#include "tests/links.h"

#include <QDir>

#include <functional>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace testfiles {

namespace {

using UnixFileName = char*(CDECL*)(LPCWSTR);

UnixFileName WineUnixFileName()
{
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    return kernel
        ? reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")))
        : nullptr;
}

QString UnixPath(UnixFileName convert, const QString& path)
{
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    char* unix = convert(native.c_str());
    if (!unix)
        return {};
    const QString result = QString::fromLocal8Bit(unix);
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

// Whether anything, a link that leads nowhere included, stands under the path.
bool Present(const QString& path)
{
    WIN32_FIND_DATAW found {};
    const HANDLE search = FindFirstFileW(QDir::toNativeSeparators(path).toStdWString().c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return true;
}

// Runs one of the host's own programs, which Wine starts directly, and waits until `done` says its
// work shows: Wine hands back a process that ends at once, whatever the program still does.
bool RunHost(const wchar_t* program, const QString& arguments, const std::function<bool()>& done)
{
    std::wstring command = (QString::fromWCharArray(program) + u' ' + arguments).toStdWString();
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    for (int tries = 0; tries < 500; ++tries) {
        if (done())
            return true;
        Sleep(20);
    }
    return false;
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

bool IsLink(const QString& path)
{
    const std::uint32_t attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool RemoveEntry(const QString& path)
{
    if (UnderWine()) {
        // Wine's own calls take a link for what it leads to, and miss one that leads nowhere; the
        // host's rm takes links themselves.
        const UnixFileName convert = WineUnixFileName();
        const QString unixPath = convert ? UnixPath(convert, path) : QString();
        return !unixPath.isEmpty()
            && RunHost(L"Z:\\bin\\rm", QStringLiteral("-rf \"%1\"").arg(unixPath), [&] { return !Present(path); });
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

bool MakeLink(const QString& target, const QString& link)
{
    if (UnderWine()) {
        const UnixFileName convert = WineUnixFileName();
        const QString unixTarget = convert ? UnixPath(convert, target) : QString();
        // The link's own folder exists; its name does not yet, so it is joined on afterwards.
        const QString unixFolder = convert ? UnixPath(convert, QFileInfo(link).absolutePath()) : QString();
        return !unixTarget.isEmpty() && !unixFolder.isEmpty()
            && RunHost(L"Z:\\bin\\ln",
                       QStringLiteral("-s \"%1\" \"%2/%3\"").arg(unixTarget, unixFolder, QFileInfo(link).fileName()),
                       [&] { return IsLink(link); });
    }
    const DWORD flags =
        (QFileInfo(target).isDir() ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    const std::wstring from = QDir::toNativeSeparators(link).toStdWString();
    const std::wstring to = QDir::toNativeSeparators(target).toStdWString();
    return CreateSymbolicLinkW(from.c_str(), to.c_str(), flags)
        && (GetFileAttributesW(from.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace testfiles
