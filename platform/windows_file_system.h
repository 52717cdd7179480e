#pragma once
// Folders on Windows: each held open without delete sharing and checked to be on the listed
// volume; reparse points (junctions, links) are never followed.

#include "platform/file_system.h"

namespace navak {

class WindowsFileSystem : public FileSystem {
public:
    std::unique_ptr<Folder> OpenDriveRoot(const Drive& drive, Status& status) override;

    // The serial number of the volume that holds `path`, as the drive list records it.
    static std::optional<std::uint64_t> DeviceOf(const QString& path);
};

}  // namespace navak
