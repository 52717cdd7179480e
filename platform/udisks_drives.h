#pragma once
// The removable-drive list through udisks2, the service that desktops' file managers and disk
// tools use: it sees cards that nobody has mounted yet, mounts them as the signed-in user (no
// root needed), and knows each card's label, size and maker. Where udisks is not running (a
// container, a minimal system) the sysfs classification of mounted volumes serves instead.

#include "platform/file_system.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QLocale>
#include <QMap>
#include <QVariantMap>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace navak {

// What udisks tells of one block device that carries a file system.
struct UDisksVolume {
    QString objectPath;  // where Filesystem.Mount is called
    std::uint64_t deviceNumber = 0;  // the block device's, which its file system carries as st_dev
    QStringList mountPoints;
    bool hintSystem = true;
    bool hintIgnore = false;
    bool optical = false;  // its drive holds a CD, DVD or BD
    QString label;
    std::uint64_t size = 0;
    QString vendor;
    QString model;
};

// The answer of ObjectManager.GetManagedObjects: object path, interface name, properties.
using UDisksObjects = QMap<QDBusObjectPath, QMap<QString, QVariantMap>>;

// Every block device with a file system, with the vendor and model of the drive it sits in.
[[nodiscard]] QList<UDisksVolume> VolumesFrom(const UDisksObjects& objects);

// Whether a volume is a place for the phone's card: removable media as udisks sees it (not a
// system device, not one it hides) and no optical disc, which Windows does not call removable.
[[nodiscard]] bool IsOfferedVolume(const UDisksVolume& volume);

// The tooltip that tells one card from another: label, size in the user's units, vendor and model.
[[nodiscard]] QString DescribeVolume(const UDisksVolume& volume, const QLocale& locale);

// The drives to offer from volumes already mounted: each mount point plus "/", ascending, without
// duplicates, the volume mounted at "/" never among them.
[[nodiscard]] QList<Drive> DrivesFrom(const QList<UDisksVolume>& volumes, const QLocale& locale);

class UDisksDriveList : public DriveList {
public:
    // The system bus's udisks, and the sysfs list where it is not there. The bus is joined on the
    // first look at the drives, not before: the window must not wait on it to show, nor keep its
    // thread and buffers for a user who only looks at the date.
    UDisksDriveList();
    UDisksDriveList(QDBusConnection bus, std::unique_ptr<DriveList> fallback);
    ~UDisksDriveList() override;

    // Mounts the offered volumes that are not mounted yet, as a desktop's automounter would; one
    // that cannot be mounted is left out. Waits on udisks no longer than the timeouts below.
    QList<Drive> RemovableDrives() override;

    // udisks answers a question in milliseconds; more means it is stuck, and the window must not be.
    static constexpr std::chrono::milliseconds kQueryTimeout {1500};
    // Mounting takes a moment on a slow card; one still mounting then is offered on the next look.
    static constexpr std::chrono::milliseconds kMountTimeout {3000};

private:
    [[nodiscard]] std::optional<UDisksObjects> ManagedObjects();
    void MountUnmounted(QList<UDisksVolume>& volumes);
    QDBusConnection& Bus();

    std::optional<QDBusConnection> FBus;
    std::unique_ptr<DriveList> FFallback;
};

}  // namespace navak
