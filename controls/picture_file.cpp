#include "controls/picture_file.h"

#include <QFileInfo>
#include <QImageReader>

#include <memory>

namespace navak {

namespace {

std::unique_ptr<QImageReader> ReaderFor(const QString& Path)
{
    auto reader = std::make_unique<QImageReader>(Path, QFileInfo(Path).suffix().toLower().toLatin1());
    // With detection off, the kind given is the only one tried: by the reader built into Qt, or
    // by the one plugin that names it.
    reader->setAutoDetectImageFormat(false);
    return reader;
}

}  // namespace

QPixmap ReadPictureFile(const QString& Path)
{
    return QPixmap::fromImageReader(ReaderFor(Path).get());
}

QSize PictureFileSize(const QString& Path)
{
    const auto reader = ReaderFor(Path);
    return reader->canRead() ? reader->size() : QSize();
}

}  // namespace navak
