#pragma once
// Folders on Linux, held open as descriptors: every call is relative to one (openat and its
// kin) and none follows a link, so a name can never lead off the card.

#include "platform/file_system.h"

namespace navak {

class PosixFileSystem : public FileSystem {
public:
    std::unique_ptr<Folder> OpenDriveRoot(const Drive& drive, Status& status) override;

    // The device number of the file system mounted at `path`, or nothing where none is reachable.
    static std::optional<std::uint64_t> DeviceOf(const QString& path);
    // The attribute byte as a FAT medium stores it, or nothing where the file system has none.
    static std::optional<std::uint32_t> FatAttributes(const QString& path);
};

}  // namespace navak
