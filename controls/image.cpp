#include "controls/image.h"

#include <QMouseEvent>
#include <QPainter>

TImage::TImage(QWidget* Owner)
    : QWidget(Owner)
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

void TImage::mousePressEvent(QMouseEvent* event)
{
    FPressedLeft = event->button() == Qt::LeftButton;
}

void TImage::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click =
        FPressedLeft && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    FPressedLeft = false;
    if (click)
        emit OnClick();
}
