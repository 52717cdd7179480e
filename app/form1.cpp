#include "app/form1.h"

#include "app/build_config.h"
#include "controls/picture_file.h"
#include "installer/payload.h"

#include <QApplication>
#include <QBitmap>
#include <QDynamicPropertyChangeEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <QtMath>

TForm1* Form1 = nullptr;
int FontNumber = 5;
int OperationKind = 0;

namespace {

// The window's ground; pixels of exactly this colour are see-through and let clicks pass.
constexpr QRgb kTransparentColor = qRgb(128, 0, 0);

// A Wayland client cannot shape its window; a mask there only says where clicks land.
bool CompositorShapesWindows()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

TForm1::TForm1(navak::Platform Platform, QWidget* Parent)
    : QWidget(Parent, Qt::FramelessWindowHint)
    , Timer1(new QTimer(this))
    , Timer2(new QTimer(this))
    , FPlatform(Platform)
    , FCard(Platform.files, Platform.drives)
    , FWorker(this)
{
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(20);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);

    // Where the mask cannot make the ground see-through, real transparency does.
    setAttribute(Qt::WA_TranslucentBackground, CompositorShapesWindows());
    {
        // The layout sets a label's face, then its height, then its caption: each would shape the
        // caption anew, and the first two in a face or size it does not keep.
        const TLabel::HoldFitting fitOnceBuilt;
        // Each control's text height and face are put right as the layout gives them (see
        // eventFilter), before the controls built after it inherit a face that is not there.
        qApp->installEventFilter(this);
        setupUi(this);
        qApp->removeEventFilter(this);
    }
    setWindowTitle(QStringLiteral(NAVAK_DISPLAY_NAME));
    setWindowIcon(QIcon(navak::ReadPictureFile(QStringLiteral(":/icons/navak.png"))));
    // The layout is drawn left to right; a right-to-left language loaded for Qt's own texts must
    // not mirror it.
    setLayoutDirection(Qt::LeftToRight);
    FitFontChoicesToTheirCaptions();
    // A date grows to the right, but Persian is read from its right end: on the longest days that
    // end would pass the footer's rounded end (a pixel of rim, three of corner) and be cut off.
    Label6->KeepRightEdgeWithin(Shape10->geometry().right() - 4);
    lbEmail->setCaption(QStringLiteral(NAVAK_CONTACT_EMAIL));
    Label1->setCaption(QStringLiteral(NAVAK_WEBSITE_HOST));

    setFixedSize(473, 259);
    OpenToKeyboardAndAssistiveTechnology();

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

bool TForm1::eventFilter(QObject* Watched, QEvent* Event)
{
    // While the card works, nothing the user does may start anything else: no click, no key, and
    // no shortcut, which Qt delivers as an event of its own before any key event.
    if (FWorker.Busy() && (Event->isInputEvent() || Event->type() == QEvent::Shortcut))
        return true;
    // The layout gives text heights in pixels, as the platform it was drawn on does, and a
    // negative height means the character height. Point sizes would grow with the screen's DPI.
    // Each control gets its height just after its face, and both are put right at once.
    if (Event->type() == QEvent::DynamicPropertyChange
        && static_cast<QDynamicPropertyChangeEvent*>(Event)->propertyName() == "FontHeight") {
        if (auto* control = qobject_cast<QWidget*>(Watched)) {
            QFont font = control->font();
            font.setPixelSize(std::abs(control->property("FontHeight").toInt()));
            font.setFamilies({navak::FaceToDraw(font.family())});
            control->setFont(font);
        }
    }
    if (Watched == windowHandle() && Event->type() == QEvent::MouseButtonPress)
        BelieveTheServerAboutWhereTheWindowIs(*static_cast<QMouseEvent*>(Event));
    return QWidget::eventFilter(Watched, Event);
}

void TForm1::paintEvent(QPaintEvent*)
{
    // Painted rather than set in the palette: the controls would take their frames' colours from it.
    // The key colour is only for the picture the mask is taken from. On screen the mask hides the
    // ground, except on a scaled screen, where a panel's edge can end inside the last screen pixel
    // the mask lets through: there the ground must look like the panels' black rim.
    if (FRenderingForMask)
        QPainter(this).fillRect(rect(), QColor(kTransparentColor));
    else if (!testAttribute(Qt::WA_TranslucentBackground))
        QPainter(this).fillRect(rect(), Qt::black);
}

void TForm1::FitFontChoicesToTheirCaptions()
{
    // Each choice draws its caption in the face it installs, and some faces run wider than the
    // box: a clipped Persian caption loses its first letters. Widen it, up to the panel's rim.
    const int panelInside = Shape2->geometry().right() - 1;
    for (TRadioButton* choice : {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5}) {
        const int wanted = std::max(choice->width(), choice->sizeHint().width());
        choice->resize(std::min(wanted, panelInside - choice->x()), choice->height());
        // Some faces also reach further below the line than the box is deep (Amiri's final yeh):
        // grow it up and down alike, so that the caption stays where the layout centres it.
        const QFontMetricsF metrics(choice->font());
        const QRectF ink = metrics.tightBoundingRect(choice->text());
        const qreal baseline = (choice->height() - metrics.height()) / 2 + metrics.ascent();
        const int spill = qCeil(std::max(-(baseline + ink.top()), baseline + ink.bottom() - choice->height()));
        if (spill > 0)
            choice->setGeometry(choice->geometry().adjusted(0, -spill, 0, spill));
    }
}

void TForm1::showEvent(QShowEvent* Event)
{
    PlaceCentredOnce();
    UpdateSeeThroughMask();
    if (QWindow* window = windowHandle(); window && !FFollowingScreens) {
        FFollowingScreens = true;
        connect(window, &QWindow::screenChanged, this, &TForm1::ScreenChanged);
        window->installEventFilter(this);
        ScreenChanged(window->screen());
    }
    QWidget::showEvent(Event);
}

void TForm1::ScreenChanged(QScreen* Screen)
{
    disconnect(FScaleConnection);
    if (Screen)
        FScaleConnection = connect(Screen, &QScreen::logicalDotsPerInchChanged, this, [this] { FollowScale(); });
    FollowScale();
}

void TForm1::FollowScale()
{
    QWindow* window = windowHandle();
    if (!window)
        return;
    // Moved onto a screen of another scale, the X11 window keeps its size in screen pixels, and
    // so shows a part of the layout, which is fixed in our pixels: give it the layout's size again.
    if (window->size() != size())
        window->resize(size());
    // Qt keeps the mask in our pixels and turns it into screen pixels only when it is set, so a
    // new scale must set it again.
    if (!mask().isEmpty())
        window->setMask(mask());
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
    // in window pixels; and whole, not clipped by the mask it replaces. A band at a time: the
    // whole window at once would be the largest block of memory the program ever holds, for a
    // picture that is only looked at once.
    constexpr int kBandHeight = 32;
    QImage mask(size(), QImage::Format_MonoLSB);
    mask.setColorCount(2);
    mask.setColor(0, QColor(Qt::color0).rgba());
    mask.setColor(1, QColor(Qt::color1).rgba());
    mask.fill(0);
    QImage band(width(), kBandHeight, QImage::Format_RGB32);
    FRenderingForMask = true;
    for (int top = 0; top < height(); top += kBandHeight) {
        const int rows = std::min(kBandHeight, height() - top);
        render(&band, {}, QRegion(0, top, width(), rows), DrawWindowBackground | DrawChildren | IgnoreMask);
        for (int row = 0; row < rows; ++row) {
            const auto* pixels = reinterpret_cast<const QRgb*>(band.constScanLine(row));
            uchar* bits = mask.scanLine(top + row);
            for (int column = 0; column < width(); ++column) {
                if (pixels[column] != kTransparentColor)
                    bits[column >> 3] |= uchar(1 << (column & 7));
            }
        }
    }
    FRenderingForMask = false;
    setMask(QBitmap::fromImage(mask));
}

void TForm1::changeEvent(QEvent* Event)
{
    if (Event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    QWidget::changeEvent(Event);
}
