/*
 * Keeps a corner style and a fill colour behind Qt properties, so code and the property system
 * share the same accessors, and reports the mouse through signals that carry plain coordinates.
 */
#pragma once
// A filled rectangle or rounded rectangle with a one-pixel black pen; the window's panels.

#include "controls/mouse_events.h"

#include <QColor>
#include <QWidget>

class TShape : public navak::MouseEvents<TShape, QWidget> {
    Q_OBJECT
    Q_PROPERTY(bool Rounded READ Rounded WRITE setRounded)
    Q_PROPERTY(QColor BrushColor READ BrushColor WRITE setBrushColor)

public:
    explicit TShape(QWidget* Owner = nullptr);

    bool Rounded() const { return FRounded; }
    void setRounded(bool Value);
    QColor BrushColor() const { return FBrushColor; }
    void setBrushColor(const QColor& Value);

signals:
    void OnMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    // Carries no button, unlike press and release, so a slot that follows a drag has to remember
    // the one from OnMouseDown.
    void OnMouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    void OnMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    bool FRounded = false;
    QColor FBrushColor = Qt::white;
};
