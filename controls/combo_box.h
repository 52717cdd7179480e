#pragma once
// An editable drop-down whose list is refilled by its owner each time it is about to open.

#include <QComboBox>

class TComboBox : public QComboBox {
    Q_OBJECT
    // The list's rows in pixels, as the layout gives them; 0 leaves them to the style.
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE setItemHeight)

public:
    explicit TComboBox(QWidget* Owner = nullptr);

    void showPopup() override;

    int ItemHeight() const { return FItemHeight; }
    void setItemHeight(int Height) { FItemHeight = Height; }

private:
    void FollowTypedText(const QString& Text);
    void FitListToItems();
    void KeepRowsAtItemHeight();

    int FItemHeight = 0;

signals:
    // Raised just before the list opens, so the owner can rebuild it first.
    void OnDropDown();
};
