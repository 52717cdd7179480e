// The guest's half of the power-cut test: the card's own calls, in the window's order, on the card
// mounted at NAVAK_CARD_ROOT, stopped at one moment so that the host can pull the power there.
//
//   card_power_cut MOMENT
//
// The card first gets an older set (font 1), settled on the medium with sync(). Then font 4 goes
// over it as a re-install does, or the set is removed, and at MOMENT the program prints
// "navak-cut: MOMENT" and waits for the end; the host kills the guest as soon as it reads that line
// (card_vm.sh --cut-on). Moments:
//   writing    two temporaries written in full, the third not begun
//   renaming   the old set moved aside and two new names in place, the third not begun
//   returned   the re-install's work has returned, as the window then says "installed"
//   removed    the removal's work has returned, as the window then says "removed"
//   one_by_one           a nearly full card (room for one more font, not for a second set), so
//                        the fonts are replaced one at a time: the first in its name, the second
//                        written and read back beside its old one, not yet renamed
//   one_by_one_returned  that re-install's work has returned

#include "installer/card.h"
#include "installer/payload.h"
#include "tests/fakes.h"
#include "tests/vm/fill_card.h"
#include "tests/vm/guest_card.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace navak;
using guest::Fail;
using guest::OpenCard;

namespace {

[[noreturn]] void CutHere(const QString& moment)
{
    std::printf("navak-cut: %s\n", qPrintable(moment));
    std::fflush(stdout);
    for (;;)
        ::pause();
}

std::span<const std::byte> Font(int number)
{
    const std::optional<std::span<const std::byte>> payload =
        FindPayload(QStringLiteral("FIL"), FontResourceName(number));
    if (!payload)
        Fail("no such payload");
    return *payload;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString root = qEnvironmentVariable("NAVAK_CARD_ROOT");
    const QString moment = argc == 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool oneByOne = moment.startsWith(u"one_by_one");
    if (root.isEmpty()
        || !QStringList {"writing", "renaming", "returned", "removed", "one_by_one", "one_by_one_returned"}.contains(
            moment))
        Fail("usage: NAVAK_CARD_ROOT=... card_power_cut writing|renaming|returned|removed|one_by_one|"
             "one_by_one_returned");

    PosixFileSystem plain;
    {
        const std::unique_ptr<Card> card = OpenCard(plain, root);
        if (!card->CreateResourceDir() || card->CreateFontsDir() || card->WriteFontSet(Font(1)) || card->Flush())
            Fail("the older set could not be installed");
        (void)card->MarkResourceDir();
    }
    // Two new fonts' worth: more than one font at a time needs, less than a second set.
    if (oneByOne)
        vmcard::FillAllBut(root, 2 * Font(4).size());
    ::sync();

    // The moments before the work returns are found in the record of the card's calls, each just
    // before the call that would begin the next step.
    RecordingFileSystem files;
    int created = 0, renamed = 0;
    files.fail = [&](const QString& call) -> std::optional<Status> {
        if (call.startsWith(u"CreateFile ") && ++created == 3 && moment == u"writing")
            CutHere(moment);
        if (call.startsWith(u"Rename ") && call.contains(u" -> resource/fonts/Sans")) {
            ++renamed;
            if ((renamed == 3 && moment == u"renaming") || (renamed == 2 && moment == u"one_by_one"))
                CutHere(moment);
        }
        return std::nullopt;
    };
    const std::unique_ptr<Card> card = OpenCard(files, root);
    card->ClearLeftovers();
    if (!card->FontsDirExists())
        Fail("the older set is not there");
    if (moment == u"removed") {
        const Card::Removal removal = card->RemoveFontSet();
        if (removal.error || removal.fontLeft)
            Fail("the removal failed");
    } else {
        // As the window decides: the whole set where a second one fits, else one font at a time.
        const std::optional<Room> room = card->RoomToInstall(Font(4).size());
        if (!room || !room->Fits() || room->oneAtATime != oneByOne)
            Fail(oneByOne ? "the card is not nearly full" : "the card has no room for a second set");
        (void)card->MarkResourceDir();
        if ((oneByOne ? card->ReplaceFontsOneAtATime(Font(4)) : card->WriteFontSet(Font(4))) || card->Flush())
            Fail("the re-install failed");
    }
    if (!moment.contains(u"returned") && moment != u"removed")
        Fail("the work ended before its moment came");
    CutHere(moment);
}
