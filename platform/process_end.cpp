/*
 * Ends the process on Windows after flushing stdio, which TerminateProcess would skip; elsewhere
 * returns status.
 */
#include "platform/process_end.h"

#include <cstdio>

#ifdef _WIN32
#include "platform/windows_api.h"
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
