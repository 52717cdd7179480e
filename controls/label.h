#pragma once
// An opaque one-line label that sizes itself to its caption and reports the mouse, for the title,
// the status texts, the date and the two links.

#include <QColor>
#include <QLabel>

class TLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE setFontColor)

public:
    explicit TLabel(QWidget* Owner = nullptr);

    QString Caption() const { return text(); }
    // Sets the text and fits the box to it, keeping the top-left corner.
    void setCaption(const QString& Value);
    QColor Color() const;
    void setColor(const QColor& Value);
    QColor FontColor() const;
    void setFontColor(const QColor& Value);

signals:
    void OnClick();
    void OnMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void OnMouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    void OnMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool FPressedLeft = false;
};
