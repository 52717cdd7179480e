// Which mounted volumes are offered as the phone's card: the decision on a fake sysfs tree shaped
// like the kernel's, and the mount table as Qt reads it for a mount point with a space.
#include "card.h"
#include "platform/linux_drives.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using navak::IsRemovableBlockDevice;
using navak::RemovableDrives;
using navak::Volume;

namespace {

// /sys/devices/<bus>/block/<disk>[/<partition>], each linked from /sys/class/block the way the
// kernel links them. The folder's own name holds "usb" and "mmc" on purpose: only the bus below
// sysfs may count.
class FakeSysfs {
public:
    FakeSysfs()
        : FDir(QDir::tempPath() + "/usb-mmc-sysfs-XXXXXX")
    {
        QDir(FDir.path()).mkpath("class/block");
        // USB stick: the kernel marks it removable.
        AddDisk("pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/host6/target6:0:0/6:0:0:0", "sdb", "1", {"sdb1"}, "0");
        // USB hard disk: not marked removable, but it hangs on a USB bus.
        AddDisk("pci0000:00/0000:00:14.0/usb2/2-3/2-3:1.0/host7/target7:0:0/7:0:0:0", "sdc", "0", {"sdc1"}, "0");
        // Built-in card reader: its cards are not marked removable.
        AddDisk("pci0000:00/0000:00:1c.0/0000:02:00.0/rtsx_pci_sdmmc.0/mmc_host/mmc0/mmc0:aaaa", "mmcblk0", "0",
                {"mmcblk0p1", "mmcblk0p2"}, "SD");
        AddDisk("pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0", "sda", "0", {"sda1", "sda2"}, "0");
        // Optical drives say removable, on SATA and on USB alike.
        AddDisk("pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0", "sr0", "1", {}, "5");
        AddDisk("pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/host8/target8:0:0/8:0:0:0", "sr1", "1", {}, "5");
        AddDisk("pci0000:00/0000:00:02.0/virtio1", "vda", "0", {"vda1"}, {});
        AddDisk("virtual", "loop0", "0", {}, {});
    }

    QString Root() const { return FDir.path(); }

private:
    void AddDisk(const QString& bus, const QString& disk, const QByteArray& removable, const QStringList& partitions,
                 const QByteArray& deviceType)
    {
        const QString diskPath = "devices/" + bus + "/block/" + disk;
        QDir root(FDir.path());
        root.mkpath(diskPath);
        Write(diskPath + "/removable", removable + '\n');
        Link("../../" + diskPath, "class/block/" + disk);
        if (!deviceType.isNull()) {
            Write("devices/" + bus + "/type", deviceType + '\n');
            Link("../../../" + bus.section(u'/', -1), diskPath + "/device");
        }
        for (const QString& partition : partitions) {
            root.mkpath(diskPath + '/' + partition);
            Write(diskPath + '/' + partition + "/partition", "1\n");
            Link("../../" + diskPath + '/' + partition, "class/block/" + partition);
        }
    }

    void Write(const QString& relative, const QByteArray& content)
    {
        QFile file(FDir.filePath(relative));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    }

    void Link(const QString& target, const QString& relative) { QVERIFY(QFile::link(target, FDir.filePath(relative))); }

    QTemporaryDir FDir;
};

}  // namespace

class DriveTests : public QObject {
    Q_OBJECT

private slots:
    void removableDecision_data();
    void removableDecision();
    void roots();
    void onCard_data();
    void onCard();
};

void DriveTests::removableDecision_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("removable");

    QTest::newRow("USB stick partition") << "sdb1" << true;
    QTest::newRow("USB stick used whole") << "sdb" << true;
    QTest::newRow("USB hard disk marked fixed") << "sdc1" << true;
    QTest::newRow("card in a built-in reader") << "mmcblk0p1" << true;
    QTest::newRow("SATA disk partition") << "sda1" << false;
    QTest::newRow("SATA disk") << "sda" << false;
    QTest::newRow("DVD drive") << "sr0" << false;
    QTest::newRow("USB DVD drive") << "sr1" << false;
    QTest::newRow("virtual machine's disk") << "vda1" << false;
    QTest::newRow("loop device") << "loop0" << false;
    QTest::newRow("unknown device") << "sdz1" << false;
    QTest::newRow("no name") << "" << false;
    QTest::newRow("climbing out") << ".." << false;
}

void DriveTests::removableDecision()
{
    QFETCH(QString, device);
    QFETCH(bool, removable);
    const FakeSysfs sysfs;
    QCOMPARE(IsRemovableBlockDevice(sysfs.Root(), device), removable);
}

void DriveTests::roots()
{
    const FakeSysfs sysfs;
    const QList<Volume> volumes {
        {"/media/user/STICK", "/dev/sdb1", "vfat", 0x811},
        {"/", "/dev/mmcblk0p2", "ext4", 0xb302},  // a system started from a card still keeps its root
        {"/media/user/my card", "/dev/mmcblk0p1", "vfat", 0xb301},
        {"/boot", "/dev/sda1", "ext4", 0x801},
        {"/media/cdrom", "/dev/sr0", "iso9660", 0xb00},
        {"/proc", "proc", "proc", 0},
        {"/run/user/1000", "tmpfs", "tmpfs", 0},
        {"/media/user/BACKUP", "/dev/sdc1", "exfat", 0x821},
        {"/media/user/STICK", "/dev/sdb1", "vfat", 0x811},  // mounted over itself, listed twice
        {"/media/user/GONE", "/dev/sdb1", "vfat", 0},  // its device node could not be looked at
    };
    const QList<navak::Drive> drives = RemovableDrives(volumes, sysfs.Root());
    QCOMPARE(drives,
             (QList<navak::Drive> {
                 {"/media/user/BACKUP/", 0x821}, {"/media/user/STICK/", 0x811}, {"/media/user/my card/", 0xb301}}));
    const QString roots2 = drives.at(2).root;
    QCOMPARE(roots2 + "resource", QStringLiteral("/media/user/my card/resource"));
}

void DriveTests::onCard_data()
{
    QTest::addColumn<QString>("function");
    QTest::newRow("mount point with a space") << "mountPointWithSpace";
}

void DriveTests::onCard()
{
    QFETCH(QString, function);
    NAVAK_ON_CARD(function);
}

class DriveCardTests : public QObject {
    Q_OBJECT

private slots:
    // The mount table escapes the space as \040; the volume must come back with its real name,
    // and its device as the kernel's name that sysfs knows.
    void mountPointWithSpace()
    {
        cardtest::Card card("my card");
        if (const QString error = card.MountAny(); !error.isEmpty())
            QSKIP(qPrintable("cannot mount a card image: " + error));
        const QList<Volume> volumes = navak::LinuxDriveList::MountedVolumes();
        const auto found = std::find_if(volumes.cbegin(), volumes.cend(),
                                        [&](const Volume& volume) { return volume.mountPoint == card.Root(); });
        QVERIFY2(found != volumes.cend(), qPrintable(card.Root() + " is not among the mounted volumes"));
        QVERIFY2(found->device.startsWith("/dev/loop"), qPrintable(found->device));
        QCOMPARE(found->fsType, card.Type());
        QVERIFY(QFileInfo::exists("/sys/class/block/" + found->device.section(u'/', -1)));
    }
};

int main(int argc, char** argv)
{
    return cardtest::Main<DriveTests, DriveCardTests>(argc, argv);
}

#include "tst_drives.moc"
