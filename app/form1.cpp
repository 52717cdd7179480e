#include "app/form1.h"

#include "app/build_config.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

TForm1* Form1 = nullptr;
int FontNumber = 5;
int OperationKind = 0;

namespace {

// The window's ground; pixels of exactly this colour are see-through and let clicks pass.
constexpr QRgb kTransparentColor = qRgb(128, 0, 0);

}  // namespace

TForm1::TForm1(navak::Platform Platform, QWidget* Parent)
    : QWidget(Parent, Qt::FramelessWindowHint)
    , Timer1(new QTimer(this))
    , Timer2(new QTimer(this))
    , FPlatform(Platform)
{
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(20);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);

    setupUi(this);
    ApplyStoredFontHeights();
    FitFontChoicesToTheirCaptions();
    lbEmail->setCaption(QStringLiteral(NAVAK_CONTACT_EMAIL));
    Label1->setCaption(QStringLiteral(NAVAK_WEBSITE_HOST));

    setFixedSize(473, 259);

    // Controls with a window of their own lie above the painted ones.
    for (QWidget* control : std::initializer_list<QWidget*> {ProgressBar1, Animate1, ComboBox1, RadioButton1,
                                                             RadioButton2, RadioButton3, RadioButton4, RadioButton5})
        control->raise();

    FormCreate();
}

void TForm1::FormCreate()
{
    ProgressBar1->setValue(0);
    FontNumber = 5;
}

void TForm1::ApplyStoredFontHeights()
{
    // The layout gives text heights in pixels, as the platform it was drawn on does, and a
    // negative height means the character height. Point sizes would grow with the screen's DPI.
    QList<QWidget*> controls = findChildren<QWidget*>();
    controls.prepend(this);
    for (QWidget* control : controls) {
        const QVariant height = control->property("FontHeight");
        if (!height.isValid())
            continue;
        QFont font = control->font();
        font.setPixelSize(std::abs(height.toInt()));
        control->setFont(font);
    }
}

void TForm1::paintEvent(QPaintEvent*)
{
    // Painted rather than set in the palette: the controls would take their frames' colours from it.
    QPainter(this).fillRect(rect(), QColor(kTransparentColor));
}

void TForm1::FitFontChoicesToTheirCaptions()
{
    // Each choice draws its caption in the face it installs, and some faces run wider than the
    // box: a clipped Persian caption loses its first letters. Widen it, up to the panel's rim.
    const int panelInside = Shape2->geometry().right() - 1;
    for (QWidget* choice : {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5}) {
        const int wanted = std::max(choice->width(), choice->sizeHint().width());
        choice->resize(std::min(wanted, panelInside - choice->x()), choice->height());
    }
}

void TForm1::showEvent(QShowEvent* Event)
{
    PlaceCentredOnce();
    UpdateSeeThroughMask();
    QWidget::showEvent(Event);
}

void TForm1::PlaceCentredOnce()
{
    if (FPlaced)
        return;
    FPlaced = true;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect desktop = screen->virtualGeometry();
    move(desktop.left() + std::max(0, (desktop.width() - width()) / 2),
         desktop.top() + std::max(0, (desktop.height() - height()) / 2));
}

void TForm1::UpdateSeeThroughMask()
{
    // Rendered at one image pixel per window pixel whatever the screen's scale, since the mask is
    // in window pixels.
    QImage rendered(size(), QImage::Format_RGB32);
    render(&rendered);
    setMask(QBitmap::fromImage(rendered.createMaskFromColor(kTransparentColor, Qt::MaskInColor)));
}

void TForm1::changeEvent(QEvent* Event)
{
    if (Event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    QWidget::changeEvent(Event);
}
