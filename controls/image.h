#pragma once
// A picture drawn at its own size in the middle of its box; the about panel's two pictures.

#include <QPixmap>
#include <QWidget>

class TImage : public QWidget {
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
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap FPicture;
    bool FPressedLeft = false;
};
