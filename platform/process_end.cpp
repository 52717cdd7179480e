/*
 * Flushes the C streams before ending the Windows process, since termination skips that; elsewhere
 * returns the status.
 */
#include "platform/process_end.h"

#include <cstdio>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace navak {

int EndProcess(int status)
{
#ifdef _WIN32
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), UINT(status));
#endif
    return status;
}

}  // namespace navak
