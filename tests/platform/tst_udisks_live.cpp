// The drive list beside a real udisksd with loop devices as cards: run by
// tests/udisks/private_udisks.py, which gives it a bus, udevd and udisksd of its own. Images named
// removable-* are removable media to udisks, all others system devices.
#include "card.h"
#include "platform/posix_file_system.h"
#include "platform/udisks_drives.h"
#include "tests/fakes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/types.h>
#include <unistd.h>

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
        // udisks learns of a detached device a moment later; until then it would still list the
        // card, unmounted, to the next test.
        QElapsedTimer waited;
        waited.start();
        for (const QString& device : FDevices) {
            while (RunTool("udisksctl", {"info", "-b", device}).output.contains("UDisks2.Filesystem:")
                   && waited.elapsed() < 10000)
                QThread::msleep(50);
        }
    }

    // The loop device, once udisks has seen the file system on it; empty when that failed, and
    // Error() says why. Attached by losetup, as the kernel presents a card in a reader, not by
    // udisks' loop-setup: that takes a free device number and binds it in two steps, and where
    // another program (another test, at -j2) binds the same device in between, it fails with
    // "Device or resource busy"; losetup takes another device and tries again.
    QString Add(const QString& image, const QString& label, int mebibytes, const QString& type = "ext2")
    {
        const QString path = qEnvironmentVariable("NAVAK_UDISKS_CARDS") + u'/' + image;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(mebibytes) << 20))
            return Failed("cannot make " + path);
        file.close();
        const cardtest::Run made = type == "ext2" ? RunTool("mkfs.ext2", {"-q", "-F", "-L", label, path})
                                                  : RunTool("mkfs." + type, {"-n", label, path});
        if (!made.ok)
            return Failed(made.output);
        const cardtest::Run attached = RunTool("losetup", {"--find", "--show", path});
        const QString device = attached.output.trimmed();
        if (!attached.ok || !device.startsWith("/dev/loop"))
            return Failed("losetup: " + attached.output);
        FDevices.append(device);
        // losetup returns once the device is there; udev's look at its contents comes later.
        QElapsedTimer waited;
        waited.start();
        while (!RunTool("udisksctl", {"info", "-b", device}).output.contains("UDisks2.Filesystem:")) {
            if (waited.elapsed() > 10000)
                return Failed("udisks sees no file system on " + device);
            QThread::msleep(50);
        }
        return device;
    }
    QString Error() const { return FError; }

private:
    QString Failed(const QString& why)
    {
        FError = why;
        return {};
    }
    QStringList FDevices;
    QString FError;
};

QString MountPointOf(const QString& device)
{
    const cardtest::Run found = RunTool("findmnt", {"--noheadings", "--first-only", "--output", "TARGET", device});
    return found.ok ? found.output : QString();
}

// The list on a connection of its own name, with a sysfs stand-in that says where an answer came from.
std::unique_ptr<UDisksDriveList> ListOn(const QString& connection, navak::FakeDriveList*& fallback)
{
    auto standIn = std::make_unique<navak::FakeDriveList>();
    standIn->drives = {{"/media/user/FROM-SYSFS/", 0x821}};
    fallback = standIn.get();
    return std::make_unique<UDisksDriveList>(QDBusConnection::connectToBus(QDBusConnection::SystemBus, connection),
                                             std::move(standIn));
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

    static inline const QString kConnection = QStringLiteral("navak-live");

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
    void init() { FList = ListOn(kConnection, FFallback); }
    // Closed while the application still stands: a message that reaches an open connection during
    // the process's own shutdown finds Qt's type registry already gone, and says so in a warning.
    void cleanupTestCase()
    {
        FList.reset();
        QDBusConnection::disconnectFromBus(kConnection);
    }

    // Listed under its device's name, and mounted only when asked; unmounted again afterwards.
    void unmountedCardIsListedAndLeftAlone()
    {
        Cards cards;
        const QString device = cards.Add("removable-one.img", "NAVAKONE", 8);
        QVERIFY2(!device.isEmpty(), qPrintable(cards.Error()));

        const QList<Drive> drives = FList->RemovableDrives();
        QCOMPARE(Roots(drives), QStringList {device});
        QVERIFY(!drives.at(0).mounted);
        QCOMPARE(FFallback->calls, 0);
        QCOMPARE(MountPointOf(device), QString());

        navak::Status status;
        const std::optional<Drive> mounted = FList->Mount(drives.at(0), status);
        QVERIFY(mounted);
        QVERIFY(status.Ok());
        const QString mountPoint = MountPointOf(device);
        QVERIFY2(mountPoint.endsWith("/NAVAKONE"), qPrintable("mounted at " + mountPoint));
        QCOMPARE(mounted->root, mountPoint + u'/');
        // The identity the card module checks the opened root against.
        QCOMPARE(mounted->device, navak::PosixFileSystem::DeviceOf(mountPoint).value_or(0));
        navak::PosixFileSystem files;
        QVERIFY(files.OpenDriveRoot(*mounted, status) != nullptr);
        QCOMPARE(Roots(FList->RemovableDrives()), QStringList {mounted->root});

        QVERIFY(FList->Unmount(*mounted).Ok());
        QCOMPARE(MountPointOf(device), QString());
    }

    // A card that a program still holds cannot be unmounted, and says so; once let go, it can.
    void busyCardIsNotUnmounted()
    {
        Cards cards;
        const QString device = cards.Add("removable-busy.img", "NAVAKBUSY", 8);
        QVERIFY2(!device.isEmpty(), qPrintable(cards.Error()));
        navak::Status status;
        const std::optional<Drive> mounted = FList->Mount(FList->RemovableDrives().value(0), status);
        QVERIFY(mounted);
        QFile held(mounted->root + "held.txt");
        QVERIFY(held.open(QIODevice::WriteOnly));
        const navak::Status refused = FList->Unmount(*mounted);
        QCOMPARE(refused.Code(), EBUSY);
        QVERIFY2(refused.Reason().contains("busy"), qPrintable(refused.Reason()));
        QCOMPARE(MountPointOf(device) + u'/', mounted->root);
        held.close();
        QVERIFY(FList->Unmount(*mounted).Ok());
    }

    // One that the user mounted is listed where it is, as mounted.
    void mountedCardIsListedWhereItIs()
    {
        Cards cards;
        const QString device = cards.Add("removable-mounted.img", "NAVAKMNT", 8);
        QVERIFY2(!device.isEmpty(), qPrintable(cards.Error()));
        QVERIFY(RunTool("udisksctl", {"mount", "--no-user-interaction", "-b", device}).ok);
        const QList<Drive> drives = FList->RemovableDrives();
        QCOMPARE(Roots(drives), QStringList {MountPointOf(device) + u'/'});
        QVERIFY(drives.at(0).mounted);
    }

    void systemCardIsNeverListed()
    {
        Cards cards;
        const QString system = cards.Add("system-disk.img", "NAVAKSYS", 4);
        const QString card = cards.Add("removable-card.img", "NAVAKCARD", 4);
        QVERIFY2(!system.isEmpty() && !card.isEmpty(), qPrintable(cards.Error()));
        QCOMPARE(Roots(FList->RemovableDrives()), QStringList {card});
        QCOMPARE(MountPointOf(system), QString());
    }

    void twoCardsToldApart()
    {
        Cards cards;
        QVERIFY2(!cards.Add("removable-a.img", "NAVAKONE", 8).isEmpty(), qPrintable(cards.Error()));
        QVERIFY2(!cards.Add("removable-b.img", "NAVAKTWO", 16).isEmpty(), qPrintable(cards.Error()));
        const QList<Drive> drives = FList->RemovableDrives();
        QStringList descriptions;
        for (const Drive& drive : drives)
            descriptions.append(drive.description);
        descriptions.sort();
        // Loop devices sit in no drive, so no maker is named.
        QCOMPARE(descriptions, (QStringList {"NAVAKONE\n8.4 MB", "NAVAKTWO\n16.8 MB"}));
    }

    void failedMountGivesNoCard()
    {
        const QString type = FileSystemTheKernelLacks();
        if (type.isEmpty())
            QSKIP("this kernel mounts every file system we can make");
        Cards cards;
        const QString broken = cards.Add("removable-bad.img", "NAVAKBAD", 4, type);
        QVERIFY2(!broken.isEmpty(), qPrintable(cards.Error()));
        const QList<Drive> drives = FList->RemovableDrives();
        QCOMPARE(Roots(drives), QStringList {broken});
        navak::Status status;
        QVERIFY(!FList->Mount(drives.at(0), status));
        QCOMPARE(status.Code(), EIO);
        QVERIFY2(!status.Reason().isEmpty(), "no reason given");
        QCOMPARE(MountPointOf(broken), QString());
    }

    // A user whose rights do not reach (signed in over SSH, a service): udisks says no, and says
    // so in its own words, to the mount and to the unmount of a card mounted by someone else.
    void refusalIsToldAsSuch()
    {
        Cards cards;
        const QString device = cards.Add("removable-refused.img", "NAVAKNO", 8);
        QVERIFY2(!device.isEmpty(), qPrintable(cards.Error()));
        const QString connection = QStringLiteral("navak-nobody");
        navak::FakeDriveList* fallback = nullptr;
        // The bus takes the caller's identity from the socket as it connects.
        QCOMPARE(::seteuid(65534), 0);
        std::unique_ptr<UDisksDriveList> nobody = ListOn(connection, fallback);
        (void)nobody->RemovableDrives();
        QCOMPARE(::seteuid(0), 0);
        const Drive drive = FList->RemovableDrives().value(0);

        navak::Status status;
        QVERIFY(!nobody->Mount(drive, status));
        QCOMPARE(status.Code(), EACCES);
        QVERIFY2(status.Reason().contains("Not authorized"), qPrintable(status.Reason()));
        QCOMPARE(MountPointOf(device), QString());

        const std::optional<Drive> mounted = FList->Mount(drive, status);
        QVERIFY(mounted);
        const navak::Status unmounted = nobody->Unmount(*mounted);
        QCOMPARE(unmounted.Code(), EACCES);
        QVERIFY2(!unmounted.Reason().isEmpty(), "no reason given");
        QCOMPARE(MountPointOf(device) + u'/', mounted->root);
        nobody.reset();
        QDBusConnection::disconnectFromBus(connection);
        QVERIFY(FList->Unmount(*mounted).Ok());
    }

    // A card unmounted behind our back, or gone with its device, is not "in use".
    void goneCardIsToldAsSuch_data()
    {
        QTest::addColumn<bool>("detached");
        QTest::newRow("unmounted by someone else") << false;
        QTest::newRow("its device gone") << true;
    }
    void goneCardIsToldAsSuch()
    {
        QFETCH(bool, detached);
        Cards cards;
        const QString device = cards.Add("removable-gone.img", "NAVAKGONE", 8);
        QVERIFY2(!device.isEmpty(), qPrintable(cards.Error()));
        navak::Status status;
        const std::optional<Drive> mounted = FList->Mount(FList->RemovableDrives().value(0), status);
        QVERIFY(mounted);
        QVERIFY(RunTool("umount", {MountPointOf(device)}).ok);
        if (detached) {
            QVERIFY(RunTool("losetup", {"--detach", device}).ok);
            QTRY_VERIFY_WITH_TIMEOUT(
                !RunTool("udisksctl", {"info", "-b", device}).output.contains("UDisks2.Filesystem:"), 10000);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(FList->RemovableDrives().value(0).root == device, 10000);
        }
        const navak::Status unmounted = FList->Unmount(*mounted);
        QCOMPARE(unmounted.Code(), ENODEV);
        QVERIFY2(!unmounted.Reason().isEmpty(), "no reason given");
    }

    // A udisksd that does not answer (stopped): the sysfs list stands in for it, and the drop-down
    // opens within the 3 s a user waits for a list before taking the window for hung.
    void stuckUdisksIsNotWaitedFor()
    {
        const pid_t udisksd = pid_t(qEnvironmentVariableIntValue("NAVAK_UDISKSD_PID"));
        QVERIFY(udisksd > 0);
        const QString connection = QStringLiteral("navak-stuck");
        navak::FakeDriveList* fallback = nullptr;
        std::unique_ptr<UDisksDriveList> list = ListOn(connection, fallback);
        QCOMPARE(::kill(udisksd, SIGSTOP), 0);
        QElapsedTimer timer;
        timer.start();
        const QList<Drive> drives = list->RemovableDrives();
        const qint64 waited = timer.elapsed();
        const int fallbackCalls = fallback->calls;
        // Gone before udisksd wakes, so that its late answer finds nobody; one reaching this
        // process while it shuts down would meet Qt's type registry already torn down.
        list.reset();
        QDBusConnection::disconnectFromBus(connection);
        QCOMPARE(::kill(udisksd, SIGCONT), 0);
        QCOMPARE(Roots(drives), QStringList {"/media/user/FROM-SYSFS/"});
        QCOMPARE(fallbackCalls, 1);
        QVERIFY2(waited < 3000, qPrintable(QString::number(waited) + " ms"));

        // Once it answers again, so does the list. It first works off what came while it was
        // stopped, which on a busy machine can outlast our limit: the list is asked once it answers.
        QVERIFY(RunTool("udisksctl", {"status"}).ok);
        QCOMPARE(FList->RemovableDrives(), QList<Drive> {});
        QCOMPARE(FFallback->calls, 0);
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    UDisksLiveTests tests;
    const int failed = QTest::qExec(&tests, argc, argv);
    // Every connection is closed by now, yet QtDBus's thread can still be dispatching a message from
    // udisksd when the process exits; Qt 6.4 has by then torn down its type registry, and the
    // message's arguments meet an unknown type: a warning, and under QT_FATAL_WARNINGS an abort
    // after every test has passed. The results are written; leave without that race.
    std::fflush(nullptr);
    std::_Exit(failed);
}

#include "tst_udisks_live.moc"
