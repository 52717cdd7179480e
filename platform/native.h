#pragma once
// The real services of the system we are built for, under one set of names for main().

#include "platform/posix_file_system.h"
#include "platform/qt_dialogs.h"
#include "platform/qt_shell.h"
#include "platform/system_clock.h"

#ifdef Q_OS_WIN
#include "platform/windows_drives.h"
#else
#include "platform/linux_drives.h"
#endif

namespace navak {

using NativeFileSystem = PosixFileSystem;
#ifdef Q_OS_WIN
using NativeDriveList = WindowsDriveList;
#else
using NativeDriveList = LinuxDriveList;
#endif

}  // namespace navak
