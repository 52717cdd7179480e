// The drive list on Windows: C: to Z:, removable drives only, each "E:\" with its volume serial,
// in ascending order. The tests' Wine prefix (tests/wine/run.sh) holds a floppy letter A:, a fixed
// D:, removable E: and G: and a CD-ROM F:, beside Wine's own fixed C: and Z:.
#include "platform/windows_drives.h"
#include "platform/windows_file_system.h"
#include "tests/links.h"

#include <QtTest>

using navak::Drive;

class WindowsDrivesTests : public QObject {
    Q_OBJECT

private slots:
    void removableLettersOnly()
    {
        if (!testfiles::UnderWine())
            QSKIP("the drives of a real Windows machine are its own; the Wine prefix has known ones");
        const QList<Drive> drives = navak::WindowsDriveList().RemovableDrives();
        QStringList roots;
        for (const Drive& drive : drives)
            roots.append(drive.root);
        QCOMPARE(roots, (QStringList {"E:\\", "G:\\"}));
        for (const Drive& drive : drives)
            QCOMPARE(drive.device, navak::WindowsFileSystem::DeviceOf(drive.root).value_or(0));
        // Each card has its own serial number, which is what tells a swapped card.
        QVERIFY(drives[0].device != drives[1].device);
    }
};

QTEST_GUILESS_MAIN(WindowsDrivesTests)
#include "tst_windows_drives.moc"
