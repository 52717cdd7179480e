#include "installer/card_layout.h"

#include <QLatin1String>
#include <QRandomGenerator>

#include <algorithm>

namespace navak {

namespace {

// The one description of a temporary's name, which both making and recognising one read: the font's
// name behind a dot that hides it, then our mark, then a tag of random letters that keeps one run's
// temporaries apart from another's. The mark is what makes it ours: a user's
// ".Sans-Serif_Latin-Bold.ttf.backup" has the same shape without it, and the clean-up deletes what
// it recognises without asking. Letters, digits, dots and dashes only, so that FAT takes it as it is.
constexpr QChar kHidden = u'.';
const QLatin1String kMark(".navak-partial-");
constexpr qsizetype kTagLength = 6;
const QLatin1String kTagLetters("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");

}  // namespace

CardFolders CardFoldersOf(const QString& driveRoot)
{
    const QString resourceDir = driveRoot + QStringLiteral("resource");
    return {resourceDir, resourceDir + kPathSeparator + QStringLiteral("fonts")};
}

QString FontFilePath(const QString& fontsDir, const QString& fileName)
{
    return fontsDir + kPathSeparator + fileName;
}

QString TemporaryNameFor(const QString& name)
{
    QString tag(kTagLength, QChar());
    for (QChar& c : tag)
        c = kTagLetters.at(QRandomGenerator::global()->bounded(int(kTagLetters.size())));
    return kHidden + name + kMark + tag;
}

bool IsOurTemporary(const QString& name)
{
    const qsizetype fontLength = name.size() - 1 - kMark.size() - kTagLength;
    if (fontLength <= 0 || name.front() != kHidden || QStringView(name).mid(1 + fontLength, kMark.size()) != kMark)
        return false;
    const QStringView font = QStringView(name).mid(1, fontLength);
    const QStringView tag = QStringView(name).last(kTagLength);
    return std::find(kInstallOrder.cbegin(), kInstallOrder.cend(), font) != kInstallOrder.cend()
        && std::all_of(tag.begin(), tag.end(), [](QChar c) { return kTagLetters.contains(c); });
}

}  // namespace navak
