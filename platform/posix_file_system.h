#pragma once
// Folders and files with the Windows semantics the handlers were written against, on the
// POSIX calls of Linux (and on the Win32 calls when built for Windows).

#include "platform/platform.h"

#include <cstdint>
#include <optional>

namespace navak {

class PosixFileSystem : public FileSystem {
public:
    bool DirectoryExists(const QString& path) override;
    bool CreateDirectory(const QString& path) override;
    bool RemoveDirectory(const QString& path) override;
    bool DeleteFile(const QString& path) override;
    bool FileExists(const QString& path) override;
    // On Linux only a FAT file system keeps these bits; anywhere else the call fails.
    bool SetFileAttributes(const QString& path, std::uint32_t attributes) override;
    WriteResult WriteFileDurably(const QString& path, std::span<const std::byte> data) override;
    bool FlushDirectory(const QString& path) override;

    // The attribute byte as the medium stores it, or nothing where the file system has none.
    static std::optional<std::uint32_t> FatAttributes(const QString& path);
};

}  // namespace navak
