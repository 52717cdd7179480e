// What a window frame would otherwise give: moving by the title strip, close and minimise; and
// the about panel and the maker's two links.

#include "app/build_config.h"
#include "app/form1.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QUrl>
#include <QWindow>

namespace {

const QColor kLinkPressColor(254, 120, 82);
const QColor kLinkReleaseColor(74, 136, 74);

bool CompositorPlacesWindows()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

void TForm1::BelieveTheServerAboutWhereTheWindowIs(const QMouseEvent& Press)
{
    // Under a window manager that puts the window in a frame of its own (openbox), Qt 6.4 now and
    // then takes the window's place in that frame, 0,0, for its place on the screen (the widget
    // still knows better, the window under it does not): the title strip's drag then jumps to the
    // screen's corner, and the drop-down list opens there. A press carries the truth, its point on
    // the screen and in the window, both from the server; the window is put where it already
    // stands, which sets Qt right before anything reckons from it. A compositor gives no point on
    // the screen.
    if (CompositorPlacesWindows())
        return;
    QWindow* window = windowHandle();
    const QPoint there = (Press.globalPosition() - Press.position()).toPoint();
    if (window && window->position() != there)
        window->setPosition(there);
}

void TForm1::Shape1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y)
{
    Dragging = true;
    DragX = X;
    DragY = Y;
    // A Wayland client cannot place its own window; the compositor moves it for us instead.
    if (CompositorPlacesWindows() && windowHandle())
        windowHandle()->startSystemMove();
}

void TForm1::Shape1MouseMove(Qt::KeyboardModifiers, int X, int Y)
{
    if (!Dragging)
        return;
    // Two moves, horizontal first: the grab point stays under the pointer.
    move(x() + (X - DragX), y());
    move(x(), y() + (Y - DragY));
}

void TForm1::Shape1MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    Dragging = false;
}

void TForm1::ImageButton8Click()
{
    close();
}

void TForm1::ImageButton9Click()
{
    showMinimized();
}

void TForm1::ImageButton2Click()
{
    Help->setVisible(Help->isHidden());
    help2->setVisible(help2->isHidden());
    // The rest follows the panel as it now stands.
    const bool open = !Help->isHidden();
    ComboBox1->setVisible(!open);
    Label3->setVisible(!open);
    ProgressBar1->setVisible(!open);
    SpeedButton1->setEnabled(!open);
    SpeedButton2->setEnabled(!open);
    lbEmail->setVisible(lbEmail->isHidden());
    Label7->setVisible(Label7->isHidden());
}

void TForm1::lbEmailMouseDown()
{
    lbEmail->setFontColor(kLinkPressColor);
}

void TForm1::lbEmailClick()
{
    FPlatform.shell.Open(QUrl(QStringLiteral("mailto:") + lbEmail->Caption() + QStringLiteral("?subject=farsi navak")));
}

void TForm1::lbEmailMouseUp()
{
    lbEmail->setFontColor(kLinkReleaseColor);
}

void TForm1::Label1Click()
{
    // The address is the maker's, whatever the label happens to show.
    FPlatform.shell.Open(QUrl(QStringLiteral("http://" NAVAK_WEBSITE_HOST)));
}
