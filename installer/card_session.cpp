/*
 * Opens the card behind a listed root, mounting it first if needed, and remembers its own mount so
 * that Release undoes only that.
 */
#include "installer/card_session.h"

#include <algorithm>

namespace navak {

CardSession::CardSession(FileSystem& files, DriveList& drives)
    : FFiles(files)
    , FDrives(drives)
{ }

CardSession::~CardSession()
{
    (void)Release();  // whoever needed the outcome released the card already
}

Card* CardSession::Open(const QString& root, Status& mounting)
{
    mounting = {};
    const QList<Drive> listed = FDrives.RemovableDrives();
    const auto drive = std::find_if(listed.cbegin(), listed.cend(), [&](const Drive& d) { return d.root == root; });
    if (drive == listed.cend() || drive->mounted) {
        FCard = Card::Open(FFiles, listed, root);
        return FCard.get();
    }
    // Kept even if Card::Open then fails, so Release still unmounts.
    FMountedHere = FDrives.Mount(*drive, mounting);
    if (FMountedHere)
        FCard = Card::Open(FFiles, {*FMountedHere}, FMountedHere->root);
    return FCard.get();
}

Status CardSession::Release()
{
    // The card's open folders would keep the file system busy.
    FCard.reset();
    if (!FMountedHere)
        return {};
    // Emptied before the unmount: a second Release, such as the destructor's, returns Ok without
    // trying again, even after a failure.
    const Drive drive = *std::exchange(FMountedHere, std::nullopt);
    return FDrives.Unmount(drive);
}

}  // namespace navak
