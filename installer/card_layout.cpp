#include "installer/card_layout.h"

#include <algorithm>

namespace navak {

CardFolders CardFoldersOf(const QString& DriveRoot)
{
    const QString resourceDir = DriveRoot + QStringLiteral("resource");
    return {resourceDir, resourceDir + kPathSeparator + QStringLiteral("fonts")};
}

bool LiesOnDrive(const QString& Path, const QStringList& DriveRoots)
{
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity kCase = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity kCase = Qt::CaseSensitive;
#endif
    return std::any_of(DriveRoots.begin(), DriveRoots.end(),
                       [&](const QString& root) { return !root.isEmpty() && Path.startsWith(root, kCase); });
}

QString FontFilePath(const QString& FontsDir, const QString& FileName)
{
    return FontsDir + kPathSeparator + FileName;
}

}  // namespace navak
