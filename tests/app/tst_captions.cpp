// What a person reads on the window: every caption whole, in the face it is drawn in, and the
// date inside the footer on every day of the year.

#include "../window_fixture.h"

#include "installer/payload.h"

namespace {

// The date's names, from their code page 1256 bytes (with the zero-width non-joiner where those
// have one), in the calendar's order: months 1 to 12, weekdays Sunday to Saturday.
const QString kMonths[] = {
    QStringLiteral(u"\u0641\u0631\u0648\u0631\u062F\u064A\u0646"),
    QStringLiteral(u"\u0627\u0631\u062F\u064A\u0628\u0647\u0634\u062A"),
    QStringLiteral(u"\u062E\u0631\u062F\u0627\u062F"),
    QStringLiteral(u"\u062A\u064A\u0631"),
    QStringLiteral(u"\u0645\u0631\u062F\u0627\u062F"),
    QStringLiteral(u"\u0634\u0647\u0631\u064A\u0648\u0631"),
    QStringLiteral(u"\u0645\u0647\u0631"),
    QStringLiteral(u"\u0622\u0628\u0627\u0646"),
    QStringLiteral(u"\u0622\u0630\u0631"),
    QStringLiteral(u"\u062F\u064A"),
    QStringLiteral(u"\u0628\u0647\u0645\u0646"),
    QStringLiteral(u"\u0627\u0633\u0641\u0646\u062F"),
};
const QString kWeekdays[] = {
    QStringLiteral(u"\u064A\u0643\u200C\u0634\u0646\u0628\u0647"),
    QStringLiteral(u"\u062F\u0648\u0634\u0646\u0628\u0647"),
    QStringLiteral(u"\u0633\u0647\u200C\u0634\u0646\u0628\u0647"),
    QStringLiteral(u"\u0686\u0647\u0627\u0631\u0634\u0646\u0628\u0647"),
    QStringLiteral(u"\u067E\u0646\u062C\u200C\u0634\u0646\u0628\u0647"),
    QStringLiteral(u"\u062C\u0645\u0639\u0647"),
    QStringLiteral(u"\u0634\u0646\u0628\u0647"),
};
const char* const kWeekdayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[] = {"Farvardin", "Ordibehesht", "Khordad", "Tir", "Mordad", "Shahrivar",
                                   "Mehr",      "Aban",        "Azar",    "Dey", "Bahman", "Esfand"};

// Pixels a control's text would have drawn outside its box, found by drawing it in a larger box
// with the text in the same place; anything there is cut off on screen.
int InkOutsideTheBox(QWidget* Control)
{
    constexpr int kRoom = 12;
    const QRect box = Control->geometry();
    const QMargins margins = Control->contentsMargins();
    QRect inside(0, kRoom, box.width(), box.height());
    if (qobject_cast<QLabel*>(Control)) {
        // A label draws inside its margins, so the text stays put and can overhang on any side.
        Control->setContentsMargins(margins + QMargins(kRoom, kRoom, kRoom, kRoom));
        inside.moveLeft(kRoom);
    }
    // Radio buttons centre their content vertically and start it at the left.
    Control->resize(box.width() + 2 * kRoom, box.height() + 2 * kRoom);
    QImage drawn(Control->size(), QImage::Format_RGB32);
    drawn.fill(Qt::magenta);
    Control->render(&drawn);
    Control->setContentsMargins(margins);
    Control->setGeometry(box);

    const QRgb ground = drawn.pixel(0, 0);
    int outside = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            outside += !inside.contains(x, y) && drawn.pixel(x, y) != ground && drawn.pixel(x, y) != qRgb(255, 0, 255);
    return outside;
}

}  // namespace

class TestWindowCaptions : public QObject {
    Q_OBJECT

private slots:
    // As at start-up: the captions take the faces the program carries, whatever the machine has.
    void initTestCase() { navak::RegisterPayloadFonts(); }
    void init() { FailOnWarnings(); }

    void captionsAreWhole_data();
    void captionsAreWhole();
    void dateStaysInsideTheFooter_data();
    void dateStaysInsideTheFooter();
};

void TestWindowCaptions::captionsAreWhole_data()
{
    QTest::addColumn<QString>("caption");  // what to show first; empty keeps the layout's
    const QString longestDate = kWeekdays[3] + QStringLiteral(",29 ") + kMonths[1] + QStringLiteral(",1404");
    for (const char* name :
         {"Label5", "Label3", "Label2", "Label4", "Label1", "Label7", "lbEmail", "RadioButton1", "RadioButton2",
          "RadioButton3", "RadioButton4", "RadioButton5", "SpeedButton1", "SpeedButton2"})
        QTest::newRow(name) << QString();
    QTest::newRow("Label6") << longestDate;
}

void TestWindowCaptions::captionsAreWhole()
{
    QFETCH(QString, caption);
    TestWindow window;
    auto* control = window.form.findChild<QWidget*>(QTest::currentDataTag());
    if (!caption.isEmpty())
        static_cast<TLabel*>(control)->setCaption(caption);
    if (auto* button = qobject_cast<QToolButton*>(control)) {
        // A button's face grows with its box; what the caption needs is its size hint.
        QVERIFY(button->sizeHint().width() <= button->width());
        QVERIFY(button->sizeHint().height() <= button->height());
        return;
    }
    QCOMPARE(InkOutsideTheBox(control), 0);
    // The box itself stays on the panel it stands on.
    const QPoint corners[] = {control->geometry().topLeft(), control->geometry().bottomRight()};
    const QWidget* panel = nullptr;
    for (const char* name : {"Shape1", "Shape2", "Shape9", "Shape10"}) {
        auto* shape = window.form.findChild<QWidget*>(name);
        if (shape->geometry().contains(corners[0]))
            panel = shape;
    }
    QVERIFY(panel);
    QVERIFY2(panel->geometry().adjusted(1, 1, -1, -1).contains(corners[1]),
             qPrintable(QStringLiteral("runs past %1").arg(panel->objectName())));
}

void TestWindowCaptions::dateStaysInsideTheFooter_data()
{
    QTest::addColumn<QString>("weekday");
    QTest::addColumn<QString>("month");
    for (int day = 0; day < 7; ++day)
        for (int month = 0; month < 12; ++month)
            QTest::addRow("%s, %s", kWeekdayNames[day], kMonthNames[month]) << kWeekdays[day] << kMonths[month];
}

void TestWindowCaptions::dateStaysInsideTheFooter()
{
    QFETCH(QString, weekday);
    QFETCH(QString, month);
    TestWindow window;
    TForm1& form = window.form;
    // Inside the footer's one-pixel rim, and clear of its rounded ends (corners three pixels deep).
    const QRect inside = form.Shape10->geometry().adjusted(4, 1, -4, -1);
    for (int day = 1; day <= 31; ++day) {
        form.Label6->setCaption(weekday + QLatin1Char(',') + QString::number(day) + QLatin1Char(' ') + month
                                + QStringLiteral(",1404"));
        const QRect date = form.Label6->geometry();
        QVERIFY2(inside.contains(date),
                 qPrintable(
                     QStringLiteral("day %1 at %2,%3 %4 wide").arg(day).arg(date.x()).arg(date.y()).arg(date.width())));
        QVERIFY2(date.left() > form.Label1->geometry().right(),
                 qPrintable(QStringLiteral("day %1 covers the website").arg(day)));
        QCOMPARE(date.size(), form.Label6->sizeHint());
    }
}

QTEST_MAIN(TestWindowCaptions)
#include "tst_captions.moc"
