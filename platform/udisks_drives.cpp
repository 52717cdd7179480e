#include "platform/udisks_drives.h"

#include "platform/linux_drives.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFile>

#include <algorithm>

namespace navak {

namespace {

const QString kService = QStringLiteral("org.freedesktop.UDisks2");
const QString kBlock = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString kFilesystem = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString kDrive = QStringLiteral("org.freedesktop.UDisks2.Drive");

// udisks hands paths over as bytes with a closing NUL, in the file system's own encoding.
QString PathFromBytes(QByteArray bytes)
{
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    return QFile::decodeName(bytes);
}

QStringList MountPointsOf(const QVariant& value)
{
    QStringList paths;
    for (const QByteArray& bytes : qdbus_cast<QByteArrayList>(value))
        paths.append(PathFromBytes(bytes));
    return paths;
}

}  // namespace

QList<UDisksVolume> VolumesFrom(const UDisksObjects& objects)
{
    QList<UDisksVolume> volumes;
    for (auto object = objects.cbegin(); object != objects.cend(); ++object) {
        const auto block = object->constFind(kBlock);
        const auto filesystem = object->constFind(kFilesystem);
        if (block == object->cend() || filesystem == object->cend())
            continue;
        UDisksVolume volume;
        volume.objectPath = object.key().path();
        volume.deviceNumber = block->value("DeviceNumber").toULongLong();
        volume.mountPoints = MountPointsOf(filesystem->value("MountPoints"));
        volume.hintSystem = block->value("HintSystem", true).toBool();
        volume.hintIgnore = block->value("HintIgnore").toBool();
        volume.label = block->value("IdLabel").toString();
        volume.size = block->value("Size").toULongLong();
        const QDBusObjectPath drivePath = qdbus_cast<QDBusObjectPath>(block->value("Drive"));
        const QVariantMap drive = objects.value(drivePath).value(kDrive);
        volume.optical = drive.value("Optical").toBool();
        volume.vendor = drive.value("Vendor").toString().trimmed();
        volume.model = drive.value("Model").toString().trimmed();
        volumes.append(volume);
    }
    return volumes;
}

bool IsOfferedVolume(const UDisksVolume& volume)
{
    return !volume.hintSystem && !volume.hintIgnore && !volume.optical;
}

QString DescribeVolume(const UDisksVolume& volume, const QLocale& locale)
{
    QStringList lines;
    if (!volume.label.isEmpty())
        lines.append(volume.label);
    // Cards are sold in decimal units, which is how the desktop's disk tools count them too.
    if (volume.size > 0)
        lines.append(locale.formattedDataSize(qint64(volume.size), 1, QLocale::DataSizeSIFormat));
    const QString maker = QStringList {volume.vendor, volume.model}.join(u' ').trimmed();
    if (!maker.isEmpty())
        lines.append(maker);
    return lines.join(u'\n');
}

QList<Drive> DrivesFrom(const QList<UDisksVolume>& volumes, const QLocale& locale)
{
    QList<Drive> drives;
    for (const UDisksVolume& volume : volumes) {
        if (!IsOfferedVolume(volume) || volume.deviceNumber == 0)
            continue;
        for (const QString& mountPoint : volume.mountPoints) {
            if (!mountPoint.isEmpty() && mountPoint != u"/")
                drives.append({mountPoint + u'/', volume.deviceNumber, DescribeVolume(volume, locale)});
        }
    }
    std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) { return a.root < b.root; });
    drives.erase(std::unique(drives.begin(), drives.end()), drives.end());
    return drives;
}

UDisksDriveList::UDisksDriveList()
    : FFallback(std::make_unique<LinuxDriveList>())
{ }

UDisksDriveList::UDisksDriveList(QDBusConnection bus, std::unique_ptr<DriveList> fallback)
    : FBus(std::move(bus))
    , FFallback(std::move(fallback))
{ }

UDisksDriveList::~UDisksDriveList() = default;

QDBusConnection& UDisksDriveList::Bus()
{
    if (!FBus)
        FBus = QDBusConnection::systemBus();
    return *FBus;
}

QList<Drive> UDisksDriveList::RemovableDrives()
{
    std::optional<UDisksObjects> objects = ManagedObjects();
    if (!objects)
        return FFallback->RemovableDrives();
    QList<UDisksVolume> volumes = VolumesFrom(*objects);
    MountUnmounted(volumes);
    return DrivesFrom(volumes, QLocale());
}

std::optional<UDisksObjects> UDisksDriveList::ManagedObjects()
{
    if (!Bus().isConnected())
        return std::nullopt;
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/UDisks2"),
                                                             QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                             QStringLiteral("GetManagedObjects"));
    const QDBusMessage reply = Bus().call(call, QDBus::Block, int(kQueryTimeout.count()));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return std::nullopt;
    return qdbus_cast<UDisksObjects>(reply.arguments().constFirst());
}

void UDisksDriveList::MountUnmounted(QList<UDisksVolume>& volumes)
{
    // All mounts at once: a card that is slow to mount does not hold up the others.
    QList<std::pair<UDisksVolume*, QDBusPendingCall>> mounts;
    for (UDisksVolume& volume : volumes) {
        if (!IsOfferedVolume(volume) || !volume.mountPoints.isEmpty())
            continue;
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, volume.objectPath, kFilesystem, QStringLiteral("Mount"));
        // Never a password prompt from inside a drop-down: where the user's rights do not reach,
        // the card is simply not offered.
        call << QVariantMap {{QStringLiteral("auth.no_user_interaction"), true}};
        mounts.append({&volume, Bus().asyncCall(call, int(kMountTimeout.count()))});
    }
    for (auto& [volume, pending] : mounts) {
        pending.waitForFinished();
        const QDBusMessage reply = pending.reply();
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1)
            volume->mountPoints = {reply.arguments().constFirst().toString()};
    }
}

}  // namespace navak
