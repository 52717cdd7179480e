#include "installer/card_layout.h"

#include <QRandomGenerator>
#include <QRegularExpression>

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

QString TemporaryNameFor(const QString& name)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix(6, QChar());
    for (QChar& c : suffix)
        c = QLatin1Char(kAlphabet[QRandomGenerator::global()->bounded(int(sizeof kAlphabet) - 1)]);
    return u'.' + name + u'.' + suffix;
}

bool IsOurTemporary(const QString& name)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\.Sans-Serif_Latin-(Italic|Regular|Bold|BoldItalic)\.ttf\.[A-Za-z0-9]{6}$)"));
    return pattern.match(name).hasMatch();
}

}  // namespace navak
