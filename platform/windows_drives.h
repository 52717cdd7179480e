#pragma once

#include "platform/platform.h"

namespace navak {

// C:\ to Z:\ whose drive type is removable; A and B are floppy letters and never offered. Each is
// known by its volume serial number, which changes when another card takes the letter.
class WindowsDriveList : public DriveList {
public:
    QList<Drive> RemovableDrives() override;
};

}  // namespace navak
