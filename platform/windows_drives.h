#pragma once

#include "platform/platform.h"

namespace navak {

// C:\ to Z:\ whose drive type is removable; A and B are floppy letters and never offered.
class WindowsDriveList : public DriveList {
public:
    QStringList RemovableDriveRoots() override;
};

}  // namespace navak
