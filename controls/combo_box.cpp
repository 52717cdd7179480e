#include "controls/combo_box.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QLayout>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>

namespace {

// Rows of the combo box's item height, each drawn by the delegate that the style chose.
class RowHeightDelegate : public QAbstractItemDelegate {
public:
    RowHeightDelegate(QAbstractItemDelegate* Inner, TComboBox* Owner)
        : QAbstractItemDelegate(Owner)
        , FInner(Inner)
        , FOwner(Owner)
    { }
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        FInner->paint(Painter, Option, Index);
    }
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        return {FInner->sizeHint(Option, Index).width(), FOwner->ItemHeight()};
    }

private:
    QAbstractItemDelegate* FInner;  // the combo box's own, which outlives this one
    const TComboBox* FOwner;
};

}  // namespace

TComboBox::TComboBox(QWidget* Owner)
    : QComboBox(Owner)
{
    setEditable(true);
    // Enter in the field must not invent a list item, and with it a selection.
    setInsertPolicy(QComboBox::NoInsert);
    // Once the user edits the field, the text has a list item behind it only where it is that
    // item's text letter for letter, as in the list control the layout was drawn for. Otherwise
    // an edited path would still act on the drive picked before.
    connect(lineEdit(), &QLineEdit::textEdited, this, &TComboBox::FollowTypedText);
}

void TComboBox::showPopup()
{
    emit OnDropDown();
    KeepRowsAtItemHeight();
    FitListToItems();
    if (count() > 0) {
        QComboBox::showPopup();
        return;
    }
    // QComboBox opens nothing for an empty list, which reads as a broken control; the list the
    // layout was drawn for opens empty, and so the user sees that no drive was found.
    QWidget* popup = view()->parentWidget();
    // Its size limits still come from the list it showed last, until its layout hears otherwise.
    if (popup->layout())
        popup->layout()->activate();
    const int rowHeight = view()->fontMetrics().height() + 2 * view()->frameWidth();
    popup->setGeometry(QRect(mapToGlobal(rect().bottomLeft()), QSize(width(), rowHeight)));
    popup->show();
    view()->setFocus();
}

void TComboBox::KeepRowsAtItemHeight()
{
    // Checked at each opening: a change of style gives the list a delegate of its own again.
    if (FItemHeight > 0 && !dynamic_cast<const RowHeightDelegate*>(itemDelegate()))
        setItemDelegate(new RowHeightDelegate(itemDelegate(), this));
}

void TComboBox::FitListToItems()
{
    // Mount points are long and alike at both ends (/media/user/...); a list as narrow as the
    // field would cut out the very part that tells them apart.
    int widest = 0;
    for (int item = 0; item < count(); ++item)
        widest = std::max(widest, view()->sizeHintForIndex(model()->index(item, modelColumn())).width());
    const int scrollBar = count() > maxVisibleItems() ? view()->verticalScrollBar()->sizeHint().width() : 0;
    view()->setMinimumWidth(widest + 2 * view()->frameWidth() + scrollBar);
}

void TComboBox::FollowTypedText(const QString& Text)
{
    const int item = findText(Text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (item == currentIndex())
        return;
    // Changing the index rewrites the field; the user's text and cursor stay as typed.
    const int cursor = lineEdit()->cursorPosition();
    setCurrentIndex(item);
    setEditText(Text);
    lineEdit()->setCursorPosition(cursor);
}
