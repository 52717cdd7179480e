#include "platform/linux_drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <sys/stat.h>

#include <algorithm>

namespace navak {

namespace {

QString ReadAttribute(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).trimmed();
}

// 5 is the SCSI peripheral type of a CD/DVD drive; SATA and USB optical drives report it alike.
// The file system is no guide: a USB stick written from a hybrid ISO image mounts as iso9660.
bool IsOpticalDisk(const QString& disk)
{
    return ReadAttribute(disk + "/device/type") == u"5";
}

// Looks at the bus elements between sysfs's devices folder and the disk, leaving out the
// disk's own name and the place where sysfs itself is mounted: the decision rests on how the
// disk is attached, never on what it is called.
bool AttachedThroughUsbOrMmc(const QString& sysfs, const QString& disk)
{
    const QString relative = QDir(sysfs).relativeFilePath(disk);
    QStringList elements = relative.split(u'/', Qt::SkipEmptyParts);
    if (!elements.isEmpty())
        elements.removeLast();
    return std::any_of(elements.cbegin(), elements.cend(),
                       [](const QString& element) { return element.startsWith(u"usb") || element.startsWith(u"mmc"); });
}

}  // namespace

bool IsRemovableBlockDevice(const QString& sysfsRoot, const QString& deviceName)
{
    if (deviceName.isEmpty() || deviceName.contains(u'/') || deviceName == u"." || deviceName == u"..")
        return false;
    const QString sysfs = QFileInfo(sysfsRoot).canonicalFilePath();
    const QString device = QFileInfo(sysfsRoot + "/class/block/" + deviceName).canonicalFilePath();
    if (sysfs.isEmpty() || device.isEmpty())
        return false;
    // A partition's folder lies inside its disk's folder and alone carries a `partition` file.
    const QString disk = QFileInfo::exists(device + "/partition") ? QFileInfo(device).path() : device;
    if (IsOpticalDisk(disk))
        return false;
    return ReadAttribute(disk + "/removable") == u"1" || AttachedThroughUsbOrMmc(sysfs, disk);
}

QList<Drive> RemovableDrives(const QList<Volume>& volumes, const QString& sysfsRoot)
{
    QList<Drive> drives;
    for (const Volume& volume : volumes) {
        if (volume.mountPoint.isEmpty() || volume.mountPoint == u"/" || !volume.device.startsWith(u"/dev/")
            || volume.deviceNumber == 0)
            continue;
        const QString deviceName = volume.device.section(u'/', -1);
        if (IsRemovableBlockDevice(sysfsRoot, deviceName))
            drives.append({volume.mountPoint + u'/', volume.deviceNumber});
    }
    std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) { return a.root < b.root; });
    drives.erase(std::unique(drives.begin(), drives.end()), drives.end());
    return drives;
}

LinuxDriveList::LinuxDriveList(QString sysfsRoot)
    : FSysfsRoot(std::move(sysfsRoot))
{ }

QList<Drive> LinuxDriveList::RemovableDrives()
{
    return navak::RemovableDrives(MountedVolumes(), FSysfsRoot);
}

QList<Volume> LinuxDriveList::MountedVolumes()
{
    QList<Volume> volumes;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        QString device = QFile::decodeName(storage.device());
        if (const QFileInfo link(device); link.isSymLink())
            device = link.canonicalFilePath();
        struct stat node { };
        const bool isDevice = ::stat(QFile::encodeName(device).constData(), &node) == 0 && S_ISBLK(node.st_mode);
        volumes.append({storage.rootPath(), device, QString::fromLatin1(storage.fileSystemType()),
                        isDevice ? std::uint64_t(node.st_rdev) : 0});
    }
    return volumes;
}

}  // namespace navak
