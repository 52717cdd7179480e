// How much of the card an install takes, and the re-install that fits where a second set does not.

#include "installer/card.h"

#include "installer/card_layout.h"

#include <algorithm>
#include <cerrno>

namespace navak {

namespace {

std::uint64_t RoundUp(std::uint64_t size, std::uint64_t unit)
{
    return (size + unit - 1) / unit * unit;
}

}  // namespace

std::optional<Room> Card::RoomToInstall(std::size_t payloadSize)
{
    const std::optional<Folder::Space> space = FRoot->FreeSpace();
    if (!space)
        return std::nullopt;
    // Four new files beside the old ones until they take their place, the two folders of a fresh
    // install, and one unit for a folder whose entries outgrow it.
    const std::uint64_t font = RoundUp(payloadSize, space->cluster);
    const bool reinstall = FontsDirExists();
    const std::uint64_t folders = reinstall ? 0 : 2;
    // Leftovers of an interrupted run are cleared before anything is written.
    std::uint64_t free = space->free;
    if (reinstall) {
        for (const QString& name : FFonts->Names())
            free += IsOurTemporary(name) ? FFonts->SpaceTakenBy(name) : 0;
    }
    const Room whole {kInstallOrder.size() * font + (folders + 1) * space->cluster, free};
    if (whole.Fits() || !reinstall)
        return whole;
    // One at a time, the card holds one new font beside the old set at most, plus whatever each
    // new font takes beyond the old one it replaced.
    std::uint64_t grown = 0, peak = 0;
    for (const QString& name : kInstallOrder) {
        peak = std::max(peak, grown + font);
        const std::uint64_t old = FFonts->SpaceTakenBy(name);
        grown += font > old ? font - old : 0;
    }
    return Room {peak + space->cluster, free, true};
}

std::optional<CardError> Card::ReplaceFontsOneAtATime(std::span<const std::byte> payload)
{
    if (!OpenOurFolders())
        return CardError {CardError::Step::WriteFile, FontsPath(), qt_error_string(ENOENT), {}, ENOENT};
    // A name that cannot take a file is found before the first font changes.
    for (const QString& name : kInstallOrder) {
        if (const EntryKind kind = FFonts->KindOf(name); kind != EntryKind::Missing && kind != EntryKind::File) {
            const Status refused = FolderInTheWay();
            return Failed(CardError::Step::ReplaceFile, FontPath(name), refused, CardError::Holds::OldSet);
        }
    }
    // Once the system stops writing to the card, only what an earlier sound flush put there holds:
    // the names replaced before this one.
    QStringList replaced;
    const auto mixed = [&](CardError error) {
        if (error.step == CardError::Step::StoppedWrites && replaced.isEmpty())
            error.holds = CardError::Holds::OldSet;
        return error;
    };
    for (const QString& name : kInstallOrder) {
        const QString temporary = TemporaryNameFor(name);
        Status status = FFonts->CreateFile(temporary, payload);
        CardError::Step step = CardError::Step::WriteFile;
        if (!status.Ok() && FFonts->KindOf(temporary) == EntryKind::Missing)
            step = CardError::Step::CreateFile;
        if (status.Ok()) {
            status = FFonts->VerifyFile(temporary, payload);
            step = CardError::Step::VerifyFile;
        }
        if (status.Ok()) {
            status = FFonts->Rename(temporary, name);
            step = CardError::Step::ReplaceFile;
        }
        if (!status.Ok()) {
            CardError error = mixed(Failed(step, FontPath(temporary), status, CardError::Holds::Unsaid, replaced));
            DeleteAll({temporary});
            return error;
        }
        // On the card under its name before the next font takes the room the old one gave back.
        if (const Status flushed = FFonts->FlushFileSystem(); !flushed.Ok()) {
            replaced.append(name);
            const bool whole = replaced.size() == qsizetype(kInstallOrder.size());
            return Failed(CardError::Step::Flush, FontPath(name), flushed, CardError::Holds::Unsaid,
                          whole ? QStringList() : replaced);
        }
        if (const Status writes = FFonts->TakesWrites(); !writes.Ok())
            return mixed(
                Failed(CardError::Step::StoppedWrites, FontPath(name), writes, CardError::Holds::Unsaid, replaced));
        replaced.append(name);
    }
    FPutInPlace = true;
    return std::nullopt;
}

}  // namespace navak
