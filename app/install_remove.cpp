// Install and Remove: the card is checked and the work done inside the click, then the progress
// timer takes over to tell the user. The work itself is the card's (installer/card.h); these
// handlers keep the order of what the user sees.

#include "app/form1.h"
#include "installer/card.h"
#include "installer/card_layout.h"
#include "installer/payload.h"
#include "installer/texts.h"

#include <QCoreApplication>
#include <QLocale>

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

std::unique_ptr<navak::Card> TForm1::OpenPickedCard()
{
    // Only a drive the system lists as removable right now; the field's text has to be its root.
    return navak::Card::Open(FPlatform.files, FPlatform.drives.RemovableDrives(), ComboBox1->currentText());
}

bool TForm1::RefuseWithoutRoom(navak::Card& Card, std::size_t PayloadSize)
{
    const std::optional<navak::Room> room = Card.RoomToInstall(PayloadSize);
    if (!room || room->Fits())
        return false;
    // Each size is isolated left to right, so that its number and unit keep their order inside the
    // Persian sentence.
    const auto size = [](std::uint64_t bytes) {
        return QChar(0x2066) + QLocale().formattedDataSize(qint64(bytes)) + QChar(0x2069);
    };
    FPlatform.dialogs.ShowMessage(navak::texts::kNotEnoughRoom.arg(size(room->needed), size(room->free)));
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
    // The wait text must be on screen before the card is touched; the user's own clicks and keys
    // wait until the work is done, so no second operation can start inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ProgressBar1->setValue(0);

    const std::optional<std::span<const std::byte>> payload =
        navak::FindPayload(QStringLiteral("FIL"), FontResourceName);
    const std::unique_ptr<navak::Card> card = OpenPickedCard();
    if (card)
        card->ClearLeftovers();
    if (card && payload && card->FontsDirExists()) {
        if (RefuseWithoutRoom(*card, payload->size()))
            return;
        if (!FPlatform.dialogs.Confirm(navak::texts::kAlreadyInstalled)) {
            Label2->setVisible(false);
            return;
        }
        SpeedButton1->setEnabled(false);
        SpeedButton2->setEnabled(false);
        StartAnimation(aviCopyFile);
        card->MarkResourceDir();  // FAT alone keeps the bits; the phone does not depend on them
        if (FailedOnCard(card->WriteFontSet(*payload)) || FailedOnCard(card->Flush()))
            return;
        // A progress run left over from an earlier operation may have moved the bar meanwhile.
        ProgressBar1->setValue(0);
    } else {
        if (card && payload && RefuseWithoutRoom(*card, payload->size()))
            return;
        // Creating the folder is the test that the card can be written at all. A card taken out
        // or swapped since it was picked never gets this far.
        if (!card || !payload || !card->CreateResourceDir()) {
            FPlatform.dialogs.ShowMessage(navak::texts::kCannotInstall);
            Label2->setVisible(false);
            return;
        }
        StartAnimation(aviCopyFile);
        SpeedButton1->setEnabled(false);
        SpeedButton2->setEnabled(false);
        std::optional<navak::CardError> error = card->CreateFontsDir();
        if (!error) {
            card->MarkResourceDir();  // as above
            error = card->WriteFontSet(*payload);
        }
        if (error)
            card->UndoFreshFolders();
        if (FailedOnCard(error) || FailedOnCard(card->Flush()))
            return;
    }
    Label2->setCaption(navak::texts::kInstalling);
    navak::Enable(Timer1);
}

void TForm1::SpeedButton2Click()
{
    if (ComboBox1->currentIndex() < 0) {
        RefuseUnlistedDrive(navak::texts::kChooseDriveFromList);
        return;
    }
    OperationKind = 2;
    // A drive no longer listed, or one whose folders are links or other things, holds nothing of ours.
    const std::unique_ptr<navak::Card> card = OpenPickedCard();
    if (card)
        card->ClearLeftovers();
    if (!card || !card->FontsDirExists()) {
        FPlatform.dialogs.ShowMessage(navak::texts::kNotPresent);
        return;
    }
    if (!FPlatform.dialogs.Confirm(navak::texts::kConfirmRemoval))
        return;
    StartAnimation(aviRecycleFile);
    Label2->setVisible(true);
    Label2->setCaption(navak::texts::kRemoving);
    SpeedButton1->setEnabled(false);
    SpeedButton2->setEnabled(false);

    const navak::Card::Removal removal = card->RemoveFontSet();
    // A write-protected card lets every deletion fail quietly; never call that a removal.
    if (removal.fontLeft) {
        ReturnToIdle();
        FPlatform.dialogs.ShowMessage(navak::texts::kRemovalFailed);
        return;
    }
    // The card may be pulled the moment the completion text shows.
    if (FailedOnCard(removal.error))
        return;
    navak::Enable(Timer1);
}
