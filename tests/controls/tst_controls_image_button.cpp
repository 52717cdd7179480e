#include "controls/image_button.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Every picture has its own colour and size, so one pixel on screen and the button's size tell
// which picture shows. Keys: N normal, O hover, D pressed, U release, X disabled, A displayed,
// P a fresh picture handed to a writer, F the button-face fill.
struct Picture {
    QChar key;
    QColor colour;
    QSize size;
};

const Picture Pictures[] = {
    {'N', QColor(255, 0, 0), {21, 21}},   {'O', QColor(0, 160, 0), {24, 20}},   {'D', QColor(0, 0, 255), {18, 22}},
    {'U', QColor(255, 0, 255), {26, 16}}, {'X', QColor(255, 255, 0), {30, 12}}, {'A', QColor(0, 255, 255), {15, 15}},
    {'P', QColor(255, 128, 0), {33, 17}},
};

QPixmap Solid(QChar key)
{
    for (const Picture& picture : Pictures) {
        if (picture.key == key) {
            QPixmap pixmap(picture.size);
            pixmap.fill(picture.colour);
            return pixmap;
        }
    }
    return {};
}

QString KeyOf(const QColor& colour, const QColor& face)
{
    if (colour == face)
        return "F";
    for (const Picture& picture : Pictures)
        if (picture.colour == colour)
            return picture.key;
    return "?" + colour.name();
}

// Opens the protected operations that the window's layout never calls directly, and counts paints.
class Probe : public TImageButton {
public:
    using TImageButton::Click;
    using TImageButton::TImageButton;
    int Paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++Paints;
        TImageButton::paintEvent(event);
    }
};

const QPoint OnButton(4, 4);  // inside every picture
const QPoint UnderCover(13, 3);  // inside every picture, under the cover widget when there is one
const QPoint OffButton(150, 70);  // in the window, clear of the button at any size

}  // namespace

class TestImageButton : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pointerAndMouse_data();
    void pointerAndMouse();
    void writers_data();
    void writers();
    void handlersGetTheMouseAsReceived();

private:
    bool Show();
    void Load(const QString& keys);
    void Step(const QString& step);
    void PointTo(const QWidget* widget, QPoint at);
    QPoint Pointer() const { return window->mapFromGlobal(QCursor::pos()); }
    QString Shown(QPoint at) const;

    std::unique_ptr<QWidget> window;
    Probe* button = nullptr;
    QString log;
};

void TestImageButton::init()
{
    window = std::make_unique<QWidget>();
    window->setGeometry(100, 100, 200, 100);
    button = new Probe(window.get());
    button->move(20, 10);
    log.clear();
    connect(button, &TImageButton::OnMouseEnter, this, [this] { log += 'E'; });
    connect(button, &TImageButton::OnMouseLeave, this, [this] { log += 'L'; });
    connect(button, &TImageButton::OnMouseDown, this, [this] { log += 'D'; });
    connect(button, &TImageButton::OnMouseUp, this, [this] { log += 'U'; });
    connect(button, &TImageButton::OnClick, this, [this] { log += 'C'; });
    // Start with the pointer away from the window.
    QCursor::setPos(10, 10);
    QCoreApplication::processEvents();
}

void TestImageButton::cleanup()
{
    // A row may end with a button held; let go so the next test starts with a free mouse.
    for (Qt::MouseButton held : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (QGuiApplication::mouseButtons() & held)
            QTest::mouseRelease(window->windowHandle(), held, {}, OffButton);
    window.reset();
}

bool TestImageButton::Show()
{
    window->show();
    return QTest::qWaitForWindowExposed(window.get());
}

// The way a stored layout loads pictures: no writer runs, nothing is resized or painted.
void TestImageButton::Load(const QString& keys)
{
    for (QChar key : keys) {
        const QPixmap picture = Solid(key);
        switch (key.toLatin1()) {
        case 'N':
            button->setBitmapData(picture);
            break;
        case 'O':
            button->setBitmapOverData(picture);
            break;
        case 'D':
            button->setBitmapDownData(picture);
            break;
        case 'U':
            button->setBitmapUpData(picture);
            break;
        case 'X':
            button->setBitmapDisabledData(picture);
            break;
        case 'A':
            button->setBitmapActualData(picture);
            break;
        }
    }
}

// Moves the real pointer, so Qt sees a move (with whatever buttons are held) and QCursor::pos()
// tells where it is.
void TestImageButton::PointTo(const QWidget* widget, QPoint at)
{
    QCursor::setPos(widget->mapToGlobal(at));
    QCoreApplication::processEvents();
}

void TestImageButton::Step(const QString& step)
{
    QWindow* handle = window->windowHandle();
    if (step == "in")
        PointTo(button, OnButton);
    else if (step == "out")
        PointTo(window.get(), OffButton);
    else if (step == "press")
        QTest::mousePress(handle, Qt::LeftButton, {}, Pointer());
    else if (step == "release")
        QTest::mouseRelease(handle, Qt::LeftButton, {}, Pointer());
    else if (step == "release off, pointer stays")
        QTest::mouseRelease(handle, Qt::LeftButton, {}, OffButton);
    else if (step == "dclick")
        QTest::mouseDClick(handle, Qt::LeftButton, {}, Pointer());
    else if (step == "rpress")
        QTest::mousePress(handle, Qt::RightButton, {}, Pointer());
    else if (step == "rrelease")
        QTest::mouseRelease(handle, Qt::RightButton, {}, Pointer());
    else if (step == "mpress")
        QTest::mousePress(handle, Qt::MiddleButton, {}, Pointer());
    else if (step == "mrelease")
        QTest::mouseRelease(handle, Qt::MiddleButton, {}, Pointer());
    else if (step == "cover" || step == "cover with a child") {
        // An invisible widget lying over part of the button: a later sibling, or the button's own child.
        QWidget* parent = step == "cover" ? window.get() : static_cast<QWidget*>(button);
        auto* cover = new QWidget(parent);
        cover->setGeometry(QRect(button->mapTo(parent, UnderCover - QPoint(1, 1)), QSize(4, 4)));
        cover->show();
    } else if (step == "onto cover")
        PointTo(button, UnderCover);
    else if (step == "repaint")
        button->repaint();
    else if (step == "window repaint")
        window->repaint();
    else if (step == "load X")
        Load("X");
    else if (step == "disable")
        button->setEnabled(false);
    else if (step == "enable")
        button->setEnabled(true);
    else if (step == "click")
        button->Click();
    else
        QFAIL(qPrintable("unknown step " + step));
}

// What the screen (the window's backing store) shows at a point of the button: unlike grab(), this
// does not paint again, so it also catches a release picture that only the last paint drew.
QString TestImageButton::Shown(QPoint at) const
{
    const QPoint p = button->mapTo(window.get(), at);
    const QImage image = window->screen()->grabWindow(window->winId(), p.x(), p.y(), 1, 1).toImage();
    return KeyOf(image.pixelColor(0, 0), button->palette().color(QPalette::Button));
}

void TestImageButton::pointerAndMouse_data()
{
    QTest::addColumn<QString>("pictures");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("look");  // at the top-left pixel
    QTest::addColumn<QString>("corner");  // at the bottom-right pixel: F where the picture is smaller
    QTest::addColumn<QString>("raised");  // E enter, L leave, D down, U up, C click, in order

    const QSize square(50, 50), normal(21, 21), hover(24, 20), pressed(18, 22), release(26, 16), disabled(30, 12);

    QTest::newRow("no pictures: a button-face square") << "" << true << QStringList {} << square << "F"
                                                       << "F"
                                                       << "";
    QTest::newRow("no pictures: pointer and click change neither look nor size")
        << "" << true << QStringList {"in", "press", "release", "out"} << square << "F"
        << "F"
        << "EDCUL";
    QTest::newRow("first paint copies the normal picture, size kept") << "N" << true << QStringList {} << square << "N"
                                                                      << "F"
                                                                      << "";
    QTest::newRow("a stored displayed picture shows first") << "NODA" << true << QStringList {} << square << "A"
                                                            << "F"
                                                            << "";
    QTest::newRow("enter: hover look at its size") << "NOD" << true << QStringList {"in"} << hover << "O"
                                                   << "O"
                                                   << "E";
    QTest::newRow("leave: normal look") << "NOD" << true << QStringList {"in", "out"} << normal << "N"
                                        << "N"
                                        << "EL";
    QTest::newRow("left press: pressed look") << "NOD" << true << QStringList {"in", "press"} << pressed << "D"
                                              << "D"
                                              << "ED";
    QTest::newRow("click: click before release, release draws the hover picture")
        << "NOD" << true << QStringList {"in", "press", "release"} << hover << "O"
        << "O"
        << "EDCU";
    QTest::newRow("after a click a repaint draws the pressed picture, size kept")
        << "NOD" << true << QStringList {"in", "press", "release", "repaint"} << hover << "D"
        << "F"
        << "EDCU";
    QTest::newRow("press, off, release elsewhere: no click, hover picture drawn")
        << "NOD" << true << QStringList {"in", "press", "out", "release"} << hover << "O"
        << "O"
        << "EDLU";
    QTest::newRow("press, off, release elsewhere with a release picture: normal drawn")
        << "NODU" << true << QStringList {"in", "press", "out", "release"} << normal << "N"
        << "N"
        << "EDLU";
    QTest::newRow("press, off and back on while held: hover look")
        << "NOD" << true << QStringList {"in", "press", "out", "in"} << hover << "O"
        << "O"
        << "EDLE";
    QTest::newRow("release on the button draws the release picture")
        << "NODU" << true << QStringList {"in", "press", "release"} << release << "U"
        << "U"
        << "EDCU";
    QTest::newRow("the next repaint draws the pressed picture again")
        << "NODU" << true << QStringList {"in", "press", "release", "repaint"} << release << "D"
        << "F"
        << "EDCU";
    // Qt moves the pointer to the release point before the release (hence the leave), but the
    // pointer proper stays on the button.
    QTest::newRow("release picture goes by the pointer, not by the release point")
        << "NODU" << true << QStringList {"in", "press", "release off, pointer stays"} << release << "U"
        << "U"
        << "EDLU";
    // Without a normal picture the release draws nothing, so neither does the leave that Qt sends
    // once the grab ends, and the pressed look painted by the click stays.
    QTest::newRow("a widget over the button takes the pointer; an empty pick draws nothing")
        << "ODU" << true << QStringList {"in", "press", "cover", "onto cover", "release"} << pressed << "D"
        << "D"
        << "EDCUL";
    QTest::newRow("a child widget of the button counts as the button")
        << "NODU" << true << QStringList {"in", "press", "cover with a child", "onto cover", "release"} << release
        << "U"
        << "U"
        << "EDCU";
    QTest::newRow("right and middle buttons do nothing")
        << "NOD" << true << QStringList {"in", "rpress", "rrelease", "mpress", "mrelease"} << hover << "O"
        << "O"
        << "E";
    QTest::newRow("double click: one click, two presses and releases")
        << "NOD" << true << QStringList {"in", "dclick"} << hover << "O"
        << "O"
        << "EDCUDU";
    QTest::newRow("disabled: disabled picture at its size") << "NODX" << false << QStringList {} << disabled << "X"
                                                            << "X"
                                                            << "";
    QTest::newRow("disabled: pointer and presses ignored")
        << "NODX" << false << QStringList {"in", "press", "release", "out", "in"} << disabled << "X"
        << "X"
        << "";
    QTest::newRow("disabled without its picture: displayed picture at the current size")
        << "NOD" << true << QStringList {"in", "press", "release", "disable", "out"} << hover << "D"
        << "F"
        << "EDCU";
    QTest::newRow("enabled again: disabled size kept")
        << "NODX" << true << QStringList {"in", "disable", "enable"} << disabled << "O"
        << "F"
        << "E";
    QTest::newRow("a paint of the window takes the same steps: disabled picture loaded late")
        << "NOD" << false << QStringList {"load X", "window repaint"} << disabled << "X"
        << "X"
        << "";
    QTest::newRow("disabled: Click raises no OnClick") << "NOD" << false << QStringList {"click"} << square << "N"
                                                       << "F"
                                                       << "";
}

void TestImageButton::pointerAndMouse()
{
    QFETCH(QString, pictures);
    QFETCH(bool, enabled);
    QFETCH(QStringList, steps);
    QFETCH(QSize, size);
    QFETCH(QString, look);
    QFETCH(QString, corner);
    QFETCH(QString, raised);

    Load(pictures);
    button->setEnabled(enabled);
    QVERIFY(Show());
    for (const QString& step : steps) {
        Step(step);
        if (QTest::currentTestFailed())
            return;
    }

    QCOMPARE(button->size(), size);
    QCOMPARE(Shown({1, 1}), look);
    QCOMPARE(Shown({size.width() - 1, size.height() - 1}), corner);
    QCOMPARE(log, raised);
}

void TestImageButton::writers_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("lookAtOnce");
    QTest::addColumn<bool>("paintsAtOnce");
    QTest::addColumn<QString>("lookAfterRepaint");

    // The button holds N, O and D and shows N at 50 x 50; each writer gets the picture P (33 x 17).
    const QSize square(50, 50), fresh(33, 17);
    QTest::newRow("Bitmap: resized and shown") << "Bitmap" << true << fresh << "P" << true << "P";
    QTest::newRow("BitmapOver: look and size kept") << "BitmapOver" << true << square << "N" << true << "N";
    QTest::newRow("BitmapDown: look and size kept") << "BitmapDown" << true << square << "N" << true << "N";
    QTest::newRow("BitmapUp: look and size kept") << "BitmapUp" << true << square << "N" << true << "N";
    QTest::newRow("BitmapDisabled, enabled: look and size kept")
        << "BitmapDisabled" << true << square << "N" << true << "N";
    QTest::newRow("BitmapDisabled, disabled: shown at its size")
        << "BitmapDisabled" << false << fresh << "P" << true << "P";
    QTest::newRow("BitmapActual: nothing until the next paint")
        << "BitmapActual" << true << square << "N" << false << "P";
}

void TestImageButton::writers()
{
    QFETCH(QString, writer);
    QFETCH(bool, enabled);
    QFETCH(QSize, size);
    QFETCH(QString, lookAtOnce);
    QFETCH(bool, paintsAtOnce);
    QFETCH(QString, lookAfterRepaint);

    Load("NOD");
    button->setEnabled(enabled);
    QVERIFY(Show());
    QCOMPARE(Shown({1, 1}), "N");

    // No event is processed between the write and the checks: "at once" means before the next
    // turn of the event loop.
    const int paints = button->Paints;
    const QPixmap picture = Solid('P');
    if (writer == "Bitmap")
        button->setBitmap(picture);
    else if (writer == "BitmapOver")
        button->setBitmapOver(picture);
    else if (writer == "BitmapDown")
        button->setBitmapDown(picture);
    else if (writer == "BitmapUp")
        button->setBitmapUp(picture);
    else if (writer == "BitmapDisabled")
        button->setBitmapDisabled(picture);
    else if (writer == "BitmapActual")
        button->setBitmapActual(picture);
    else
        QFAIL("unknown writer");
    QCOMPARE(button->size(), size);
    QCOMPARE(Shown({1, 1}), lookAtOnce);
    QCOMPARE(button->Paints > paints, paintsAtOnce);

    button->repaint();
    QCOMPARE(Shown({1, 1}), lookAfterRepaint);
}

void TestImageButton::handlersGetTheMouseAsReceived()
{
    Load("NOD");
    QVERIFY(Show());
    QSignalSpy down(button, &TImageButton::OnMouseDown);
    QSignalSpy up(button, &TImageButton::OnMouseUp);
    const QPoint at = button->mapTo(window.get(), QPoint(5, 7));
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, Qt::ShiftModifier, at);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, Qt::ControlModifier, at);

    QCOMPARE(down.count(), 1);
    QCOMPARE(down.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
    QCOMPARE(down.at(0).at(1).value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
    QCOMPARE(down.at(0).at(2).toInt(), 5);
    QCOMPARE(down.at(0).at(3).toInt(), 7);
    QCOMPARE(up.count(), 1);
    QCOMPARE(up.at(0).at(1).value<Qt::KeyboardModifiers>(), Qt::ControlModifier);
    QCOMPARE(up.at(0).at(2).toInt(), 5);
    QCOMPARE(up.at(0).at(3).toInt(), 7);
}

QTEST_MAIN(TestImageButton)
#include "tst_controls_image_button.moc"
