/*
 * Reads the computer's local date and time afresh on each call.
 */
#include "platform/system_clock.h"

namespace navak {

QDateTime SystemClock::Now()
{
    return QDateTime::currentDateTime();
}

}  // namespace navak
