#include "controls/radio_button.h"

#include "controls/palette.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>

namespace {

// The application's style, with two pixels between a choice's mark and its caption.
class TightLabelGapStyle : public QProxyStyle {
public:
    TightLabelGapStyle()
        : QProxyStyle(QApplication::style()->name())
    { }

    int pixelMetric(PixelMetric Metric, const QStyleOption* Option, const QWidget* Widget) const override
    {
        return Metric == PM_RadioButtonLabelSpacing ? 2 : QProxyStyle::pixelMetric(Metric, Option, Widget);
    }
};

// One for all the choices, gone with the application.
QStyle* TightLabelGap()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new TightLabelGapStyle;
        style->setParent(qApp);
    }
    return style;
}

}  // namespace

TRadioButton::TRadioButton(QWidget* Owner)
    : QRadioButton(Owner)
{
    // A button fills with its Button colour unless told otherwise; the choice fills like a label.
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    // Persian captions in some of the payload faces run wide; a tighter gap keeps them whole.
    setStyle(TightLabelGap());
    FollowCheck(isChecked());
    connect(this, &QAbstractButton::toggled, this, &TRadioButton::FollowCheck);
}

void TRadioButton::setColor(const QColor& Value)
{
    navak::SetOwnColor(*this, QPalette::Window, Value);
}

void TRadioButton::FollowCheck(bool Checked)
{
    // Tab lands on the choice in force; the others are a click or an arrow key away.
    setFocusPolicy(Checked ? Qt::StrongFocus : Qt::ClickFocus);
}

void TRadioButton::focusInEvent(QFocusEvent* Event)
{
    // Qt's own buttons hand the group's tab stop to whichever one takes the focus, checked or not,
    // so a press that slides off an unchecked choice would make it the stop. The check decides here.
    QWidget::focusInEvent(Event);
}
