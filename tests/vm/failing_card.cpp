// The guest's half of the failing-card test: a FAT32 card behind a device-mapper table that the
// test switches, as a card that returns I/O errors and then heals (reseated) does.
//
//   card_failing
//
// The card is unmounted, put behind a `linear` table over its whole device and mounted again as
// before. The range holding the files' data (past the first 64 sectors of the data area, where the
// folders' entries go) is switched to `error` (dmsetup suspend, reload, resume), and the window's
// Install must fail with an error box, its undo leaving no folder. The range is switched back,
// and Install again must succeed and say so: an error the first operation met is its own, never
// the next one's. The card then holds the new set (damaged_card_check.sh whole, on the host).

#include "app/form1.h"
#include "installer/payload.h"
#include "tests/expected_texts.h"
#include "tests/fakes.h"
#include "tests/vm/window_install.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>

using namespace navak;

namespace {

[[noreturn]] void Fail(const QString& what)
{
    std::fprintf(stderr, "card_failing: %s\n", qPrintable(what));
    std::exit(1);
}

void RunShell(const char* what, const QByteArray& command)
{
    if (std::system(command.constData()) != 0)
        Fail(QString::fromLatin1(what));
}

// The device-mapper table of the card: the data past its folders' first clusters failing, or none.
void Failing(bool failing)
{
    RunShell(
        failing ? "the card's data cannot be made to fail" : "the card cannot be healed",
        QByteArray("set -e; device=$(cat \"$NAVAK_FAILING_DEVICE\"); sectors=$(blockdev --getsz \"$device\");"
                   " data=$(python3 -c 'import struct,sys; b=open(sys.argv[1],\"rb\").read(512);"
                   " print(struct.unpack_from(\"<H\",b,14)[0]+b[16]*struct.unpack_from(\"<I\",b,36)[0])' \"$device\");"
                   " bad=$((data + 64));")
            + (failing ? "table=\"0 $bad linear $device 0\n$bad $((sectors - bad)) error\";"
                       : "table=\"0 $sectors linear $device 0\";")
            + " dmsetup suspend navak-card && printf '%b\\n' \"$table\" | dmsetup reload navak-card"
              " && dmsetup resume navak-card");
}

struct Window {
    RecordingFileSystem files;
    FakeDriveList drives;
    FakeDialogs dialogs;
    FakeShell shell;
    FakeClock clock;
    TForm1 form {{files, drives, dialogs, shell, clock}};

    explicit Window(const QString& root) { drives.drives = {FakeDriveList::FolderAsDrive(root)}; }

    void Install()
    {
        if (!vmcard::InstallAndWait(form))
            Fail(QStringLiteral("the install did not end"));
    }
    QString Boxes() const
    {
        QStringList told;
        for (const FakeDialogs::Shown& box : dialogs.shown)
            told.append(box.text);
        return told.join(QStringLiteral(" | "));
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString root = qEnvironmentVariable("NAVAK_CARD_ROOT");
    if (root.isEmpty())
        Fail(QStringLiteral("usage: NAVAK_CARD_ROOT=... card_failing"));
    // The device's name is kept in a file beside the guest's own, for the table switches.
    const QByteArray deviceFile = QDir::temp().filePath(QStringLiteral("navak-failing-device")).toLocal8Bit();
    qputenv("NAVAK_FAILING_DEVICE", deviceFile);
    RunShell("the card cannot be put behind device-mapper",
             "set -e; card=\"$NAVAK_CARD_ROOT\"; device=$(findmnt -n -o SOURCE --target \"$card\");"
             " echo \"$device\" >\"$NAVAK_FAILING_DEVICE\"; umount \"$card\";"
             " dmsetup create navak-card --noudevsync --table \"0 $(blockdev --getsz \"$device\") linear $device 0\";"
             " dmsetup mknodes navak-card; mount -t vfat /dev/mapper/navak-card \"$card\"");

    Failing(true);
    {
        Window first(root);
        first.Install();
        const QStringList errors = first.dialogs.Texts(FakeDialogs::Kind::Error);
        if (errors.size() != 1 || !errors[0].contains(qt_error_string(EIO)))
            Fail(QStringLiteral("the install on the failing card gave no I/O error box: ") + first.Boxes());
        std::printf("card_failing: the failing card's box:\n%s\n", qPrintable(errors[0]));
        if (QDir(root + QStringLiteral("/resource")).exists())
            Fail(QStringLiteral("the failed install left its folder"));
    }
    Failing(false);
    Window second(root);
    second.Install();
    if (!second.dialogs.shown.isEmpty() || second.form.Label2->Caption() != expected::kInstalling
        || !second.form.Timer1->isActive())
        Fail(QStringLiteral("the install on the healed card was not reported as done: ") + second.Boxes());
    std::printf("card_failing: the healed card's install is reported as done\n");
    return 0;
}
