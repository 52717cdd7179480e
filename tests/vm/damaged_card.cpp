// The guest's half of the damaged-card test: a re-install through the window on a FAT32 card whose
// old Bold font has a broken cluster chain, as cards from phones switched off mid-write often
// have. Deleting that font is where Linux's FAT driver meets the break and turns the card
// read-only; from then on every flush succeeds with nothing written.
//
//   card_damaged whole|one_by_one
//
// The card first gets an older set (font 1), settled on the medium; it is unmounted, the chain is
// broken (break_chain.py), and it is mounted again as before. Then the window re-installs font 4,
// Yes to its question: the whole set at once (whole), or, on a card filled to leave room for two
// fonts only, one font at a time (one_by_one). The window must show one error box, saying that the
// card stopped taking writes and what it holds (whole: the new set, deleted old one's damage met
// once the new set was on the card; one_by_one: the new font in Italic and Regular, replacing Bold
// meets the damage), and never start its completion; at that box the program prints
// "navak-cut: box" and waits, and the host pulls the power there (card_vm.sh --cut-on): the card
// must hold what the box said (damaged_card_check.sh).

#include "app/form1.h"
#include "installer/card.h"
#include "installer/payload.h"
#include "tests/expected_texts.h"
#include "tests/fakes.h"
#include "tests/vm/fill_card.h"
#include "tests/vm/window_install.h"

#include <QApplication>

#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

using namespace navak;

namespace {

[[noreturn]] void Fail(const QString& what)
{
    std::fprintf(stderr, "card_damaged: %s\n", qPrintable(what));
    std::exit(1);
}

std::span<const std::byte> Font(int number)
{
    const std::optional<std::span<const std::byte>> payload =
        FindPayload(QStringLiteral("FIL"), FontResourceName(number));
    if (!payload)
        Fail(QStringLiteral("no such payload"));
    return *payload;
}

bool ReadOnly(const QString& root)
{
    struct statvfs card { };
    return ::statvfs(qPrintable(root), &card) == 0 && (card.f_flag & ST_RDONLY);
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString root = qEnvironmentVariable("NAVAK_CARD_ROOT");
    const QString breaker = qEnvironmentVariable("NAVAK_BREAK_CHAIN");
    const QString way = argc == 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (root.isEmpty() || breaker.isEmpty() || (way != u"whole" && way != u"one_by_one"))
        Fail(QStringLiteral("usage: NAVAK_CARD_ROOT=... NAVAK_BREAK_CHAIN=.../break_chain.py card_damaged "
                            "whole|one_by_one"));
    const bool oneByOne = way == u"one_by_one";
    {
        PosixFileSystem plain;
        const std::unique_ptr<Card> card = Card::Open(plain, {FakeDriveList::FolderAsDrive(root)}, root + u'/');
        if (!card || !card->CreateResourceDir() || card->CreateFontsDir() || card->WriteFontSet(Font(1))
            || card->Flush())
            Fail(QStringLiteral("the older set could not be installed"));
    }
    // Two new fonts' worth: more than one font at a time needs, less than a second set.
    if (oneByOne)
        vmcard::FillAllBut(root, 2 * Font(4).size());
    ::sync();
    const QByteArray broken = "card=\"$NAVAK_CARD_ROOT\"; device=$(findmnt -n -o SOURCE --target \"$card\")"
                              " && umount \"$card\" && python3 \"$NAVAK_BREAK_CHAIN\" \"$device\""
                              " resource/fonts/Sans-Serif_Latin-Bold.ttf && mount -t vfat \"$device\" \"$card\"";
    if (std::system(broken.constData()) != 0)
        Fail(QStringLiteral("the old Bold font's chain could not be broken"));
    if (ReadOnly(root))
        Fail(QStringLiteral("the card is read-only before the re-install"));

    RecordingFileSystem files;
    FakeDriveList drives;
    FakeDialogs dialogs;
    FakeShell shell;
    FakeClock clock;
    drives.drives = {FakeDriveList::FolderAsDrive(root)};
    TForm1 form({files, drives, dialogs, shell, clock});
    dialogs.answers = {true};
    dialogs.onShow = [&](const FakeDialogs::Shown& box) {
        if (box.kind != FakeDialogs::Kind::Error)
            return;
        std::printf("card_damaged: the box says:\n%s\n", qPrintable(box.text));
        if (!ReadOnly(root))
            Fail(QStringLiteral("the system did not turn the card read-only: the damage was never met"));
        const QString holds = oneByOne ? QStringLiteral("Holding the new font: Sans-Serif_Latin-Italic.ttf, "
                                                        "Sans-Serif_Latin-Regular.ttf. The other names still hold "
                                                        "the old font.")
                                       : expected::kHoldsNewSet;
        if (!box.text.startsWith(expected::kCardStoppedWrites + u'\n') || !box.text.endsWith(holds))
            Fail(QStringLiteral("the box does not say that the card stopped taking writes and what it holds"));
        if (form.Timer1->isActive() || form.Label2->Caption() == expected::kInstalled)
            Fail(QStringLiteral("the completion has begun"));
        if (dialogs.Texts(FakeDialogs::Kind::Confirm) != QStringList {expected::kAlreadyInstalled})
            Fail(QStringLiteral("the re-install's question was not asked"));
        std::printf("navak-cut: box\n");
        std::fflush(stdout);
        for (;;)
            ::pause();
    };
    (void)vmcard::InstallAndWait(form);
    QStringList told;
    for (const FakeDialogs::Shown& box : dialogs.shown)
        told.append(box.text);
    Fail(QStringLiteral("the re-install ended without the error box; the window showed: ") + told.join(" | ")
         + QStringLiteral("; caption: ") + form.Label2->Caption());
}
