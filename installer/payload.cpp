#include "installer/payload.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QRawFont>
#include <QResource>

namespace navak {

QString FontResourceName(int fontNumber)
{
    return QStringLiteral("font0") + QString::number(fontNumber);
}

namespace {

QString FindEntry(const QString& folderPath, const QString& name)
{
    const QDir folder(folderPath);
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    }
    return {};
}

}  // namespace

std::optional<std::span<const std::byte>> FindPayload(const QString& type, const QString& name)
{
    const QString folder = FindEntry(QStringLiteral(":/"), type);
    if (folder.isEmpty())
        return std::nullopt;
    const QString path = FindEntry(folder, name);
    if (path.isEmpty())
        return std::nullopt;
    const QResource resource(path);
    // A compressed entry would have to be unpacked into a copy first; the build stores the
    // fonts as they are, and anything else is a packaging fault we refuse rather than mask.
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return std::nullopt;
    return std::span(reinterpret_cast<const std::byte*>(resource.data()), static_cast<std::size_t>(resource.size()));
}

std::optional<std::span<const std::byte>> FindFont(int fontNumber)
{
    return FindPayload(kFontResourceType, FontResourceName(fontNumber));
}

QString PayloadFontName(int fontNumber)
{
    const auto bytes = FindFont(fontNumber);
    if (!bytes)
        return {};
    const QRawFont font(
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size())),
        12);
    return font.isValid() ? font.familyName() + QLatin1Char(' ') + font.styleName() : QString();
}

namespace {

// The layout names the faces of the system the program was first drawn for; here each of them
// stands for the payload its choice installs.
constexpr const char* kLayoutFaces[] = {"MS Sans Serif", "Tahoma", "Arial", "B Nazanin", "B Koodak"};

// Each layout face and the face that draws it here.
QHash<QString, QString>& FacesToDraw()
{
    static QHash<QString, QString> faces;
    return faces;
}

}  // namespace

QString FaceToDraw(const QString& layoutFace)
{
    return FacesToDraw().value(layoutFace.toCaseFolded(), layoutFace);
}

void RegisterPayloadFonts()
{
    const QStringList installed = QFontDatabase::families();
    for (int number = 1; number <= 5; ++number) {
        const auto bytes = FindFont(number);
        if (!bytes)
            continue;
        const QByteArray font = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes->data()),
                                                        static_cast<qsizetype>(bytes->size()));
        const int id = QFontDatabase::addApplicationFontFromData(font);
        const QStringList faces = QFontDatabase::applicationFontFamilies(id);
        if (faces.isEmpty())
            continue;
        // A font may answer to its family and to a narrower typographic name ("DejaVu Sans",
        // "DejaVu Sans Condensed"); the last is the one that names this file alone.
        const QString layoutFace = QString::fromLatin1(kLayoutFaces[number - 1]);
        QFont::insertSubstitution(layoutFace, faces.last());
        // Qt looks for a face by its own name first, as fontconfig's matching would: a system that
        // has the layout's face draws with it.
        FacesToDraw().insert(layoutFace.toCaseFolded(),
                             installed.contains(layoutFace, Qt::CaseInsensitive) ? layoutFace : faces.last());
    }
}

}  // namespace navak
