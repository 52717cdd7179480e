#include "controls/image_button.h"

#include "controls/picture_file.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace navak {

class ImageButtonAccessible : public QAccessibleWidget {
public:
    explicit ImageButtonAccessible(TImageButton* Button)
        : QAccessibleWidget(Button, QAccessible::Button)
    { }

    QString text(QAccessible::Text Kind) const override
    {
        if (Kind == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? widget()->toolTip() : name;
        }
        return QAccessibleWidget::text(Kind);
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& Action) override
    {
        if (Action != pressAction())
            return;
        // After the request has been answered, as Qt's own buttons press: the click's handler may
        // close the window, and the screen reader must not be left waiting on a reply.
        auto* button = static_cast<TImageButton*>(widget());
        QTimer::singleShot(0, button, [button] { button->Click(); });
    }
};

}  // namespace navak

namespace {

QAccessibleInterface* ImageButtonAccessibility(const QString& ClassName, QObject* Object)
{
    if (ClassName == QLatin1String("TImageButton") && Object && Object->isWidgetType())
        return new navak::ImageButtonAccessible(static_cast<TImageButton*>(Object));
    return nullptr;
}

// Presence goes by width alone: a picture 0 pixels wide counts as absent whatever its height.
bool Present(const QPixmap& Picture)
{
    return Picture.width() > 0;
}

}  // namespace

TImageButton::TImageButton(QWidget* Owner)
    : QWidget(Owner)
{
    static const bool accessible = (QAccessible::installFactory(ImageButtonAccessibility), true);
    Q_UNUSED(accessible);
    FBrushColor = palette().color(QPalette::Button);
    resize(50, 50);
    // Not marked opaque although every paint covers the button: Qt would then leave the button out
    // when it repaints the window beneath, and those paints must draw the button's look too.
}

void TImageButton::setBitmapActual(const QPixmap& Value)
{
    // Only the next paint shows it; callers rely on setting it quietly.
    FBitmapActual = Value;
}

void TImageButton::setBitmapOver(const QPixmap& Value)
{
    FBitmapOver = Value;
    Paint();
}

void TImageButton::setBitmapDown(const QPixmap& Value)
{
    FBitmapDown = Value;
    Paint();
}

void TImageButton::setBitmapUp(const QPixmap& Value)
{
    FBitmapUp = Value;
    Paint();
}

void TImageButton::setBitmapDisabled(const QPixmap& Value)
{
    FBitmapDisabled = Value;
    Paint();
}

void TImageButton::setBitmapActualFile(const QString& Path)
{
    setBitmapActualData(navak::ReadPictureFile(Path));
}

void TImageButton::setBitmapOverFile(const QString& Path)
{
    setBitmapOverData(navak::ReadPictureFile(Path));
}

void TImageButton::setBitmapDownFile(const QString& Path)
{
    setBitmapDownData(navak::ReadPictureFile(Path));
}

void TImageButton::setBitmapFile(const QString& Path)
{
    setBitmapData(navak::ReadPictureFile(Path));
}

void TImageButton::setBitmap(const QPixmap& Value)
{
    FBitmap = Value;
    FBitmapActual = Value;
    SizeTo(Value);
    Paint();
}

// Painting is split in two because Qt only lets a widget draw inside paintEvent: this half settles
// what to show (and the size the disabled picture needs), paintEvent draws it. paintEvent runs it
// again, so paints that Qt starts by itself (the parent exposed, a grab) follow the same steps.
const QPixmap& TImageButton::PrepareLook()
{
    if (!Present(FBitmapActual))
        FBitmapActual = FBitmap;
    if (isEnabled() || !Present(FBitmapDisabled))
        return FBitmapActual;
    SizeTo(FBitmapDisabled);
    return FBitmapDisabled;
}

void TImageButton::Paint()
{
    PrepareLook();
    // Whatever a release drew gives way to the displayed picture.
    FReleasePicture.reset();
    // Now, not at the next turn of the event loop: a click's handler may keep the loop busy (the
    // install writes its files inside one), and the button must not wait for it to show its look.
    repaint();
}

void TImageButton::paintEvent(QPaintEvent*)
{
    const QPixmap picture = FReleasePicture ? *std::exchange(FReleasePicture, std::nullopt) : PrepareLook();
    QPainter painter(this);
    painter.fillRect(rect(), FBrushColor);
    // At the picture's own pixel size, which is also the size the button took from it.
    if (!picture.isNull())
        painter.drawPixmap(QRect(QPoint(0, 0), picture.size()), picture);
}

void TImageButton::SizeTo(const QPixmap& Picture)
{
    // Width first, then height; the top-left corner stays put.
    resize(Picture.width(), height());
    resize(Picture.width(), Picture.height());
}

void TImageButton::SwitchTo(const QPixmap& Target)
{
    if (!isEnabled() || !Present(Target))
        return;
    FBitmapActual = Target;
    SizeTo(Target);
    Paint();
}

void TImageButton::enterEvent(QEnterEvent*)
{
    PointerCrossed(true);
}

void TImageButton::leaveEvent(QEvent*)
{
    PointerCrossed(false);
}

void TImageButton::mouseMoveEvent(QMouseEvent* Event)
{
    // While a mouse button is held, Qt's implicit grab keeps enter and leave from us (it sends one
    // leave after the release), yet the look has to follow the pointer off the button and back on.
    if (Event->buttons() != Qt::NoButton)
        PointerCrossed(rect().contains(Event->position().toPoint()));
}

void TImageButton::PointerCrossed(bool Over)
{
    // Our own tracking during a grab and Qt's late leave after it can report the same crossing.
    if (Over == FPointerOver)
        return;
    FPointerOver = Over;
    if (!isEnabled())
        return;
    SwitchTo(Over ? FBitmapOver : FBitmap);
    if (Over)
        emit OnMouseEnter();
    else
        emit OnMouseLeave();
}

// The button takes the mouse where the event says, in its own pixels: the button never moves
// under the pointer, and under a reparenting window manager Qt's idea of where the window stands
// can be stale (the window put at 0,0), which would put every release outside the button.
void TImageButton::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton)
        FClickPending = true;
    const QPoint at = Event->position().toPoint();
    MouseDown(Event->button(), Event->modifiers(), at.x(), at.y());
}

void TImageButton::mouseDoubleClickEvent(QMouseEvent* Event)
{
    // The second press of a double click reaches the press handlers again, but its release is no
    // click. Qt has no "double" bit among the modifiers, so the handlers see an ordinary press.
    if (Event->button() == Qt::LeftButton)
        FClickPending = false;
    const QPoint at = Event->position().toPoint();
    MouseDown(Event->button(), Event->modifiers(), at.x(), at.y());
}

void TImageButton::mouseReleaseEvent(QMouseEvent* Event)
{
    const bool left = Event->button() == Qt::LeftButton;
    const QPoint at = Event->position().toPoint();
    const bool click = left && FClickPending && rect().contains(at);
    if (left)
        FClickPending = false;
    if (click) {
        // The click's handler may close the window; if that took the button with it, stop here.
        const QPointer<TImageButton> alive(this);
        Click();
        if (!alive)
            return;
    }
    MouseUp(Event->button(), Event->modifiers(), at.x(), at.y());
}

void TImageButton::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (Button != Qt::LeftButton || !isEnabled())
        return;
    emit OnMouseDown(Button, Shift, X, Y);
    SwitchTo(FBitmapDown);
}

void TImageButton::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (Button != Qt::LeftButton || !isEnabled())
        return;
    emit OnMouseUp(Button, Shift, X, Y);
    const QPixmap chosen = ChooseReleasePicture();
    // Nothing to show: draw nothing and keep the size, rather than shrink the button to nothing
    // under the pointer.
    if (!Present(chosen))
        return;
    SizeTo(chosen);
    FReleasePicture = chosen;
    repaint();
    // Shown now or never: a hidden button must not bring it up at some later, unrelated paint.
    FReleasePicture.reset();
}

const QPixmap& TImageButton::ChooseReleasePicture()
{
    if (!Present(FBitmapUp))
        return FBitmapOver;
    // Where the pointer is now, not where the release was: a handler may have kept us a while, and
    // another widget lying over the button takes the pointer from it.
    const QWidget* under = QApplication::widgetAt(QCursor::pos());
    const bool overThis = under == this || isAncestorOf(under);
    return overThis ? FBitmapUp : FBitmap;
}

void TImageButton::Click()
{
    Paint();
    if (isEnabled())
        emit OnClick();
}

void TImageButton::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    // Show the disabled look (and take its size) at once, not only when something else paints.
    if (Event->type() == QEvent::EnabledChange)
        Paint();
}
