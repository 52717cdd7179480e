// The drive list through udisks2: which volumes it offers and how it tells them apart, decided on
// canned answers, and the sysfs list where udisks cannot be reached. tst_udisks_live.cpp has the
// same beside a real udisksd.
#include "card.h"
#include "platform/posix_file_system.h"
#include "platform/udisks_drives.h"
#include "tests/fakes.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <cerrno>

using navak::Drive;
using navak::UDisksDriveList;
using navak::UDisksVolume;

// Feeds hand-made volumes and D-Bus error replies to the functions behind the udisks drive list,
// and compares the roots, descriptions and status codes that come out. The table rows mostly start
// from one well-formed card and change a field or two, so a failing row points at the rule that
// broke. The last test builds a whole list object on a connection without udisks and checks that a
// fake list answers in its place. Declared as a metatype, a volume can travel through the QVariant
// cells of a QTest table.
Q_DECLARE_METATYPE(UDisksVolume)

namespace {

// The baseline card, which passes every filter while it is mounted; tests alter copies of it. An
// empty mountPoint means not mounted.
UDisksVolume Card(const QString& mountPoint)
{
    UDisksVolume volume;
    volume.objectPath = "/org/freedesktop/UDisks2/block_devices/sdb1";
    // Major 8, minor 17 (0x11), the numbers Linux gives sdb1, so it agrees with deviceFile below.
    volume.deviceNumber = 0x811;
    volume.deviceFile = "/dev/sdb1";
    // A list holding one empty string would not be empty, and offered() takes a non-empty list to
    // mean mounted.
    if (!mountPoint.isEmpty())
        volume.mountPoints = {mountPoint};
    volume.hintSystem = false;
    volume.label = "PHONE";
    volume.size = 7'948'206'080;
    volume.vendor = "Generic";
    volume.model = "SD/MMC";
    return volume;
}

// Keeps the order of the list, so comparing the result checks sorting as well as content.
QStringList Roots(const QList<Drive>& drives)
{
    QStringList roots;
    for (const Drive& drive : drives)
        roots.append(drive.root);
    return roots;
}

// A fallback list that says where the answer came from.
std::unique_ptr<navak::FakeDriveList> SysfsStandIn(navak::FakeDriveList*& seen)
{
    auto fallback = std::make_unique<navak::FakeDriveList>();
    fallback->drives = {{"/media/user/FROM-SYSFS/", 0x821}};
    // Ownership leaves with the return value. The caller's plain pointer is for reading the call
    // count, and is good only while the new owner keeps the fake alive.
    seen = fallback.get();
    return fallback;
}

}  // namespace

// QTest runs the private slots as tests; a slot ending in _data fills the table first, then its
// namesake runs once for each row.
class UDisksTests : public QObject {
    Q_OBJECT

private slots:
    void offered_data()
    {
        QTest::addColumn<UDisksVolume>("volume");
        QTest::addColumn<QStringList>("roots");

        const UDisksVolume card = Card("/media/user/PHONE");
        QTest::newRow("card mounted") << card << QStringList {"/media/user/PHONE/"};
        UDisksVolume twice = card;
        // Given in descending order on purpose: one volume yields a drive for each mount point,
        // sorted by root, each with a slash added at the end.
        twice.mountPoints = {"/mnt/phone", "/media/user/PHONE"};
        QTest::newRow("card mounted twice") << twice << QStringList {"/media/user/PHONE/", "/mnt/phone/"};
        UDisksVolume system = card;
        system.hintSystem = true;
        QTest::newRow("system device") << system << QStringList {};
        UDisksVolume ignored = card;
        ignored.hintIgnore = true;
        QTest::newRow("hidden by udisks") << ignored << QStringList {};
        UDisksVolume optical = card;
        optical.optical = true;
        QTest::newRow("optical disc") << optical << QStringList {};
        // Under its device's name, until the user acts on it.
        QTest::newRow("not mounted") << Card({}) << QStringList {"/dev/sdb1"};
        // Mounted at "/", the volume is dropped altogether; it does not fall back to its device
        // name as an unmounted one does.
        QTest::newRow("system started from the stick") << Card("/") << QStringList {};
        UDisksVolume unknown = card;
        // Zero stands for an unknown device number, and such a volume is left out even though it
        // is mounted.
        unknown.deviceNumber = 0;
        QTest::newRow("no device number") << unknown << QStringList {};
    }
    void offered()
    {
        QFETCH(UDisksVolume, volume);
        QFETCH(QStringList, roots);
        const QList<Drive> drives = navak::DrivesFrom({volume}, QLocale::c());
        QCOMPARE(Roots(drives), roots);
        // Both drives of the card mounted twice must carry the same device number and object path.
        // Rows that expect no roots skip this loop.
        for (const Drive& drive : drives) {
            QCOMPARE(drive.device, volume.deviceNumber);
            QCOMPARE(drive.mounted, !volume.mountPoints.isEmpty());
            QCOMPARE(drive.volume, volume.objectPath);
        }
    }

    void ascendingAndUnique()
    {
        // Placed between two copies of the same card, so the result must be both reordered and rid
        // of the duplicate.
        UDisksVolume other = Card("/media/user/BACKUP");
        other.deviceNumber = 0x821;
        const QList<Drive> drives =
            navak::DrivesFrom({Card("/media/user/PHONE"), other, Card("/media/user/PHONE")}, QLocale::c());
        QCOMPARE(Roots(drives), (QStringList {"/media/user/BACKUP/", "/media/user/PHONE/"}));
        // The device number has to move with its root when the list is sorted.
        QCOMPARE(drives.at(1).device, 0x811u);
    }

    void described_data()
    {
        QTest::addColumn<UDisksVolume>("volume");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("description");

        const UDisksVolume card = Card("/media/user/PHONE");
        // Sizes count in powers of ten: 7,948,206,080 bytes are 7.948 GB, shown as 7.9; in powers
        // of two it would be 7.4.
        QTest::newRow("label, size, maker") << card << QLocale::c() << "PHONE\n7.9 GB\nGeneric SD/MMC";
        QTest::newRow("size in the user's digits")
            << card << QLocale(QLocale::Persian, QLocale::Iran) << "PHONE\n۷٫۹ GB\nGeneric SD/MMC";
        UDisksVolume unlabelled = card;
        // A missing part takes its line with it, leaving no blank line in the description.
        unlabelled.label.clear();
        QTest::newRow("no label") << unlabelled << QLocale::c() << "7.9 GB\nGeneric SD/MMC";
        UDisksVolume modelOnly = card;
        modelOnly.vendor.clear();
        QTest::newRow("model without vendor") << modelOnly << QLocale::c() << "PHONE\n7.9 GB\nSD/MMC";
        UDisksVolume bare = card;
        bare.vendor.clear();
        bare.model.clear();
        // A size of zero counts as unknown and is left out, not shown as 0.
        bare.size = 0;
        QTest::newRow("no size, no drive") << bare << QLocale::c() << "PHONE";
    }
    void described()
    {
        QFETCH(UDisksVolume, volume);
        QFETCH(QLocale, locale);
        QFETCH(QString, description);
        QCOMPARE(navak::DescribeVolume(volume, locale), description);
        // value(0) gives a default Drive if the list is empty, so the comparison fails in the
        // ordinary way instead of hitting an assertion.
        QCOMPARE(navak::DrivesFrom({volume}, locale).value(0).description, description);
    }

    // udisks' answers to a mount or unmount, each told apart: only a program holding the card is
    // "in use". The words are udisks' own.
    void failuresToldApart_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("code");
        const QString udisks = "org.freedesktop.UDisks2.Error.";
        const QString bus = "org.freedesktop.DBus.Error.";
        QTest::newRow("held by a program") << udisks + "DeviceBusy" << EBUSY;
        QTest::newRow("refused, a password would do") << udisks + "NotAuthorizedCanObtain" << EACCES;
        QTest::newRow("refused") << udisks + "NotAuthorized" << EACCES;
        QTest::newRow("refused, the password box closed") << udisks + "NotAuthorizedDismissed" << EACCES;
        QTest::newRow("mounted by another user") << udisks + "MountedByOtherUser" << EACCES;
        QTest::newRow("unmounted already") << udisks + "NotMounted" << ENODEV;
        QTest::newRow("its device gone") << bus + "UnknownMethod" << ENODEV;
        QTest::newRow("its object gone") << bus + "UnknownObject" << ENODEV;
        QTest::newRow("udisks not there") << bus + "ServiceUnknown" << ENOTCONN;
        QTest::newRow("udisks not answering") << bus + "NoReply" << ENOTCONN;
        // Errors with no meaning of their own here end up as EIO.
        QTest::newRow("anything else") << udisks + "Failed" << EIO;
    }
    void failuresToldApart()
    {
        QFETCH(QString, error);
        QFETCH(int, code);
        // The last part of the name, such as DeviceBusy, makes each row's message different, so
        // the check on Reason() shows that the text came through unchanged.
        const QString words = "Error unmounting /dev/sdb1: " + error.section('.', -1);
        // Never sent; it only serves as the call that the error reply answers.
        const QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.UDisks2", "/",
                                                                 "org.freedesktop.UDisks2.Filesystem", "Unmount");
        const navak::Status status = navak::UDisksFailure(call.createErrorReply(error, words));
        QCOMPARE(status.Code(), code);
        QCOMPARE(status.Reason(), words);
    }

    // Without udisks the list is the sysfs one, and a missing bus or service answers at once.
    void fallsBackToSysfs_data()
    {
        QTest::addColumn<bool>("busRuns");
        QTest::newRow("no system bus") << false;
        QTest::newRow("a bus without udisks") << true;
    }
    void fallsBackToSysfs()
    {
        QFETCH(bool, busRuns);
        QString address = "unix:path=" + QDir::tempPath() + "/no-such-bus-here";
        QProcess bus;
        if (busRuns) {
            const QString daemon = cardtest::Tool("dbus-daemon");
            if (daemon.isEmpty())
                QSKIP("dbus-daemon is not installed");
            // Without forking, the daemon stays the child that kill() reaches below. It prints its
            // address to standard output, which the next lines wait for and read.
            bus.start(daemon, {"--session", "--nofork", "--print-address=1"});
            QVERIFY(bus.waitForReadyRead(10000));
            address = QString::fromLatin1(bus.readLine()).trimmed();
        }
        // Connections are shared by name within the process, so each row uses its own tag and
        // cannot be handed the other row's connection.
        const QString name = QTest::currentDataTag();
        {
            // The inner block destroys the list before the disconnect below; Qt keeps a connection
            // open while any QDBusConnection object still refers to it.
            navak::FakeDriveList* fallback = nullptr;
            UDisksDriveList list(QDBusConnection::connectToBus(address, name), SysfsStandIn(fallback));
            QElapsedTimer timer;
            timer.start();
            QCOMPARE(Roots(list.RemovableDrives()), QStringList {"/media/user/FROM-SYSFS/"});
            // A blocking D-Bus call waits about 25 s by default, so this bound catches a list that
            // sits out a timeout before falling back.
            QVERIFY2(timer.elapsed() < 500, qPrintable(QString::number(timer.elapsed()) + " ms"));
            QCOMPARE(fallback->calls, 1);
            // A card mounted for the work while udisks was there, and udisks gone since.
            const navak::Status unmounted =
                list.Unmount({"/media/user/PHONE/", 0x811, {}, "/org/freedesktop/UDisks2/block_devices/sdb1"});
            // The same code as for a ServiceUnknown reply, whether the bus itself or only udisks
            // is absent.
            QCOMPARE(unmounted.Code(), ENOTCONN);
            QVERIFY2(!unmounted.Reason().isEmpty(), "no reason given");
        }
        QDBusConnection::disconnectFromBus(name);
        if (busRuns) {
            // Only after the disconnect, so that the bus does not vanish under an open connection.
            bus.kill();
            QVERIFY(bus.waitForFinished(10000));
        }
    }
};

QTEST_GUILESS_MAIN(UDisksTests)

#include "tst_udisks.moc"
