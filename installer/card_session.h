#pragma once
// One operation's hold on the card: the card behind the drive list's text, mounted for the work
// where nobody had mounted it and unmounted again afterwards, so that once the work is done the
// card can come out, and the system is left as the user had it.

#include "installer/card.h"

namespace navak {

class CardSession {
public:
    CardSession(FileSystem& files, DriveList& drives);
    CardSession(const CardSession&) = delete;
    CardSession& operator=(const CardSession&) = delete;
    ~CardSession();

    // Only a root that the list offers now; a card offered unmounted is mounted first. Nothing
    // where the card cannot be opened; where the system would not mount it, `mounting` says why.
    Card* Open(const QString& root, Status& mounting);
    Card* Get() const { return FCard.get(); }
    // Lets go of the card, and unmounts it if Open mounted it; a card mounted before stays mounted.
    [[nodiscard]] Status Release();

private:
    FileSystem& FFiles;
    DriveList& FDrives;
    std::unique_ptr<Card> FCard;
    std::optional<Drive> FMountedHere;
};

}  // namespace navak
