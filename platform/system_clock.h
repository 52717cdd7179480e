/*
 * Supplies the clock interface with the computer's own local time.
 */
#pragma once

#include "platform/platform.h"

namespace navak {

class SystemClock : public Clock {
public:
    QDateTime Now() override;
};

}  // namespace navak
