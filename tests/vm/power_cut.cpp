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

#include "installer/card.h"
#include "installer/payload.h"
#include "tests/fakes.h"

#include <QCoreApplication>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

using namespace navak;

namespace {

[[noreturn]] void CutHere(const QString& moment)
{
    std::printf("navak-cut: %s\n", qPrintable(moment));
    std::fflush(stdout);
    for (;;)
        ::pause();
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "card_power_cut: %s\n", what);
    std::exit(1);
}

std::unique_ptr<Card> OpenCard(FileSystem& files, const QString& root)
{
    std::unique_ptr<Card> card = Card::Open(files, {FakeDriveList::FolderAsDrive(root)}, root + u'/');
    if (!card)
        Fail("the card cannot be opened");
    return card;
}

std::span<const std::byte> Font(int number)
{
    const std::optional<std::span<const std::byte>> payload = FindPayload(QStringLiteral("FIL"), FontResourceName(number));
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
    if (root.isEmpty() || !QStringList {"writing", "renaming", "returned", "removed"}.contains(moment))
        Fail("usage: NAVAK_CARD_ROOT=... card_power_cut writing|renaming|returned|removed");

    PosixFileSystem plain;
    {
        const std::unique_ptr<Card> card = OpenCard(plain, root);
        if (!card->CreateResourceDir() || card->CreateFontsDir() || card->WriteFontSet(Font(1)) || card->Flush())
            Fail("the older set could not be installed");
        (void)card->MarkResourceDir();
    }
    ::sync();

    // The moments before the work returns are found in the record of the card's calls, each just
    // before the call that would begin the next step.
    RecordingFileSystem files;
    int created = 0, renamed = 0;
    files.fail = [&](const QString& call) -> std::optional<Status> {
        if (call.startsWith(u"CreateFile ") && ++created == 3 && moment == u"writing")
            CutHere(moment);
        if (call.startsWith(u"Rename ") && call.contains(u" -> resource/fonts/Sans") && ++renamed == 3
            && moment == u"renaming")
            CutHere(moment);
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
        (void)card->MarkResourceDir();
        if (card->WriteFontSet(Font(4)) || card->Flush())
            Fail("the re-install failed");
    }
    CutHere(moment);
}
