#pragma once
// A picture drawn at its own size in the middle of its box; the about panel's two pictures.

#include "controls/mouse_events.h"

#include <QPixmap>
#include <QWidget>

#include <optional>

class TImage : public navak::MouseEvents<TImage, QWidget> {
    Q_OBJECT
    Q_PROPERTY(QPixmap Picture READ Picture WRITE setPicture)
    // A picture named by its file is read when it is first drawn or measured: the about panel's
    // pictures are hidden at start, and reading them then would cost start-up time and memory for
    // nothing.
    Q_PROPERTY(QString PictureFile READ PictureFile WRITE setPictureFile)

public:
    explicit TImage(QWidget* Owner = nullptr);

    QPixmap Picture() const;
    void setPicture(const QPixmap& Value);
    QString PictureFile() const { return FPictureFile; }
    void setPictureFile(const QString& Value);
    // Where the picture lands inside the box.
    QRect PictureRect() const;

signals:
    void OnClick();

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    mutable QPixmap FPicture;
    QString FPictureFile;
    // The file's picture size, read from its header alone, until the picture itself is read.
    mutable std::optional<QSize> FPictureFileSize;
};
