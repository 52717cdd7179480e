#include "controls/label.h"

#include "controls/palette.h"

#include <QFontMetricsF>
#include <QtMath>

#include <utility>

TLabel::TLabel(QWidget* Owner)
    : MouseEvents(Owner)
{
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

void TLabel::changeEvent(QEvent* event)
{
    // A new face or size changes the text's extent; the box follows it.
    if (event->type() == QEvent::FontChange)
        FitToCaption();
    QLabel::changeEvent(event);
}
