#pragma once
// The removable-drive list on Linux: mounted volumes, each classed from the kernel's description
// of its block device in sysfs.

#include "platform/platform.h"

#include <QList>

#include <cstdint>

#include <cstdint>

namespace navak {

struct Volume {
    QString mountPoint;  // decoded, e.g. "/media/user/my card"
    QString device;  // e.g. "/dev/sdb1"
    QString fsType;  // e.g. "vfat"; informative only, it does not decide
    std::uint64_t deviceNumber = 0;  // the block device's number, which its file system carries as st_dev
};

// Whether the block device named `deviceName` ("sdb1", "mmcblk0p1") sits on a disk that a user
// takes away: a disk the kernel marks removable, or one reached through a USB or MMC/SD bus
// (built-in card readers mark their cards not removable). Optical drives never count: Windows
// calls those CD-ROM drives, not removable ones. `sysfsRoot` is "/sys" on a live system.
bool IsRemovableBlockDevice(const QString& sysfsRoot, const QString& deviceName);

// The drives to offer: mount point plus "/", so that root + "resource" names a folder on the card,
// in ascending order of root without duplicates. The volume mounted at "/" is never offered.
QList<Drive> RemovableDrives(const QList<Volume>& volumes, const QString& sysfsRoot);

class LinuxDriveList : public DriveList {
public:
    explicit LinuxDriveList(QString sysfsRoot = QStringLiteral("/sys"));
    QList<Drive> RemovableDrives() override;

    // What is mounted now, with device links (/dev/disk/by-..., /dev/mapper/...) resolved.
    static QList<Volume> MountedVolumes();

private:
    QString FSysfsRoot;
};

}  // namespace navak
