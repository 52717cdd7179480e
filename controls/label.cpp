#include "controls/label.h"

#include "controls/palette.h"

#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTimer>
#include <QtMath>

#include <utility>

namespace {

class LabelAccessible : public QAccessibleWidget {
public:
    explicit LabelAccessible(TLabel* Label)
        : QAccessibleWidget(Label, Label->AccessibleRole())
    { }

    // The label's role as it is now: interfaces are made, and kept, as soon as anything asks.
    QAccessible::Role role() const override { return static_cast<const TLabel*>(widget())->AccessibleRole(); }

    QString text(QAccessible::Text Kind) const override
    {
        if (Kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const TLabel*>(widget())->Caption();
        return QAccessibleWidget::text(Kind);
    }

    QStringList actionNames() const override
    {
        return role() == QAccessible::Link ? QStringList {pressAction()} : QStringList {};
    }

    void doAction(const QString& Action) override
    {
        if (Action != pressAction() || role() != QAccessible::Link)
            return;
        // Once the request is answered: what the link opens may take a while.
        auto* label = static_cast<TLabel*>(widget());
        QTimer::singleShot(0, label, [label] { emit label->OnClick(); });
    }
};

QAccessibleInterface* LabelAccessibility(const QString& ClassName, QObject* Object)
{
    if (ClassName == QLatin1String("TLabel") && Object && Object->isWidgetType())
        return new LabelAccessible(static_cast<TLabel*>(Object));
    return nullptr;
}

}  // namespace

TLabel::TLabel(QWidget* Owner)
    : MouseEvents(Owner)
{
    static const bool accessible = (QAccessible::installFactory(LabelAccessibility), true);
    Q_UNUSED(accessible);
    setAutoFillBackground(true);
    setMargin(0);
    setIndent(0);
    setWordWrap(false);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextFormat(Qt::PlainText);
}

void TLabel::setCaption(const QString& Value)
{
    setText(Value);
    FitToCaption();
}

void TLabel::KeepRightEdgeWithin(int Limit)
{
    FRightLimit = Limit;
    FLeft = x();
    FitToCaption();
}

TLabel::HoldFitting::HoldFitting()
{
    ++FHolds;
}

TLabel::HoldFitting::~HoldFitting()
{
    if (--FHolds > 0)
        return;
    const QList<QPointer<TLabel>> waiting = std::exchange(FWaiting, {});
    for (TLabel* label : waiting) {
        if (label)
            label->FitToCaption();
    }
}

void TLabel::FitToCaption()
{
    if (FHolds > 0) {
        if (!FWaiting.contains(this))
            FWaiting.append(this);
        return;
    }
    // A few letters reach below the line (the three dots under the Persian che): the box takes
    // them in, or the label would cut them off.
    const QFontMetricsF metrics(font());
    const qreal below = metrics.tightBoundingRect(text()).bottom() - metrics.descent();
    setContentsMargins(0, 0, 0, std::max(0, qCeil(below)));
    adjustSize();
    if (FRightLimit)
        move(std::min(FLeft, *FRightLimit - width() + 1), y());
}

void TLabel::SetAccessibleRole(QAccessible::Role Role)
{
    FRole = Role;
    setFocusPolicy(Role == QAccessible::Link ? Qt::TabFocus : Qt::NoFocus);
}

void TLabel::keyPressEvent(QKeyEvent* Event)
{
    const int key = Event->key();
    if (FRole == QAccessible::Link && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        emit OnClick();
        return;
    }
    MouseEvents::keyPressEvent(Event);
}

void TLabel::paintEvent(QPaintEvent* Event)
{
    MouseEvents::paintEvent(Event);
    if (!hasFocus())
        return;
    // A link reached with the keyboard shows where the keyboard is.
    QStylePainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

QColor TLabel::Color() const
{
    return palette().color(QPalette::Window);
}

void TLabel::setColor(const QColor& Value)
{
    navak::SetOwnColor(*this, QPalette::Window, Value);
}

QColor TLabel::FontColor() const
{
    return palette().color(QPalette::WindowText);
}

void TLabel::setFontColor(const QColor& Value)
{
    navak::SetOwnColor(*this, QPalette::WindowText, Value);
}

void TLabel::changeEvent(QEvent* Event)
{
    // A new face or size changes the text's extent; the box follows it.
    if (Event->type() == QEvent::FontChange)
        FitToCaption();
    QLabel::changeEvent(Event);
}
