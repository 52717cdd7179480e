#pragma once
// Pictures read from files by the kind their name ends in (".bmp", ".png", ".jpg"). Asked for a
// picture without a kind, Qt loads every image plugin installed and asks each whether it reads
// the file, even a BMP or PNG that it reads itself: at start-up that was three plugins and the
// libraries behind them, for nine small bitmaps and an icon.

#include <QPixmap>
#include <QSize>
#include <QString>

namespace navak {

// A null picture where the file is missing or is not of the kind its name says.
QPixmap ReadPictureFile(const QString& Path);

// The picture's size from its header, without reading the picture; empty where ReadPictureFile
// would give a null picture.
QSize PictureFileSize(const QString& Path);

}  // namespace navak
