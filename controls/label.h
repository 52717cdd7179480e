#pragma once
// An opaque one-line label that sizes itself to its caption and reports the mouse, for the title,
// the status texts, the date and the two links.

#include "controls/mouse_events.h"

#include <QAccessible>
#include <QColor>
#include <QLabel>
#include <QPointer>

#include <optional>

class TLabel : public navak::MouseEvents<TLabel, QLabel> {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE setFontColor)

public:
    // While one lives, labels that would fit themselves to their captions wait, and fit once when
    // the last one ends. For a layout being built property by property.
    class HoldFitting {
    public:
        HoldFitting();
        ~HoldFitting();
        HoldFitting(const HoldFitting&) = delete;
        HoldFitting& operator=(const HoldFitting&) = delete;
    };

    explicit TLabel(QWidget* Owner = nullptr);

    QString Caption() const { return text(); }
    // Sets the text and fits the box to it, keeping the top-left corner.
    void setCaption(const QString& Value);
    // From now on the right edge stays at or left of Limit (a parent's pixel): a caption that would
    // run past it moves the label left of where it stands now, rather than growing past it.
    void KeepRightEdgeWithin(int Limit);
    QColor Color() const;
    void setColor(const QColor& Value);
    QColor FontColor() const;
    void setFontColor(const QColor& Value);
    // What assistive technology is told the label is: plain text by default; a link answers the
    // keyboard and a press action with its click; a notification is spoken when it appears.
    QAccessible::Role AccessibleRole() const { return FRole; }
    void SetAccessibleRole(QAccessible::Role Role);

signals:
    void OnClick();
    void OnMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void OnMouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    void OnMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);

protected:
    void changeEvent(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    void FitToCaption();

    QAccessible::Role FRole = QAccessible::StaticText;
    std::optional<int> FRightLimit;
    int FLeft = 0;

    static inline int FHolds = 0;
    static inline QList<QPointer<TLabel>> FWaiting;
};
