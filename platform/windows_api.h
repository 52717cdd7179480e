#pragma once
// windows.h as our Windows sources include it: without the rarely used parts, and without the
// min and max macros that would shadow std::min and std::max (Qt's build may define both already).
// Included only by .cpp files of the Windows build, never by a header that others see.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
