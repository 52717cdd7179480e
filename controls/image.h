#pragma once
// A picture drawn at its own size in the middle of its box; the about panel's two pictures.

#include "controls/mouse_events.h"

#include <QPixmap>
#include <QWidget>

class TImage : public navak::MouseEvents<TImage, QWidget> {
    Q_OBJECT
    Q_PROPERTY(QPixmap Picture READ Picture WRITE setPicture)

public:
    explicit TImage(QWidget* Owner = nullptr);

    QPixmap Picture() const { return FPicture; }
    void setPicture(const QPixmap& Value);
    // Where the picture lands inside the box.
    QRect PictureRect() const;

signals:
    void OnClick();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap FPicture;
};
