#pragma once
// The removable-drive list through udisks2, the service that desktops' file managers and disk
// tools use: it sees cards that nobody has mounted yet, mounts them as the signed-in user (no
// root needed), and knows each card's label, size and maker. Where udisks is not running (a
// container, a minimal system) the sysfs classification of mounted volumes serves instead.

#include "platform/file_system.h"

#include <QDBusConnection>
#include <QDBusMessage>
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
    QString deviceFile;  // "/dev/sdb1", the name of a card that is not mounted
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

// A mount or unmount that udisks did not carry out (an error reply, or none at all), as the kinds
// DriveList::Unmount names, with udisks' own words.
[[nodiscard]] Status UDisksFailure(const QDBusMessage& reply);

// The drives to offer: each mount point plus "/", and a card that nobody has mounted under its
// device's name; ascending, without duplicates, the volume mounted at "/" never among them.
[[nodiscard]] QList<Drive> DrivesFrom(const QList<UDisksVolume>& volumes, const QLocale& locale);

class UDisksDriveList : public DriveList {
public:
    // The system bus's udisks, and the sysfs list where it is not there. The bus is joined on the
    // first look at the drives, not before: the window must not wait on it to show, nor keep its
    // thread and buffers for a user who only looks at the date.
    UDisksDriveList();
    UDisksDriveList(QDBusConnection bus, std::unique_ptr<DriveList> fallback);
    ~UDisksDriveList() override;

    // Waits on udisks no longer than the timeouts below.
    QList<Drive> RemovableDrives() override;
    // As the signed-in user, never asking for a password: where the user's rights do not reach,
    // the card cannot be used. Called off the window's thread.
    std::optional<Drive> Mount(const Drive& drive, Status& status) override;
    Status Unmount(const Drive& drive) override;

    // udisks answers a question in milliseconds; more means it is stuck, and the window must not be.
    static constexpr std::chrono::milliseconds kQueryTimeout {1500};
    // Mounting and unmounting take a moment on a slow card, and unmounting writes back what the
    // system still holds of it.
    static constexpr std::chrono::milliseconds kMountTimeout {25000};

private:
    [[nodiscard]] std::optional<UDisksObjects> ManagedObjects();
    QDBusMessage CallOnVolume(const QString& volume, const QString& method);
    QDBusConnection& Bus();

    std::optional<QDBusConnection> FBus;
    std::unique_ptr<DriveList> FFallback;
};

}  // namespace navak
