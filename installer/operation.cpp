#include "installer/operation.h"

namespace navak {

InstallLook::Next InstallLook::next() const
{
    if (!mounting.Ok())
        return Next::MountRefused;
    if (room && !room->Fits())
        return Next::NoRoom;
    if (installed)
        return Next::AskToReinstall;
    return resourceMade ? Next::WriteFresh : Next::CannotInstall;
}

CardOperation::CardOperation(CardSession& session)
    : FSession(session)
{ }

InstallLook CardOperation::LookBeforeInstall(const QString& root, std::optional<std::span<const std::byte>> payload)
{
    InstallLook look;
    Card* card = payload ? FSession.Open(root, look.mounting) : nullptr;
    if (!card)
        return look;
    look.installed = card->FontsDirExists();
    look.room = card->RoomToInstall(payload->size());
    // Creating the folder is the test that the card can be written at all.
    if (!look.installed && (!look.room || look.room->Fits()))
        look.resourceMade = card->CreateResourceDir();
    return look;
}

Outcome CardOperation::Reinstall(std::span<const std::byte> payload)
{
    Card& card = *FSession.Get();
    Outcome outcome;
    // Only now that the user said Yes: on No the card stays as it was.
    card.ClearLeftovers();
    // Counted again, with the leftovers' room given back.
    const std::optional<Room> room = card.RoomToInstall(payload.size());
    if (room && !room->Fits()) {
        outcome.noRoom = room;
    } else {
        card.MarkResourceDir();  // FAT alone keeps the bits; the phone does not depend on them
        const bool oneAtATime = room && room->oneAtATime;
        outcome.error = oneAtATime ? card.ReplaceFontsOneAtATime(payload) : card.WriteFontSet(payload);
        if (!outcome.error)
            outcome.error = card.Flush();
    }
    outcome.released = FSession.Release();
    return outcome;
}

Outcome CardOperation::InstallFresh(std::span<const std::byte> payload)
{
    Card& card = *FSession.Get();
    Outcome outcome;
    outcome.error = card.CreateFontsDir();
    if (!outcome.error) {
        card.MarkResourceDir();  // as above
        outcome.error = card.WriteFontSet(payload);
    }
    if (outcome.error)
        card.UndoFreshFolders();
    else
        outcome.error = card.Flush();
    outcome.released = FSession.Release();
    return outcome;
}

RemoveLook CardOperation::LookBeforeRemove(const QString& root)
{
    // A drive no longer listed, or one whose folders are links or other things, holds nothing of ours.
    RemoveLook look;
    Card* card = FSession.Open(root, look.mounting);
    look.present = card && card->FontsDirExists();
    return look;
}

Outcome CardOperation::Remove()
{
    Card& card = *FSession.Get();
    card.ClearLeftovers();  // only now that the user said Yes
    const Card::Removal removal = card.RemoveFontSet();
    Outcome outcome {removal.error, removal.fontLeft, FSession.Release()};
    if (removal.fontLeft)
        outcome.removalRefused = DescribeRemoval(removal);
    return outcome;
}

Status CardOperation::Release()
{
    return FSession.Release();
}

}  // namespace navak
