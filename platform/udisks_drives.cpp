/*
 * Lists, mounts and unmounts removable volumes over D-Bus through udisks2. For a listing,
 * ManagedObjects fetches the object tree in one call, VolumesFrom flattens it into records, and
 * DrivesFrom filters, describes and sorts them; without an answer the fallback list is asked
 * instead. Mount and Unmount address the object path that the listing stored in Drive::volume, and
 * UDisksFailure turns a bad reply into a Status with an errno code. The calls share one bus
 * connection, while the conversions between them work on their arguments alone.
 */
#include "platform/udisks_drives.h"

#include "platform/linux_drives.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QFile>

#include <algorithm>
#include <cerrno>

namespace navak {

namespace {

// The interface names serve twice: as keys into the GetManagedObjects answer and, for kFilesystem,
// as the interface that calls are sent to.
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
        // Both interfaces are needed: a disk that holds only a partition table has a Block but no
        // Filesystem, and there is nothing on it to mount.
        if (block == object->cend() || filesystem == object->cend())
            continue;
        UDisksVolume volume;
        volume.objectPath = object.key().path();
        volume.deviceNumber = block->value("DeviceNumber").toULongLong();
        volume.mountPoints = MountPointsOf(filesystem->value("MountPoints"));
        volume.deviceFile = PathFromBytes(block->value("Device").toByteArray());
        // A missing HintSystem counts as true, so a device that udisks says too little about is
        // left out by IsOfferedVolume.
        volume.hintSystem = block->value("HintSystem", true).toBool();
        volume.hintIgnore = block->value("HintIgnore").toBool();
        volume.label = block->value("IdLabel").toString();
        volume.size = block->value("Size").toULongLong();
        const QDBusObjectPath drivePath = qdbus_cast<QDBusObjectPath>(block->value("Drive"));
        // The drive is a separate object that the block points to. If it is not in the answer, the
        // lookups give empty maps: optical stays false, vendor and model stay empty, and the
        // volume is still listed.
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
    // Trimming after the join covers a missing half: an empty vendor and the model "Reader" give "
    // Reader", then "Reader", and two empty ones give no line at all.
    const QString maker = QStringList {volume.vendor, volume.model}.join(u' ').trimmed();
    if (!maker.isEmpty())
        lines.append(maker);
    return lines.join(u'\n');
}

QList<Drive> DrivesFrom(const QList<UDisksVolume>& volumes, const QLocale& locale)
{
    QList<Drive> drives;
    for (const UDisksVolume& volume : volumes) {
        // Zero is what a missing DeviceNumber converts to, so such a volume could not be matched
        // with its file system later.
        if (!IsOfferedVolume(volume) || volume.deviceNumber == 0)
            continue;
        const QString description = DescribeVolume(volume, locale);
        // An unmounted card gets its device file as root, with no slash added and the mounted flag
        // false, which is what lets Mount act on it.
        if (volume.mountPoints.isEmpty() && volume.deviceFile.startsWith(u'/'))
            drives.append({volume.deviceFile, volume.deviceNumber, description, volume.objectPath, false});
        // A volume mounted in two places gives two drives with the same device number and object
        // path; "/media/card" becomes the root "/media/card/".
        for (const QString& mountPoint : volume.mountPoints) {
            if (!mountPoint.isEmpty() && mountPoint != u"/")
                drives.append({mountPoint + u'/', volume.deviceNumber, description, volume.objectPath});
        }
    }
    // std::unique drops only neighbouring duplicates, so the sort has to come first.
    std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) { return a.root < b.root; });
    drives.erase(std::unique(drives.begin(), drives.end()), drives.end());
    return drives;
}

Status UDisksFailure(const QDBusMessage& reply)
{
    const QString name = reply.errorName();
    // Some errors carry no text; their name is then the reason shown.
    const QString reason = reply.errorMessage().isEmpty() ? name : reply.errorMessage();
    const auto isOneOf = [&](std::initializer_list<const char*> names) {
        return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == QLatin1String(n); });
    };
    // Only a program holding the card open is "in use"; the other answers each need their own
    // words, or the user closes programs for nothing and then pulls a card that was never let go.
    if (isOneOf({"org.freedesktop.UDisks2.Error.DeviceBusy"}))
        return Status::Failure(EBUSY, reason);
    if (isOneOf({"org.freedesktop.UDisks2.Error.NotAuthorized", "org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain",
                 "org.freedesktop.UDisks2.Error.NotAuthorizedDismissed",
                 "org.freedesktop.UDisks2.Error.MountedByOtherUser", "org.freedesktop.DBus.Error.AccessDenied"}))
        return Status::Failure(EACCES, reason);
    // The card's object goes with the card; an unmounted one loses its Filesystem interface.
    if (isOneOf({"org.freedesktop.UDisks2.Error.NotMounted", "org.freedesktop.DBus.Error.UnknownObject",
                 "org.freedesktop.DBus.Error.UnknownInterface", "org.freedesktop.DBus.Error.UnknownMethod"}))
        return Status::Failure(ENODEV, reason);
    // A reply of the right type gets here when Mount found the wrong number of arguments in it.
    // This test must stay ahead of the next one, which would take any non-error message for a lost
    // connection.
    if (reply.type() == QDBusMessage::ReplyMessage)
        return Status::Failure(EIO, QStringLiteral("udisks gave an answer of another form"));
    if (reply.type() != QDBusMessage::ErrorMessage
        || isOneOf({"org.freedesktop.DBus.Error.ServiceUnknown", "org.freedesktop.DBus.Error.NameHasNoOwner",
                    "org.freedesktop.DBus.Error.NoReply", "org.freedesktop.DBus.Error.Timeout",
                    "org.freedesktop.DBus.Error.Disconnected", "org.freedesktop.UDisks2.Error.TimedOut"}))
        return Status::Failure(ENOTCONN, reason.isEmpty() ? qt_error_string(ENOTCONN) : reason);
    return Status::Failure(EIO, reason);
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
    // A bus given to the constructor is already in place here, so the system bus is joined only
    // after the default constructor.
    if (!FBus)
        FBus = QDBusConnection::systemBus();
    return *FBus;
}

QList<Drive> UDisksDriveList::RemovableDrives()
{
    const std::optional<UDisksObjects> objects = ManagedObjects();
    // Only a missing answer leads to the fallback. An answer without any volume is valid and gives
    // an empty list.
    if (!objects)
        return FFallback->RemovableDrives();
    return DrivesFrom(VolumesFrom(*objects), QLocale());
}

QDBusMessage UDisksDriveList::CallOnVolume(const QString& volume, const QString& method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, volume, kFilesystem, method);
    // Both methods take one map of options. With this one set, udisks refuses with an error where
    // it would otherwise ask for a password, and UDisksFailure reports that as EACCES.
    call << QVariantMap {{QStringLiteral("auth.no_user_interaction"), true}};
    return Bus().call(call, QDBus::Block, int(kMountTimeout.count()));
}

std::optional<Drive> UDisksDriveList::Mount(const Drive& drive, Status& status)
{
    status = {};
    // Nothing to mount is not a failure: the result is empty but status keeps its default value,
    // so a caller has to look at both.
    if (drive.mounted || drive.volume.isEmpty())
        return std::nullopt;
    if (!Bus().isConnected()) {
        status = Status::Failure(ENOTCONN, Bus().lastError().message());
        return std::nullopt;
    }
    const QDBusMessage reply = CallOnVolume(drive.volume, QStringLiteral("Mount"));
    // Mount answers with a single value, the mount point.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        status = UDisksFailure(reply);
        return std::nullopt;
    }
    // The copy keeps the object path and device number, so the returned drive can be handed to
    // Unmount as it is.
    Drive mounted = drive;
    mounted.root = reply.arguments().constFirst().toString() + u'/';
    mounted.mounted = true;
    return mounted;
}

Status UDisksDriveList::Unmount(const Drive& drive)
{
    // Without an object path there is no udisks object to send the call to.
    if (drive.volume.isEmpty())
        return Status::Failure(ENODEV, qt_error_string(ENODEV));
    if (!Bus().isConnected())
        return Status::Failure(ENOTCONN, Bus().lastError().message());
    const QDBusMessage reply = CallOnVolume(drive.volume, QStringLiteral("Unmount"));
    if (reply.type() != QDBusMessage::ReplyMessage)
        return UDisksFailure(reply);
    return {};
}

std::optional<UDisksObjects> UDisksDriveList::ManagedObjects()
{
    if (!Bus().isConnected())
        return std::nullopt;
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/UDisks2"),
                                                             QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                             QStringLiteral("GetManagedObjects"));
    const QDBusMessage reply = Bus().call(call, QDBus::Block, int(kQueryTimeout.count()));
    // An error, a timeout or an answer of another shape all end as no value, before the cast below
    // relies on the first argument.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return std::nullopt;
    return qdbus_cast<UDisksObjects>(reply.arguments().constFirst());
}

}  // namespace navak
