#pragma once
// An editable drop-down whose list is refilled by its owner each time it is about to open.

#include <QComboBox>

class TComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TComboBox(QWidget* Owner = nullptr);

    void showPopup() override;

private:
    void FollowTypedText(const QString& Text);
    void FitListToItems();

signals:
    // Raised just before the list opens, so the owner can rebuild it first.
    void OnDropDown();
};
