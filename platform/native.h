#pragma once
// The real files and drives of the system we are built for, under one set of names for main()
// and the tests. The boxes and the shell are navak_platform_ui's (qt_dialogs.h, qt_shell.h).

#include "platform/system_clock.h"

#ifdef Q_OS_WIN
#include "platform/windows_drives.h"
#include "platform/windows_file_system.h"
#else
#include "platform/linux_drives.h"
#include "platform/posix_file_system.h"
#include "platform/udisks_drives.h"
#endif

namespace navak {

#ifdef Q_OS_WIN
using NativeFileSystem = WindowsFileSystem;
using NativeDriveList = WindowsDriveList;
#else
using NativeFileSystem = PosixFileSystem;
using NativeDriveList = UDisksDriveList;  // the sysfs list where udisks is not running
#endif

}  // namespace navak
