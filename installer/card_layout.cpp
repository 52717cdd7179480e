#include "installer/card_layout.h"

namespace navak {

CardFolders CardFoldersOf(const QString& DriveRoot)
{
    const QString resourceDir = DriveRoot + QStringLiteral("resource");
    return {resourceDir, resourceDir + kPathSeparator + QStringLiteral("fonts")};
}

QString FontFilePath(const QString& FontsDir, const QString& FileName)
{
    return FontsDir + kPathSeparator + FileName;
}

}  // namespace navak
