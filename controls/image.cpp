#include "controls/image.h"

#include <QPainter>

TImage::TImage(QWidget* Owner)
    : MouseEvents(Owner)
{ }

void TImage::setPicture(const QPixmap& Value)
{
    FPicture = Value;
    update();
}

QRect TImage::PictureRect() const
{
    const QSize size = FPicture.deviceIndependentSize().toSize();
    return {(width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height()};
}

void TImage::paintEvent(QPaintEvent*)
{
    if (FPicture.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(PictureRect().topLeft(), FPicture);
}
