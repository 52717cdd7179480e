#pragma once
// A windowless-looking button drawn entirely from pictures; it takes the size of whichever picture
// it shows. Used for the three buttons of the title strip.

#include <QPixmap>
#include <QWidget>

class TImageButton : public QWidget {
    Q_OBJECT
    // The stored layout loads its pictures through these: loading fills the button's own picture
    // objects and runs none of the writers, so it neither resizes nor paints.
    Q_PROPERTY(QPixmap BitmapActualData WRITE setBitmapActualData DESIGNABLE true)
    Q_PROPERTY(QPixmap BitmapOverData WRITE setBitmapOverData DESIGNABLE true)
    Q_PROPERTY(QPixmap BitmapDownData WRITE setBitmapDownData DESIGNABLE true)
    Q_PROPERTY(QPixmap BitmapUpData WRITE setBitmapUpData DESIGNABLE true)
    Q_PROPERTY(QPixmap BitmapDisabledData WRITE setBitmapDisabledData DESIGNABLE true)
    Q_PROPERTY(QPixmap BitmapData WRITE setBitmapData DESIGNABLE true)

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

    void setBitmapActualData(const QPixmap& Value) { FBitmapActual = Value; }
    void setBitmapOverData(const QPixmap& Value) { FBitmapOver = Value; }
    void setBitmapDownData(const QPixmap& Value) { FBitmapDown = Value; }
    void setBitmapUpData(const QPixmap& Value) { FBitmapUp = Value; }
    void setBitmapDisabledData(const QPixmap& Value) { FBitmapDisabled = Value; }
    void setBitmapData(const QPixmap& Value) { FBitmap = Value; }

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

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QPixmap FBitmapOver;
    QPixmap FBitmapDown;
    QPixmap FBitmapUp;
    QPixmap FBitmap;
    QPixmap FBitmapActual;
    QPixmap FBitmapDisabled;
};
