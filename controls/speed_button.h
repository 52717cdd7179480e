#pragma once
// Install and Remove: a button the mouse presses without taking the keyboard focus from where the
// user left it, and that Tab reaches, answering Space and Enter.

#include <QToolButton>

class TSpeedButton : public QToolButton {
    Q_OBJECT

public:
    explicit TSpeedButton(QWidget* Owner = nullptr);

protected:
    void keyPressEvent(QKeyEvent* Event) override;
};
