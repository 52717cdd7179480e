#pragma once
// A windowless-looking button drawn entirely from pictures; it takes the size of whichever picture
// it shows. Used for the three buttons of the title strip.

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <optional>

namespace navak {
class ImageButtonAccessible;
}

// Neither focus nor keys, as its look has no place for either; assistive technology still sees a
// push button named by its accessible name, else its hint, whose press action clicks it.
class TImageButton : public QWidget {
    Q_OBJECT

public:
    explicit TImageButton(QWidget* Owner = nullptr);

    // Reading yields the button's own picture object.
    QPixmap& BitmapActual() { return FBitmapActual; }
    QPixmap& BitmapOver() { return FBitmapOver; }
    QPixmap& BitmapDown() { return FBitmapDown; }
    QPixmap& BitmapUp() { return FBitmapUp; }
    QPixmap& BitmapDisabled() { return FBitmapDisabled; }
    QPixmap& Bitmap() { return FBitmap; }

    // The writers copy the picture in; all but BitmapActual paint at once.
    void setBitmapActual(const QPixmap& Value);
    void setBitmapOver(const QPixmap& Value);
    void setBitmapDown(const QPixmap& Value);
    void setBitmapUp(const QPixmap& Value);
    void setBitmapDisabled(const QPixmap& Value);
    void setBitmap(const QPixmap& Value);

    // The stored layout loads its pictures through these: loading fills the button's own picture
    // objects and runs none of the writers, so it neither resizes nor paints.
    void setBitmapActualData(const QPixmap& Value) { FBitmapActual = Value; }
    void setBitmapOverData(const QPixmap& Value) { FBitmapOver = Value; }
    void setBitmapDownData(const QPixmap& Value) { FBitmapDown = Value; }
    void setBitmapUpData(const QPixmap& Value) { FBitmapUp = Value; }
    void setBitmapDisabledData(const QPixmap& Value) { FBitmapDisabled = Value; }
    void setBitmapData(const QPixmap& Value) { FBitmap = Value; }
    // The same, from a picture file.
    void setBitmapActualFile(const QString& Path);
    void setBitmapOverFile(const QString& Path);
    void setBitmapDownFile(const QString& Path);
    void setBitmapFile(const QString& Path);

signals:
    void OnClick();
    void OnMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void OnMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void OnMouseEnter();
    void OnMouseLeave();

protected:
    // Paints the current look now, not at the next event-loop turn.
    void Paint();
    virtual void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void Click();

    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;

private:
    friend class navak::ImageButtonAccessible;

    QPixmap FBitmapOver;
    QPixmap FBitmapDown;
    QPixmap FBitmapUp;
    QPixmap FBitmap;
    QPixmap FBitmapActual;
    QPixmap FBitmapDisabled;

    // Fills whatever part of the button its picture leaves uncovered.
    QColor FBrushColor;
    // Where the button last learnt the pointer to be; Qt and our own tracking during a grab can both
    // report the same crossing, and each crossing must switch the look only once.
    bool FPointerOver = false;
    // A left press that may still become a click: set by a single press, never by a double click.
    bool FClickPending = false;
    // The picture a release draws: shown by the very next paint only, leaving BitmapActual alone.
    std::optional<QPixmap> FReleasePicture;

    const QPixmap& PrepareLook();
    void SizeTo(const QPixmap& Picture);
    void SwitchTo(const QPixmap& Target);
    void PointerCrossed(bool Over);
    const QPixmap& ChooseReleasePicture();
};
