#include "platform/linux_drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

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

QStringList RemovableRoots(const QList<Volume>& volumes, const QString& sysfsRoot)
{
    QStringList roots;
    for (const Volume& volume : volumes) {
        if (volume.mountPoint.isEmpty() || volume.mountPoint == u"/" || !volume.device.startsWith(u"/dev/"))
            continue;
        const QString deviceName = volume.device.section(u'/', -1);
        if (IsRemovableBlockDevice(sysfsRoot, deviceName))
            roots.append(volume.mountPoint + u'/');
    }
    roots.sort();
    roots.removeDuplicates();
    return roots;
}

LinuxDriveList::LinuxDriveList(QString sysfsRoot)
    : FSysfsRoot(std::move(sysfsRoot))
{ }

QStringList LinuxDriveList::RemovableDriveRoots()
{
    return RemovableRoots(MountedVolumes(), FSysfsRoot);
}

QList<Volume> LinuxDriveList::MountedVolumes()
{
    QList<Volume> volumes;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        QString device = QFile::decodeName(storage.device());
        if (const QFileInfo link(device); link.isSymLink())
            device = link.canonicalFilePath();
        volumes.append({storage.rootPath(), device, QString::fromLatin1(storage.fileSystemType())});
    }
    return volumes;
}

}  // namespace navak
