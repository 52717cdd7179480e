#include "platform/windows_file_system.h"

#include "platform/windows_api.h"
// windows.h names its ANSI-or-wide variants by macros that would rename Folder's own methods here;
// the wide calls are spelt out wherever they are meant.
#undef CreateFile
#undef DeleteFile

#include <QDir>

#include <algorithm>
#include <cstring>

namespace navak {

namespace {

Status Failure(DWORD error)
{
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    const QString reason = QString::fromWCharArray(text ? text : L"").trimmed();
    LocalFree(text);
    return Status::Failure(int(error), reason);
}
Status LastFailure()
{
    return Failure(GetLastError());
}

bool IsPlainName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'\\') && !name.contains(u'/')
        && !name.contains(u':');
}

LPCWSTR Wide(const QString& path)
{
    return reinterpret_cast<LPCWSTR>(path.utf16());
}

// A folder held open without delete sharing, so it cannot be swapped for a junction while we work
// in it; names inside are reached by path from it, and reparse points are never followed.
class WindowsFolder : public Folder {
public:
    WindowsFolder(HANDLE handle, QString path, DWORD serial)
        : FHandle(handle)
        , FPath(std::move(path))
        , FSerial(serial)
    { }
    ~WindowsFolder() override { CloseHandle(FHandle); }

    EntryKind KindOf(const QString& name) override
    {
        if (!IsPlainName(name))
            return EntryKind::Missing;
        const DWORD attributes = GetFileAttributesW(Wide(Path(name)));
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return EntryKind::Missing;
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            return EntryKind::Other;
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder : EntryKind::File;
    }

    QStringList Names() override
    {
        QStringList names;
        WIN32_FIND_DATAW found {};
        HANDLE search = FindFirstFileW(Wide(Path(QStringLiteral("*"))), &found);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do {
            const QString name = QString::fromWCharArray(found.cFileName);
            if (name != u"." && name != u"..")
                names.append(name);
        } while (FindNextFileW(search, &found));
        FindClose(search);
        names.sort();
        return names;
    }

    Status MakeFolder(const QString& name) override
    {
        if (!IsPlainName(name))
            return Failure(ERROR_INVALID_NAME);
        return CreateDirectoryW(Wide(Path(name)), nullptr) ? Status() : LastFailure();
    }

    std::unique_ptr<Folder> OpenFolder(const QString& name, Status& status) override
    {
        if (!IsPlainName(name) || KindOf(name) != EntryKind::Folder) {
            status = Failure(IsPlainName(name) ? ERROR_DIRECTORY : ERROR_INVALID_NAME);
            return nullptr;
        }
        return OpenVerified(Path(name) + u'\\', FSerial, status);
    }

    Status RemoveFolder(const QString& name) override
    {
        if (!IsPlainName(name))
            return Failure(ERROR_INVALID_NAME);
        // A link to a folder is removed by RemoveDirectoryW itself; it is never ours to take.
        if (KindOf(name) != EntryKind::Folder)
            return Failure(ERROR_DIRECTORY);
        return RemoveDirectoryW(Wide(Path(name))) ? Status() : LastFailure();
    }

    Status DeleteFile(const QString& name) override
    {
        if (!IsPlainName(name))
            return Failure(ERROR_INVALID_NAME);
        return DeleteFileW(Wide(Path(name))) ? Status() : LastFailure();
    }

    Status CreateFile(const QString& name, std::span<const std::byte> data) override
    {
        if (!IsPlainName(name))
            return Failure(ERROR_INVALID_NAME);
        HANDLE file = CreateFileW(Wide(Path(name)), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return LastFailure();
        DWORD error = 0;
        while (!data.empty() && error == 0) {
            DWORD written = 0;
            const DWORD chunk = DWORD(std::min<std::size_t>(data.size(), 1u << 30));
            if (!WriteFile(file, data.data(), chunk, &written, nullptr) || written == 0)
                error = written == 0 ? DWORD(ERROR_WRITE_FAULT) : GetLastError();
            data = data.subspan(written);
        }
        if (error == 0 && !FlushFileBuffers(file))
            error = GetLastError();
        CloseHandle(file);
        return error == 0 ? Status() : Failure(error);
    }

    Status VerifyFile(const QString& name, std::span<const std::byte> data) override
    {
        if (!IsPlainName(name))
            return Failure(ERROR_INVALID_NAME);
        // No buffering: the reads come from the card, not from what the cache still holds.
        HANDLE file = CreateFileW(Wide(Path(name)), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_NO_BUFFERING | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return LastFailure();
        // Unbuffered reads want sector-aligned buffers and sizes; a page-aligned block is both.
        constexpr DWORD kBlock = 64 * 1024;
        auto* buffer = static_cast<std::byte*>(VirtualAlloc(nullptr, kBlock, MEM_COMMIT, PAGE_READWRITE));
        std::size_t offset = 0;
        DWORD error = buffer ? 0 : GetLastError();
        for (DWORD got = 0; error == 0; offset += got) {
            if (!ReadFile(file, buffer, kBlock, &got, nullptr))
                error = GetLastError();
            else if (got == 0)
                break;
            else if (offset + got > data.size() || memcmp(buffer, data.data() + offset, got) != 0)
                error = ERROR_CRC;
        }
        if (buffer)
            VirtualFree(buffer, 0, MEM_RELEASE);
        CloseHandle(file);
        if (error == 0 && offset != data.size())
            error = ERROR_CRC;
        return error == 0 ? Status() : Failure(error);
    }

    Status Rename(const QString& from, const QString& to) override
    {
        if (!IsPlainName(from) || !IsPlainName(to))
            return Failure(ERROR_INVALID_NAME);
        // A folder is never replaced; Windows' own answer to that is access denied.
        if (KindOf(to) == EntryKind::Folder)
            return Failure(ERROR_ACCESS_DENIED);
        return MoveFileExW(Wide(Path(from)), Wide(Path(to)), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
            ? Status()
            : LastFailure();
    }

    Status SetAttributes(std::uint32_t attributes) override
    {
        return SetFileAttributesW(Wide(FPath), attributes) ? Status() : LastFailure();
    }

    // What Windows puts on the medium without a folder flush: FlushFileBuffers writes a file's data
    // and its own entry, and MOVEFILE_WRITE_THROUGH returns only once a rename is on the disk. A
    // folder made by CreateDirectoryW has no flush of its own short of the whole volume's (a
    // volume handle, an administrator's). Windows gives a removable drive "quick removal", no
    // write cache, unless its user chose otherwise: such entries then reach the card as they are
    // made.
    Status Flush() override { return {}; }
    // Windows moves a renamed file's whole entry, its size and first cluster with it, and the move
    // is written through; flushing a whole volume would take an administrator's handle.
    Status FlushFileSystem() override { return {}; }

    std::uint64_t SpaceTakenBy(const QString& name) override
    {
        if (!IsPlainName(name))
            return 0;
        // Attributes only, and the name itself: a link under it is never followed to what it names.
        HANDLE entry =
            CreateFileW(Wide(Path(name)), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (entry == INVALID_HANDLE_VALUE)
            return 0;
        FILE_STANDARD_INFO standard {};
        const bool isFile =
            GetFileInformationByHandleEx(entry, FileStandardInfo, &standard, sizeof standard) && !standard.Directory;
        CloseHandle(entry);
        // The clusters the entry holds on the volume, which is what deleting it frees; a link's are
        // its own, never those of what it names.
        return isFile ? std::uint64_t(standard.AllocationSize.QuadPart) : 0;
    }

    Status TakesWrites() override
    {
        DWORD flags = 0;
        if (!GetVolumeInformationByHandleW(FHandle, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0))
            return {};  // the system does not say; the writes themselves report
        return (flags & FILE_READ_ONLY_VOLUME) ? Failure(ERROR_WRITE_PROTECT) : Status();
    }

    std::optional<Space> FreeSpace() override
    {
        DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
        ULARGE_INTEGER available {};
        if (!GetDiskFreeSpaceExW(Wide(FPath), &available, nullptr, nullptr)
            || !GetDiskFreeSpaceW(Wide(FPath.left(3)), &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
            return std::nullopt;
        return Space {available.QuadPart,
                      std::max<std::uint64_t>(1, std::uint64_t(sectorsPerCluster) * bytesPerSector)};
    }

    // A serial of 0 is one the drive list could not read: the volume found now is the card, and
    // every folder opened from it later must lie on that same volume.
    static std::unique_ptr<Folder> OpenVerified(const QString& path, DWORD serial, Status& status)
    {
        HANDLE handle = CreateFileW(Wide(path), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            status = LastFailure();
            return nullptr;
        }
        BY_HANDLE_FILE_INFORMATION info {};
        if (!GetFileInformationByHandle(handle, &info)
            || (serial != kUnknownSerial && info.dwVolumeSerialNumber != serial)
            || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            status = Failure(ERROR_NOT_SAME_DEVICE);
            CloseHandle(handle);
            return nullptr;
        }
        status = {};
        return std::make_unique<WindowsFolder>(handle, path, info.dwVolumeSerialNumber);
    }

private:
    static constexpr DWORD kUnknownSerial = 0;
    QString Path(const QString& name) const { return FPath + name; }

    HANDLE FHandle;
    QString FPath;  // ends in a backslash
    DWORD FSerial;
};

}  // namespace

std::unique_ptr<Folder> WindowsFileSystem::OpenDriveRoot(const Drive& drive, Status& status)
{
    return WindowsFolder::OpenVerified(drive.root, DWORD(drive.device), status);
}

std::optional<std::uint64_t> WindowsFileSystem::DeviceOf(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    HANDLE handle = CreateFileW(Wide(native), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info {};
    const bool ok = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    return ok ? std::optional<std::uint64_t>(info.dwVolumeSerialNumber) : std::nullopt;
}

}  // namespace navak
