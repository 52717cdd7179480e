// The drive list beside a real udisksd with loop devices as cards: run by
// tests/udisks/private_udisks.py, which gives it a bus, udevd and udisksd of its own. Images named
// removable-* are removable media to udisks, all others system devices.
#include "card.h"
#include "platform/posix_file_system.h"
#include "platform/udisks_drives.h"
#include "tests/fakes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

using cardtest::RunTool;
using navak::Drive;
using navak::UDisksDriveList;

namespace {

// Loop devices over small images in the harness's folder, detached again at the end.
class Cards {
public:
    ~Cards()
    {
        for (const QString& device : FDevices) {
            RunTool("umount", {"--all-targets", device});
            RunTool("losetup", {"--detach", device});
        }
    }

    // The loop device, set up through udisks as a file manager would; empty when that failed.
    QString Add(const QString& image, const QString& label, int mebibytes, const QString& type = "ext2")
    {
        const QString path = qEnvironmentVariable("NAVAK_UDISKS_CARDS") + u'/' + image;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(mebibytes) << 20))
            return {};
        file.close();
        const cardtest::Run made = type == "ext2" ? RunTool("mkfs.ext2", {"-q", "-F", "-L", label, path})
                                                  : RunTool("mkfs." + type, {"-n", label, path});
        if (!made.ok)
            return {};
        const cardtest::Run attached = RunTool("udisksctl", {"loop-setup", "--no-user-interaction", "-f", path});
        // "Mapped file <image> as /dev/loop3."
        QString device = attached.output.section(u' ', -1);
        device.chop(1);
        if (!attached.ok || !device.startsWith("/dev/loop"))
            return {};
        FDevices.append(device);
        return device;
    }

private:
    QStringList FDevices;
};

QString MountPointOf(const QString& device)
{
    const cardtest::Run found = RunTool("findmnt", {"--noheadings", "--first-only", "--output", "TARGET", device});
    return found.ok ? found.output : QString();
}

QStringList Roots(const QList<Drive>& drives)
{
    QStringList roots;
    for (const Drive& drive : drives)
        roots.append(drive.root);
    return roots;
}

// The kernel here cannot mount it, yet blkid knows it: udisks lists it and its Mount fails.
QString FileSystemTheKernelLacks()
{
    QFile known("/proc/filesystems");
    if (!known.open(QIODevice::ReadOnly))
        return {};
    const QByteArray types = known.readAll();
    for (const char* type : {"vfat", "minix"})
        if (!types.contains(QByteArray("\t") + type + '\n') && !cardtest::Tool(QString("mkfs.") + type).isEmpty())
            return type;
    return {};
}

}  // namespace

class UDisksLiveTests : public QObject {
    Q_OBJECT

    std::unique_ptr<UDisksDriveList> FList;
    navak::FakeDriveList* FFallback = nullptr;

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("NAVAK_UDISKS_CARDS"))
            QSKIP("needs a udisksd of its own: run through tests/udisks/private_udisks.py");
        // The expected sizes below are written the way the C locale writes them.
        QLocale::setDefault(QLocale::c());
    }
    void init()
    {
        auto fallback = std::make_unique<navak::FakeDriveList>();
        fallback->drives = {{"/media/user/FROM-SYSFS/", 0x821}};
        FFallback = fallback.get();
        FList = std::make_unique<UDisksDriveList>(QDBusConnection::systemBus(), std::move(fallback));
    }

    void unmountedCardIsMountedAndListed()
    {
        Cards cards;
        const QString device = cards.Add("removable-one.img", "NAVAKONE", 8);
        QVERIFY(!device.isEmpty());
        QCOMPARE(MountPointOf(device), QString());

        const QList<Drive> drives = FList->RemovableDrives();
        const QString mountPoint = MountPointOf(device);
        QVERIFY2(mountPoint.endsWith("/NAVAKONE"), qPrintable("mounted at " + mountPoint));
        QCOMPARE(Roots(drives), QStringList {mountPoint + u'/'});
        QCOMPARE(FFallback->calls, 0);
        // The identity the card module checks the opened root against.
        QCOMPARE(drives.at(0).device, navak::PosixFileSystem::DeviceOf(mountPoint).value_or(0));
        navak::PosixFileSystem files;
        navak::Status status;
        QVERIFY(files.OpenDriveRoot(drives.at(0), status) != nullptr);

        // Listed again as it is, not mounted a second time.
        QCOMPARE(FList->RemovableDrives(), drives);
        QCOMPARE(RunTool("findmnt", {"--noheadings", "--output", "TARGET", device}).output, mountPoint);
    }

    void systemCardIsNeverListed()
    {
        Cards cards;
        const QString system = cards.Add("system-disk.img", "NAVAKSYS", 4);
        const QString card = cards.Add("removable-card.img", "NAVAKCARD", 4);
        QVERIFY(!system.isEmpty() && !card.isEmpty());
        const QList<Drive> drives = FList->RemovableDrives();
        QCOMPARE(Roots(drives), QStringList {MountPointOf(card) + u'/'});
        QCOMPARE(MountPointOf(system), QString());
    }

    void twoCardsToldApart()
    {
        Cards cards;
        QVERIFY(!cards.Add("removable-a.img", "NAVAKONE", 8).isEmpty());
        QVERIFY(!cards.Add("removable-b.img", "NAVAKTWO", 16).isEmpty());
        const QList<Drive> drives = FList->RemovableDrives();
        QCOMPARE(drives.size(), 2);
        // Loop devices sit in no drive, so no maker is named.
        QCOMPARE(drives.at(0).description, QStringLiteral("NAVAKONE\n8.4 MB"));
        QCOMPARE(drives.at(1).description, QStringLiteral("NAVAKTWO\n16.8 MB"));
    }

    void failedMountLeavesOnlyThatCardOut()
    {
        const QString type = FileSystemTheKernelLacks();
        if (type.isEmpty())
            QSKIP("this kernel mounts every file system we can make");
        Cards cards;
        const QString broken = cards.Add("removable-bad.img", "NAVAKBAD", 4, type);
        const QString good = cards.Add("removable-good.img", "NAVAKGOOD", 4);
        QVERIFY(!broken.isEmpty() && !good.isEmpty());
        QElapsedTimer timer;
        timer.start();
        const QList<Drive> drives = FList->RemovableDrives();
        QVERIFY(timer.elapsed() < UDisksDriveList::kMountTimeout.count());
        QCOMPARE(Roots(drives), QStringList {MountPointOf(good) + u'/'});
        QCOMPARE(MountPointOf(broken), QString());
    }

    // A udisksd that does not answer holds the window no longer than the timeout, and the sysfs
    // list stands in for it.
    void stuckUdisksIsNotWaitedFor()
    {
        const pid_t udisksd = pid_t(qEnvironmentVariableIntValue("NAVAK_UDISKSD_PID"));
        QVERIFY(udisksd > 0);
        QCOMPARE(::kill(udisksd, SIGSTOP), 0);
        QElapsedTimer timer;
        timer.start();
        const QList<Drive> drives = FList->RemovableDrives();
        const qint64 waited = timer.elapsed();
        QCOMPARE(::kill(udisksd, SIGCONT), 0);
        QCOMPARE(Roots(drives), QStringList {"/media/user/FROM-SYSFS/"});
        QVERIFY2(waited < UDisksDriveList::kQueryTimeout.count() + 500, qPrintable(QString::number(waited) + " ms"));

        // Once it answers again, so does the list; this also takes in its late answer to the
        // question it left hanging, which would otherwise arrive while the test shuts down.
        QCOMPARE(FList->RemovableDrives(), QList<Drive> {});
        QCOMPARE(FFallback->calls, 1);
    }
};

QTEST_GUILESS_MAIN(UDisksLiveTests)

#include "tst_udisks_live.moc"
