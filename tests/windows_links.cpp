// Links for the Windows tests. Under Wine a host symbolic link on the drive's folder is what Wine
// shows as a reparse point, so the host's own ln makes it; Wine can start host programs directly.

#include "tests/links.h"

#include <QDir>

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

bool RunHostLn(const QString& target, const QString& link)
{
    std::wstring command = QStringLiteral("Z:\\bin\\ln -s \"%1\" \"%2\"").arg(target, link).toStdWString();
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!CreateProcessW(L"Z:\\bin\\ln", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code == 0;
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

bool MakeLink(const QString& target, const QString& link)
{
    if (UnderWine()) {
        const UnixFileName convert = WineUnixFileName();
        const QString unixTarget = convert ? UnixPath(convert, target) : QString();
        // The link's own folder exists; its name does not yet, so it is joined on afterwards.
        const QString unixFolder = convert ? UnixPath(convert, QFileInfo(link).absolutePath()) : QString();
        return !unixTarget.isEmpty() && !unixFolder.isEmpty()
            && RunHostLn(unixTarget, unixFolder + u'/' + QFileInfo(link).fileName());
    }
    const DWORD flags =
        (QFileInfo(target).isDir() ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    const std::wstring from = QDir::toNativeSeparators(link).toStdWString();
    const std::wstring to = QDir::toNativeSeparators(target).toStdWString();
    return CreateSymbolicLinkW(from.c_str(), to.c_str(), flags)
        && (GetFileAttributesW(from.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace testfiles
