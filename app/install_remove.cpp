// Install and Remove: the card is checked and the work done inside the click, then the progress
// timer takes over to tell the user.

#include "app/form1.h"
#include "installer/card_layout.h"
#include "installer/payload.h"
#include "installer/texts.h"

#include <QCoreApplication>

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

bool TForm1::WriteFontFiles(const QString& FontsDir, const QString& FontResourceName)
{
    for (const QString& name : navak::kInstallOrder) {
        const QString path = navak::FontFilePath(FontsDir, name);
        const auto payload = navak::FindPayload(QStringLiteral("FIL"), FontResourceName);
        const navak::WriteResult written = payload
            ? FPlatform.files.WriteFileDurably(path, *payload)
            : navak::WriteResult {false, QStringLiteral("Resource %1 not found").arg(FontResourceName)};
        if (!written.ok) {
            // The files already renamed into place are complete; no name holds a partial font.
            FPlatform.dialogs.ShowError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, written.reason));
            ReturnToIdle();
            return false;
        }
    }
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
    // The wait text must be on screen before the card is touched.
    QCoreApplication::processEvents();
    ProgressBar1->setValue(0);

    const auto [ResourceDir, FontsDir] = navak::CardFoldersOf(ComboBox1->currentText());
    // A card taken out since it was picked leaves its mount point behind as a folder of the
    // computer's own disk; it counts as a card that cannot be written.
    const bool cardPresent = navak::LiesOnDrive(ResourceDir, FPlatform.drives.RemovableDriveRoots());
    navak::FileSystem& files = FPlatform.files;
    if (cardPresent && files.DirectoryExists(FontsDir)) {
        if (!FPlatform.dialogs.Confirm(navak::texts::kAlreadyInstalled)) {
            Label2->setVisible(false);
            return;
        }
        SpeedButton1->setEnabled(false);
        SpeedButton2->setEnabled(false);
        StartAnimation(aviCopyFile);
        files.SetFileAttributes(ResourceDir, navak::kResourceDirAttributes);
        if (!WriteFontFiles(FontsDir, FontResourceName))
            return;
        // A progress run left over from an earlier operation may have moved the bar meanwhile.
        ProgressBar1->setValue(0);
    } else {
        // Creating the folder is the test that the card can be written at all.
        if (!cardPresent || !files.CreateDirectory(ResourceDir)) {
            FPlatform.dialogs.ShowMessage(navak::texts::kCannotInstall);
            Label2->setVisible(false);
            return;
        }
        StartAnimation(aviCopyFile);
        SpeedButton1->setEnabled(false);
        SpeedButton2->setEnabled(false);
        files.CreateDirectory(FontsDir);
        files.SetFileAttributes(ResourceDir, navak::kResourceDirAttributes);
        if (!WriteFontFiles(FontsDir, FontResourceName))
            return;
        // The new folders' entries must reach the card too, not only the files inside them.
        files.FlushDirectory(ResourceDir);
        files.FlushDirectory(ComboBox1->currentText());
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
    const auto [ResourceDir, FontsDir] = navak::CardFoldersOf(ComboBox1->currentText());
    navak::FileSystem& files = FPlatform.files;
    if (!files.DirectoryExists(FontsDir)) {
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

    for (const QString& name : navak::kRemoveOrder)
        files.DeleteFile(navak::FontFilePath(FontsDir, name));
    // Only the four fonts are ours; a folder that still holds anything else stays.
    files.RemoveDirectory(FontsDir);
    files.RemoveDirectory(ResourceDir);

    // A write-protected card lets every deletion fail quietly; never call that a removal.
    const bool fontLeft = std::any_of(navak::kRemoveOrder.begin(), navak::kRemoveOrder.end(), [&](const QString& name) {
        return files.FileExists(navak::FontFilePath(FontsDir, name));
    });
    if (fontLeft) {
        ReturnToIdle();
        FPlatform.dialogs.ShowMessage(navak::texts::kRemovalFailed);
        return;
    }
    // The card may be pulled the moment the completion text shows. Folders already gone have
    // nothing left to flush.
    for (const QString& folder : {FontsDir, ResourceDir, ComboBox1->currentText()})
        files.FlushDirectory(folder);
    navak::Enable(Timer1);
}
