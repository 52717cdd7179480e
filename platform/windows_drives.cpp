#include "platform/windows_drives.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace navak {

QStringList WindowsDriveList::RemovableDriveRoots()
{
    QStringList roots;
    for (char16_t letter = u'C'; letter <= u'Z'; ++letter) {
        const QString root = QChar(letter) + QStringLiteral(":\\");
        if (GetDriveTypeW(reinterpret_cast<LPCWSTR>(root.utf16())) == DRIVE_REMOVABLE)
            roots.append(root);
    }
    return roots;
}

}  // namespace navak
