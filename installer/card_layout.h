#pragma once
// Where the font goes on the card. The phone looks for exactly these folders and names.

#include "platform/file_system.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace navak {

#ifdef Q_OS_WIN
inline constexpr QChar kPathSeparator = u'\\';
#else
inline constexpr QChar kPathSeparator = u'/';
#endif

struct CardFolders {
    QString ResourceDir;
    QString FontsDir;
};

// The drive root already ends in a separator, so "resource" is simply appended to it.
CardFolders CardFoldersOf(const QString& driveRoot);
QString FontFilePath(const QString& fontsDir, const QString& fileName);

// The regular, italic, bold and bold-italic files of a Latin sans family; the one chosen font
// serves all four styles.
inline const std::array<QString, 4> kInstallOrder = {
    QStringLiteral("Sans-Serif_Latin-Italic.ttf"), QStringLiteral("Sans-Serif_Latin-Regular.ttf"),
    QStringLiteral("Sans-Serif_Latin-Bold.ttf"), QStringLiteral("Sans-Serif_Latin-BoldItalic.ttf")};
inline const std::array<QString, 4> kRemoveOrder = {
    QStringLiteral("Sans-Serif_Latin-BoldItalic.ttf"), QStringLiteral("Sans-Serif_Latin-Regular.ttf"),
    QStringLiteral("Sans-Serif_Latin-Bold.ttf"), QStringLiteral("Sans-Serif_Latin-Italic.ttf")};

// A hidden name beside `name`, so that the rename into place stays inside the folder and is
// atomic; each call gives another.
QString TemporaryNameFor(const QString& name);
// Whether `name` is one that TemporaryNameFor makes for one of the four fonts, and so ours to clear.
bool IsOurTemporary(const QString& name);

// Hidden, system and directory: the whole attribute set of the resource folder after an install.
inline constexpr std::uint32_t kResourceDirAttributes = kAttributeHidden | kAttributeSystem | kAttributeDirectory;

}  // namespace navak
