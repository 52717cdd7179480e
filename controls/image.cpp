/*
 * Draws a picture centred in its box, from a pixmap or a named file, whichever was set last, and
 * keeps what it read for later calls.
 */
#include "controls/image.h"

#include "controls/picture_file.h"

#include <QPainter>

TImage::TImage(QWidget* Owner)
    : MouseEvents(Owner)
{ }

QPixmap TImage::Picture() const
{
    if (FPicture.isNull() && !FPictureFile.isEmpty())
        FPicture = navak::ReadPictureFile(FPictureFile);
    return FPicture;
}

void TImage::setPicture(const QPixmap& Value)
{
    FPicture = Value;
    // If the name stayed, a null Value would bring the old file's picture back.
    FPictureFile.clear();
    FPictureFileSize.reset();
    update();
}

void TImage::setPictureFile(const QString& Value)
{
    FPicture = {};
    FPictureFile = Value;
    FPictureFileSize.reset();
    update();
}

QRect TImage::PictureRect() const
{
    if (FPicture.isNull() && !FPictureFileSize)
        FPictureFileSize = navak::PictureFileSize(FPictureFile);
    const QSize size = FPicture.isNull() ? *FPictureFileSize : FPicture.deviceIndependentSize().toSize();
    // A picture 40 wide in a box 100 wide starts at 30; a wider one starts below 0.
    return {(width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height()};
}

void TImage::paintEvent(QPaintEvent*)
{
    // Fetched first, so that PictureRect measures this pixmap and not the file.
    const QPixmap picture = Picture();
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(PictureRect().topLeft(), picture);
}
