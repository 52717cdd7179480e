#include "platform/windows_drives.h"

#include "platform/windows_api.h"

namespace navak {

QList<Drive> WindowsDriveList::RemovableDrives()
{
    QList<Drive> drives;
    for (char16_t letter = u'C'; letter <= u'Z'; ++letter) {
        const QString root = QChar(letter) + QStringLiteral(":\\");
        const auto wide = reinterpret_cast<LPCWSTR>(root.utf16());
        if (GetDriveTypeW(wide) != DRIVE_REMOVABLE)
            continue;
        // A reader with no card in it is still offered; opening it then finds no volume. A serial
        // that cannot be read now (no card yet, or a volume that does not say) is not the card's
        // identity: it stays unknown, and the card found when the work starts gives it.
        DWORD serial = 0;
        if (!GetVolumeInformationW(wide, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0))
            serial = 0;
        drives.append({root, serial});
    }
    return drives;
}

}  // namespace navak
