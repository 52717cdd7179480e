#include "bench/installer/install_steps.h"

#include "installer/card_layout.h"
#include "installer/payload.h"
#include "platform/posix_file_system.h"

namespace navak::bench {

QString InstallOnto(const QString& DriveRoot, int FontNumber)
{
    PosixFileSystem files;
    const auto [ResourceDir, FontsDir] = CardFoldersOf(DriveRoot);
    if (files.DirectoryExists(FontsDir))
        return QStringLiteral("%1 is already there").arg(FontsDir);
    if (!files.CreateDirectory(ResourceDir))
        return QStringLiteral("cannot create %1").arg(ResourceDir);
    files.CreateDirectory(FontsDir);
    // Refused off FAT, as on any card here; the call stays so that its cost stays in the figure.
    files.SetFileAttributes(ResourceDir, kResourceDirAttributes);
    const QString resourceName = FontResourceName(FontNumber);
    for (const QString& name : kInstallOrder) {
        // Looked up afresh for every file, as the handler does.
        const auto payload = FindPayload(QStringLiteral("FIL"), resourceName);
        if (!payload)
            return QStringLiteral("resource %1 not found").arg(resourceName);
        const QString path = FontFilePath(FontsDir, name);
        if (const WriteResult written = files.WriteFileDurably(path, *payload); !written.ok)
            return QStringLiteral("cannot write %1: %2").arg(path, written.reason);
    }
    files.FlushDirectory(ResourceDir);
    files.FlushDirectory(DriveRoot);
    return {};
}

void RemoveInstall(const QString& DriveRoot)
{
    PosixFileSystem files;
    const auto [ResourceDir, FontsDir] = CardFoldersOf(DriveRoot);
    for (const QString& name : kRemoveOrder)
        files.DeleteFile(FontFilePath(FontsDir, name));
    files.RemoveDirectory(FontsDir);
    files.RemoveDirectory(ResourceDir);
}

}  // namespace navak::bench
