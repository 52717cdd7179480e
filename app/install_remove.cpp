// Install and Remove. Each handler keeps the order of what the user sees; the operation itself
// (installer/operation.h) runs on the card's own thread one step at a time, so that the window
// paints and plays its animation however slowly the card answers. Between the steps, on the
// window's thread, come the boxes and the changes the user sees.

#include "app/drive_names.h"
#include "app/form1.h"
#include "installer/card_layout.h"
#include "installer/payload.h"
#include "installer/texts.h"

#include <QLocale>

#include <cerrno>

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
    if (Working())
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
    Enter(Phase::Looking);  // before the wait text, which ending an earlier progress run would hide

    Label2->setVisible(true);
    Label2->setCaption(navak::texts::kPleaseWait);
    ProgressBar1->setValue(0);

    const std::optional<std::span<const std::byte>> payload =
        navak::FindPayload(navak::kFontResourceType, FontResourceName);
    const QString root = navak::ChosenRoot(*ComboBox1);
    OnCard<navak::InstallLook>(
        Phase::Looking, [this, root, payload] { return FOperation.LookBeforeInstall(root, payload); },
        [this, payload](navak::InstallLook look) {
            switch (look.next()) {
            case navak::InstallLook::Next::MountRefused:
                RefusedMount(look.mounting);
                return;
            case navak::InstallLook::Next::NoRoom:
                RefuseWithoutRoom(look.room);
                EndOperation();
                return;
            case navak::InstallLook::Next::AskToReinstall:
                Reinstall(*payload);
                return;
            case navak::InstallLook::Next::CannotInstall:
                FPlatform.dialogs.ShowMessage(navak::texts::kCannotInstall);
                Label2->setVisible(false);
                EndOperation();
                return;
            case navak::InstallLook::Next::WriteFresh:
                InstallFresh(*payload);
                return;
            }
        });
}

void TForm1::Reinstall(std::span<const std::byte> Payload)
{
    if (!Ask(navak::texts::kAlreadyInstalled)) {
        Label2->setVisible(false);
        EndOperation();
        return;
    }
    SpeedButton1->setEnabled(false);
    SpeedButton2->setEnabled(false);
    StartAnimation(aviCopyFile);
    OnCard<navak::Outcome>(
        Phase::Writing, [this, Payload] { return FOperation.Reinstall(Payload); },
        [this](navak::Outcome outcome) {
            if (RefuseWithoutRoom(outcome.noRoom)) {
                ReturnToIdle();
                HandBack(outcome.released);
                return;
            }
            InstallDone(outcome, true);
        });
}

void TForm1::InstallFresh(std::span<const std::byte> Payload)
{
    StartAnimation(aviCopyFile);
    SpeedButton1->setEnabled(false);
    SpeedButton2->setEnabled(false);
    OnCard<navak::Outcome>(
        Phase::Writing, [this, Payload] { return FOperation.InstallFresh(Payload); },
        [this](navak::Outcome outcome) { InstallDone(outcome, false); });
}

void TForm1::InstallDone(const navak::Outcome& Outcome, bool Reinstalled)
{
    if (FailedOnCard(Outcome.error)) {
        HandBack(Outcome.released);
        return;
    }
    // Whatever moved the bar while the question waited, the new run starts from 0.
    if (Reinstalled)
        ProgressBar1->setValue(0);
    Label2->setCaption(navak::texts::kInstalling);
    HandOverToProgress(Outcome.released);
}

void TForm1::SpeedButton2Click()
{
    if (Working())
        return;
    if (ComboBox1->currentIndex() < 0) {
        RefuseUnlistedDrive(navak::texts::kChooseDriveFromList);
        return;
    }
    OperationKind = 2;
    const QString root = navak::ChosenRoot(*ComboBox1);
    OnCard<navak::RemoveLook>(
        Phase::Looking, [this, root] { return FOperation.LookBeforeRemove(root); },
        [this](navak::RemoveLook look) {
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
    OnCard<navak::Outcome>(
        Phase::Writing, [this] { return FOperation.Remove(); },
        [this](navak::Outcome outcome) {
            // A write-protected card lets every deletion fail; never call that a removal, and say
            // what is gone and what stays.
            if (outcome.fontLeft) {
                ReturnToIdle();
                FPlatform.dialogs.ShowError(outcome.removalRefused);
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
