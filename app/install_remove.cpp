// Install and Remove. Each handler keeps the order of what the user sees; the card work itself is
// the card's (installer/card.h) and runs on the card's own thread in a few steps, so that the
// window paints and plays its animation however slowly the card answers. Between the steps, on
// the window's thread, come the boxes and the changes the user sees.

#include "app/drive_names.h"
#include "app/form1.h"
#include "installer/card_layout.h"
#include "installer/payload.h"
#include "installer/texts.h"

#include <QLocale>

#include <cerrno>

namespace {

// What the look at the card before a question found.
struct InstallLook {
    bool opened = false;
    bool installed = false;
    std::optional<navak::Room> room;
    bool resourceMade = false;
    navak::Status mounting;
};

// What the look before Remove's question found.
struct RemoveLook {
    bool present = false;
    navak::Status mounting;
};

// What the work on the card came to, the card let go of (and unmounted where it was mounted for it).
struct Outcome {
    std::optional<navak::CardError> error;
    bool fontLeft = false;
    navak::Status released;
    std::optional<navak::Room> noRoom = {};  // the room was gone by the time the writing was to start
};

}  // namespace

bool TForm1::RefusedMount(const navak::Status& Mounting)
{
    if (Mounting.Ok())
        return false;
    // Nothing is known of what the card holds: only why it could not be looked at.
    const QString& lead = Mounting.Code() == EACCES ? navak::texts::kMountRefused : navak::texts::kMountFailed;
    FPlatform.dialogs.ShowMessage(navak::WithSystemWords(lead, Mounting.Reason()));
    Label2->setVisible(false);
    EndOperation();
    return true;
}

void TForm1::RefuseUnlistedDrive(const QString& Text)
{
    FPlatform.dialogs.ShowMessage(Text);
    // Offer the first listed drive, so that a second click goes ahead with it.
    ComboBox1->setFocus();
    ComboBox1->setCurrentIndex(0);
}

void TForm1::StartAnimation(TCommonAVI Clip)
{
    Animate1->setCommonAVI(Clip);
    Animate1->setVisible(true);
    Animate1->setActive(true);
}

void TForm1::ReturnToIdle()
{
    SpeedButton1->setEnabled(true);
    SpeedButton2->setEnabled(true);
    Label2->setVisible(false);
    Animate1->setVisible(false);
    Animate1->setActive(false);
    Timer1->stop();
}

bool TForm1::RefuseWithoutRoom(const std::optional<navak::Room>& Room)
{
    if (!Room || Room->Fits())
        return false;
    // Each size is isolated left to right, so that its number and unit keep their order inside the
    // Persian sentence.
    const auto size = [](std::uint64_t bytes) {
        return QChar(0x2066) + QLocale().formattedDataSize(qint64(bytes)) + QChar(0x2069);
    };
    FPlatform.dialogs.ShowMessage(navak::texts::kNotEnoughRoom.arg(size(Room->needed), size(Room->free)));
    Label2->setVisible(false);
    return true;
}

bool TForm1::FailedOnCard(const std::optional<navak::CardError>& Error)
{
    if (!Error)
        return false;
    FPlatform.dialogs.ShowError(navak::DescribeError(*Error));
    ReturnToIdle();
    return true;
}

void TForm1::SpeedButton1Click()
{
    if (FWorking)
        return;
    if (ComboBox1->currentText().isEmpty()) {
        FPlatform.dialogs.ShowMessage(navak::texts::kSpecifyDrivePath);
        return;
    }
    if (ComboBox1->currentIndex() < 0) {
        RefuseUnlistedDrive(navak::texts::kEnterDriveCorrectly);
        return;
    }
    OperationKind = 1;
    const QString FontResourceName = navak::FontResourceName(FontNumber);

    Label2->setVisible(true);
    Label2->setCaption(navak::texts::kPleaseWait);
    ProgressBar1->setValue(0);

    const std::optional<std::span<const std::byte>> payload =
        navak::FindPayload(QStringLiteral("FIL"), FontResourceName);
    FWorking = true;
    const QString root = navak::ChosenRoot(*ComboBox1);
    OnCard<InstallLook>(
        [this, root, payload] {
            InstallLook look;
            navak::Card* card = payload ? FCard.Open(root, look.mounting) : nullptr;
            look.opened = card != nullptr;
            if (!card)
                return look;
            look.installed = card->FontsDirExists();
            look.room = card->RoomToInstall(payload->size());
            // Creating the folder is the test that the card can be written at all. A card taken
            // out or swapped since it was picked never gets this far.
            if (!look.installed && (!look.room || look.room->Fits()))
                look.resourceMade = card->CreateResourceDir();
            return look;
        },
        [this, payload](InstallLook look) {
            if (RefusedMount(look.mounting))
                return;
            if (look.opened && look.installed)
                Reinstall(*payload, look.room);
            else
                InstallFresh(*payload, look.opened, look.resourceMade, look.room);
        });
}

void TForm1::Reinstall(std::span<const std::byte> Payload, const std::optional<navak::Room>& Room)
{
    if (RefuseWithoutRoom(Room)) {
        EndOperation();
        return;
    }
    if (!Ask(navak::texts::kAlreadyInstalled)) {
        Label2->setVisible(false);
        EndOperation();
        return;
    }
    SpeedButton1->setEnabled(false);
    SpeedButton2->setEnabled(false);
    StartAnimation(aviCopyFile);
    OnCard<Outcome>(
        [this, Payload] {
            navak::Card& card = *FCard.Get();
            Outcome outcome;
            // Only now that the user said Yes: on No the card stays as it was.
            card.ClearLeftovers();
            // Counted again, with the leftovers' room given back: while the question waited,
            // another program may have filled the card.
            const std::optional<navak::Room> room = card.RoomToInstall(Payload.size());
            if (room && !room->Fits()) {
                outcome.noRoom = room;
            } else {
                card.MarkResourceDir();  // FAT alone keeps the bits; the phone does not depend on them
                const bool oneAtATime = room && room->oneAtATime;
                outcome.error = oneAtATime ? card.ReplaceFontsOneAtATime(Payload) : card.WriteFontSet(Payload);
                if (!outcome.error)
                    outcome.error = card.Flush();
            }
            outcome.released = FCard.Release();
            return outcome;
        },
        [this](Outcome outcome) {
            if (RefuseWithoutRoom(outcome.noRoom)) {
                ReturnToIdle();
                HandBack(outcome.released);
                return;
            }
            InstallDone(outcome.error, outcome.released, true);
        });
}

void TForm1::InstallFresh(std::span<const std::byte> Payload, bool Opened, bool ResourceMade,
                          const std::optional<navak::Room>& Room)
{
    if (Opened && RefuseWithoutRoom(Room)) {
        EndOperation();
        return;
    }
    if (!ResourceMade) {
        FPlatform.dialogs.ShowMessage(navak::texts::kCannotInstall);
        Label2->setVisible(false);
        EndOperation();
        return;
    }
    StartAnimation(aviCopyFile);
    SpeedButton1->setEnabled(false);
    SpeedButton2->setEnabled(false);
    OnCard<Outcome>(
        [this, Payload] {
            navak::Card& card = *FCard.Get();
            Outcome outcome;
            outcome.error = card.CreateFontsDir();
            if (!outcome.error) {
                card.MarkResourceDir();  // as above
                outcome.error = card.WriteFontSet(Payload);
            }
            if (outcome.error)
                card.UndoFreshFolders();
            else
                outcome.error = card.Flush();
            outcome.released = FCard.Release();
            return outcome;
        },
        [this](Outcome outcome) { InstallDone(outcome.error, outcome.released, false); });
}

void TForm1::InstallDone(const std::optional<navak::CardError>& Error, const navak::Status& Released, bool Reinstalled)
{
    if (FailedOnCard(Error)) {
        HandBack(Released);
        return;
    }
    // A progress run left over from an earlier operation may have moved the bar meanwhile.
    if (Reinstalled)
        ProgressBar1->setValue(0);
    Label2->setCaption(navak::texts::kInstalling);
    HandOverToProgress(Released);
}

void TForm1::SpeedButton2Click()
{
    if (FWorking)
        return;
    if (ComboBox1->currentIndex() < 0) {
        RefuseUnlistedDrive(navak::texts::kChooseDriveFromList);
        return;
    }
    OperationKind = 2;
    FWorking = true;
    const QString root = navak::ChosenRoot(*ComboBox1);
    // A drive no longer listed, or one whose folders are links or other things, holds nothing of ours.
    OnCard<RemoveLook>(
        [this, root] {
            RemoveLook look;
            navak::Card* card = FCard.Open(root, look.mounting);
            look.present = card && card->FontsDirExists();
            return look;
        },
        [this](RemoveLook look) {
            if (RefusedMount(look.mounting))
                return;
            if (!look.present) {
                FPlatform.dialogs.ShowMessage(navak::texts::kNotPresent);
                EndOperation();
                return;
            }
            if (!Ask(navak::texts::kConfirmRemoval)) {
                EndOperation();
                return;
            }
            StartAnimation(aviRecycleFile);
            Label2->setVisible(true);
            Label2->setCaption(navak::texts::kRemoving);
            SpeedButton1->setEnabled(false);
            SpeedButton2->setEnabled(false);
            RemoveFromCard();
        });
}

void TForm1::RemoveFromCard()
{
    OnCard<Outcome>(
        [this] {
            navak::Card& card = *FCard.Get();
            card.ClearLeftovers();  // only now that the user said Yes
            const navak::Card::Removal removal = card.RemoveFontSet();
            return Outcome {removal.error, removal.fontLeft, FCard.Release()};
        },
        [this](Outcome outcome) {
            // A write-protected card lets every deletion fail quietly; never call that a removal.
            if (outcome.fontLeft) {
                ReturnToIdle();
                FPlatform.dialogs.ShowMessage(navak::texts::kRemovalFailed);
                HandBack(outcome.released);
                return;
            }
            // The card may be pulled the moment the completion text shows.
            if (FailedOnCard(outcome.error)) {
                HandBack(outcome.released);
                return;
            }
            HandOverToProgress(outcome.released);
        });
}
