#pragma once
// A font choice: a radio button with a background colour of its own. Of a group of choices only the
// checked one is a tab stop; the arrow keys move the check within the group.

#include <QColor>
#include <QRadioButton>

class TRadioButton : public QRadioButton {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color WRITE setColor)

public:
    explicit TRadioButton(QWidget* Owner = nullptr);

    QColor Color() const { return palette().color(QPalette::Window); }
    void setColor(const QColor& Value);

protected:
    void focusInEvent(QFocusEvent* Event) override;

private:
    void FollowCheck(bool Checked);
};
