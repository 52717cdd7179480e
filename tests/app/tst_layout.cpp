// The window's layout as its component table gives it, component by component, and its tab order.

#include "../window_fixture.h"

#include "app/build_config.h"

#include <QFontInfo>

namespace {

// Expected values are written out here instead of being taken from the program, so a change to a
// colour or caption there shows up as a failing row.
const QColor kSkyBlue(166, 202, 240);
const QColor kGreen(0, 128, 0);
const QColor kBlack(0, 0, 0);

// The table's Persian captions and hints.
const QString kExit = QStringLiteral(u"\u062E\u0631\u0648\u062C");  // exit
const QString kAbout = QStringLiteral(u"\u062F\u0631\u0628\u0627\u0631\u0647");  // about
const QString kTitle = QStringLiteral(u"Navak SMS \u0641\u0627\u0631\u0633\u064A \u0633\u0627\u0632");
const QString kInstall = QStringLiteral(u"\u0646\u0635\u0628");  // install
const QString kInstallHint = QStringLiteral(u"\u0646\u0635\u0628 \u0641\u0627\u0631\u0633\u064A \u0633\u0627\u0632");
const QString kRemove = QStringLiteral(u"\u062D\u0630\u0641");  // remove
const QString kRemoveHint = QStringLiteral(u"\u062D\u0630\u0641 \u0641\u0627\u0631\u0633\u064A \u0633\u0627\u0632");
const QString kDrivePrompt =
    QStringLiteral(u"\u0645\u0633\u064A\u0631 \u062F\u0631\u0627\u064A\u0648 \u0631\u0645 \u06AF\u0648\u0634\u064A "
                   u"\u0631\u0627 \u0648\u0627\u0631\u062F \u06A9\u0646\u064A\u062F");
const QString kWait = QStringLiteral(u"\u0644\u0637\u0641\u0627 \u0686\u0646\u062F \u0644\u062D\u0638\u0647 "
                                     u"\u0635\u0628\u0631 \u06A9\u0646\u064A\u062F");
const QString kInstalled =
    QStringLiteral(u"\u0641\u0627\u0631\u0633\u064A \u0633\u0627\u0632 \u0646\u0635\u0628 \u0634\u062F");
const QString kDriveHint =
    QStringLiteral(u"\u0646\u0627\u0645 \u062F\u0631\u0627\u064A\u0648 \u0631\u0645 \u06AF\u0648\u0634\u064A "
                   u"\u0631\u0627 \u0648\u0627\u0631\u062F \u06A9\u0646\u064A\u062F");
const QString kChoice = QStringLiteral(u"\u0641\u0648\u0646\u062A \u0641\u0627\u0631\u0633\u064A");  // Persian font

// The Qt class that stands for a class of the table where the layout uses Qt's own.
QString QtClass(const QString& Class)
{
    // The rows keep the table's class names, and these two are translated before they are compared
    // with the meta-object's class name. Other names pass through unchanged, so their classes must
    // carry them in the program too.
    if (Class == QLatin1String("TProgressBar"))
        return QStringLiteral("QProgressBar");
    if (Class == QLatin1String("TTimer"))
        return QStringLiteral("QTimer");
    return Class;
}

QString Caption(const QWidget* Control)
{
    // Each kind of control keeps its text in a different place, so the cast picks the reader.
    // Controls without text, such as shapes and the progress bar, give an empty string, which
    // equals the "" in their rows.
    if (auto* label = qobject_cast<const TLabel*>(Control))
        return label->Caption();
    if (auto* button = qobject_cast<const QAbstractButton*>(Control))
        return button->text();
    if (auto* list = qobject_cast<const QComboBox*>(Control))
        return list->currentText();
    return {};
}

}  // namespace

// The table has one row per component, and the row's tag is the object name by which the component
// is looked up. The windows here are built but not shown, so the checks read the state the layout
// leaves at start.
class TestWindowLayout : public QObject {
    Q_OBJECT

private slots:
    void init() { FailOnWarnings(); }

    void componentTable_data();
    void componentTable();
    void tabOrderFollowsTheLayout();
};

void TestWindowLayout::componentTable_data()
{
    QTest::addColumn<QString>("className");
    // Stored position and size, in the form's coordinates. The sizing column decides how strictly
    // they hold.
    QTest::addColumn<QRect>("box");
    // "exact"; "caption": the corner as stored, the size the caption's; "grown": the stored box,
    // grown right and evenly up and down as far as the caption in its face needs.
    QTest::addColumn<QString>("sizing");
    QTest::addColumn<QString>("shape");  // "rectangle", "rounded", or none
    QTest::addColumn<QColor>("fill");  // brush or background; invalid where the table gives none
    // The height is negative and counts pixels: "Tahoma|-15|bold" asks for a bold face 15 pixels
    // high.
    QTest::addColumn<QString>("font");  // face|height|style; empty where the control takes the window's
    QTest::addColumn<QString>("textColour");  // "black", "green", "window text", or none
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<Qt::CursorShape>("cursor");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("tabStop");
    // The keys are Qt property names, except those that begin with "picture", which componentTable
    // checks through TImage itself.
    QTest::addColumn<QVariantMap>("atStart");  // further properties at start

    const auto arrow = Qt::ArrowCursor;
    const auto hand = Qt::PointingHandCursor;
    const auto drag = Qt::DragMoveCursor;
    const QRect none;
    // An invalid colour makes componentTable skip the fill check for controls other than shapes.
    const QColor noColour;
    const QString plain = QStringLiteral("MS Sans Serif|-12|regular");
    // clang-format off
    QTest::newRow("Shape11") << "TShape" << QRect(0, 38, 125, 187) << "exact" << "rounded" << kBlack << "" << "" << "" << "" << arrow << true << false << QVariantMap {};
    QTest::newRow("Shape1") << "TShape" << QRect(0, 0, 473, 33) << "exact" << "rectangle" << kSkyBlue << "" << "" << "" << "" << arrow << true << false << QVariantMap {};
    QTest::newRow("Shape2") << "TShape" << QRect(2, 40, 121, 182) << "exact" << "rounded" << kSkyBlue << "" << "" << "" << "" << arrow << true << false << QVariantMap {};
    QTest::newRow("Shape9") << "TShape" << QRect(130, 40, 343, 185) << "exact" << "rounded" << kSkyBlue << "" << "" << "" << "" << arrow << true << false << QVariantMap {};
    QTest::newRow("Shape10") << "TShape" << QRect(0, 232, 472, 25) << "exact" << "rounded" << kSkyBlue << "" << "" << "" << "" << arrow << true << false << QVariantMap {};
    QTest::newRow("lbEmail") << "TLabel" << QRect(232, 203, 172, 18) << "caption" << "" << kSkyBlue << "Tahoma|-15|bold" << "green" << NAVAK_CONTACT_EMAIL << "" << hand << false << true << QVariantMap {};
    // The picture's corner is in the form's coordinates and centres it in the box: (169 - 153) / 2
    // = 8 gives x 304, and (169 - 150) / 2 = 9.5, rounded down, gives y 57. The help2 row works
    // the same way, with 0 and 13 added.
    QTest::newRow("Help") << "TImage" << QRect(296, 48, 169, 169) << "exact" << "" << noColour << "" << "" << "" << "" << arrow << false << false << QVariantMap {{"pictureAt", QPoint(304, 57)}, {"pictureSize", QSize(153, 150)}};
    QTest::newRow("ImageButton1") << "TImageButton" << QRect(448, 6, 21, 21) << "exact" << "" << noColour << "" << "" << "" << kExit << arrow << true << false << QVariantMap {};
    QTest::newRow("ImageButton2") << "TImageButton" << QRect(426, 6, 21, 21) << "exact" << "" << noColour << "" << "" << "" << kAbout << arrow << true << false << QVariantMap {};
    QTest::newRow("ImageButton3") << "TImageButton" << QRect(404, 6, 21, 21) << "exact" << "" << noColour << "" << "" << "" << "" << arrow << true << false << QVariantMap {};
    QTest::newRow("Label5") << "TLabel" << QRect(14, 6, 211, 23) << "caption" << "" << kSkyBlue << "Tahoma|-19|bold" << "black" << kTitle << "" << arrow << true << false << QVariantMap {};
    QTest::newRow("SpeedButton1") << "TSpeedButton" << QRect(24, 56, 73, 22) << "exact" << "" << noColour << "Tahoma|-11|regular" << "window text" << kInstall << kInstallHint << hand << true << true << QVariantMap {{"enabled", true}};
    QTest::newRow("SpeedButton2") << "TSpeedButton" << QRect(24, 88, 73, 22) << "exact" << "" << noColour << "Tahoma|-11|regular" << "window text" << kRemove << kRemoveHint << hand << true << true << QVariantMap {{"enabled", true}};
    // A newly built window still carries the word "date" here. The width 37 is not compared,
    // because "caption" sizing takes the size from the text.
    QTest::newRow("Label6") << "TLabel" << QRect(272, 234, 37, 19) << "caption" << "" << kSkyBlue << "Tahoma|-16|bold" << "green" << "date" << "" << arrow << true << false << QVariantMap {};
    QTest::newRow("help2") << "TImage" << QRect(136, 48, 169, 161) << "exact" << "" << noColour << "" << "" << "" << "" << arrow << false << false << QVariantMap {{"pictureAt", QPoint(136, 61)}, {"pictureSize", QSize(169, 134)}};
    QTest::newRow("Label3") << "TLabel" << QRect(288, 64, 172, 13) << "caption" << "" << kSkyBlue << "Tahoma|-11|bold" << "window text" << kDrivePrompt << "" << arrow << true << false << QVariantMap {};
    // The wait and completion texts lie over each other at the same height, and both start hidden.
    QTest::newRow("Label2") << "TLabel" << QRect(194, 96, 215, 23) << "caption" << "" << kSkyBlue << "Tahoma|-19|bold" << "window text" << kWait << "" << arrow << false << false << QVariantMap {};
    QTest::newRow("Label4") << "TLabel" << QRect(203, 96, 199, 23) << "caption" << "" << kSkyBlue << "Tahoma|-19|bold" << "window text" << kInstalled << "" << arrow << false << false << QVariantMap {};
    QTest::newRow("Label1") << "TLabel" << QRect(16, 234, 130, 18) << "caption" << "" << kSkyBlue << "Tahoma|-15|bold underlined" << "green" << NAVAK_WEBSITE_HOST << "" << hand << true << true << QVariantMap {};
    QTest::newRow("Label7") << "TLabel" << QRect(168, 202, 56, 19) << "caption" << "" << kSkyBlue << "Tahoma|-16|bold" << "window text" << "Email :" << "" << arrow << false << false << QVariantMap {};
    QTest::newRow("ProgressBar1") << "TProgressBar" << QRect(147, 201, 310, 17) << "exact" << "" << noColour << "" << "" << "" << "" << arrow << true << false << QVariantMap {{"minimum", 0}, {"maximum", 100}, {"value", 0}};
    QTest::newRow("Animate1") << "TAnimate" << QRect(168, 128, 272, 60) << "exact" << "" << noColour << "" << "" << "" << "" << arrow << false << false << QVariantMap {{"Active", false}, {"CommonAVI", TAnimate::aviCopyFile}, {"StopFrame", 20}};
    QTest::newRow("ComboBox1") << "TComboBox" << QRect(144, 61, 129, 22) << "exact" << "" << noColour << "Tahoma|-12|bold" << "window text" << "" << kDriveHint << arrow << true << true << QVariantMap {{"editable", true}, {"count", 0}, {"ItemHeight", 14}};
    // The choices stand 21 pixels apart, from y 115 to 199, in the order 5, 1, 2, 4, 3. Stored
    // boxes are 17 high, which leaves 4 pixels between neighbours for a button to grow into.
    QTest::newRow("RadioButton1") << "TRadioButton" << QRect(24, 136, 89, 17) << "grown" << "" << kSkyBlue << plain << "window text" << kChoice << "MS Sans Serif" << drag << true << false << QVariantMap {{"checked", false}};
    QTest::newRow("RadioButton2") << "TRadioButton" << QRect(24, 157, 89, 17) << "grown" << "" << kSkyBlue << "Tahoma|-12|regular" << "window text" << kChoice << "Tahoma" << drag << true << false << QVariantMap {{"checked", false}};
    QTest::newRow("RadioButton3") << "TRadioButton" << QRect(24, 199, 89, 17) << "grown" << "" << kSkyBlue << "Arial|-12|regular" << "window text" << kChoice << "Arial" << drag << true << false << QVariantMap {{"checked", false}};
    QTest::newRow("RadioButton4") << "TRadioButton" << QRect(24, 178, 89, 17) << "grown" << "" << kSkyBlue << "B Nazanin|-13|bold" << "window text" << kChoice << "Nazanin" << drag << true << false << QVariantMap {{"checked", false}};
    // The checked choice is the group's one tab stop, so the other four rows have false in that
    // column.
    QTest::newRow("RadioButton5") << "TRadioButton" << QRect(24, 115, 89, 17) << "grown" << "" << kSkyBlue << "B Koodak|-13|bold" << "window text" << kChoice << "tovrik" << drag << true << true << QVariantMap {{"checked", true}};
    // For the timers only the class and the properties at start are compared; the other columns
    // are fillers.
    QTest::newRow("Timer1") << "TTimer" << none << "" << "" << noColour << "" << "" << "" << "" << arrow << false << false << QVariantMap {{"active", false}, {"interval", 20}};
    QTest::newRow("Timer2") << "TTimer" << none << "" << "" << noColour << "" << "" << "" << "" << arrow << false << false << QVariantMap {{"active", false}, {"interval", 2000}};
    // clang-format on
}

void TestWindowLayout::componentTable()
{
    QFETCH(QString, className);
    QFETCH(QRect, box);
    QFETCH(QString, sizing);
    QFETCH(QString, shape);
    QFETCH(QColor, fill);
    QFETCH(QString, font);
    QFETCH(QString, textColour);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(Qt::CursorShape, cursor);
    QFETCH(bool, shown);
    QFETCH(bool, tabStop);
    QFETCH(QVariantMap, atStart);

    TestWindow window;
    TForm1& form = window.form;
    // The tag is the object name, so renaming a component in the layout means renaming its row.
    QObject* component = form.findChild<QObject*>(QTest::currentDataTag());
    QVERIFY2(component, "not in the layout");
    QCOMPARE(component->metaObject()->className(), QtClass(className));
    for (auto [property, value] : atStart.asKeyValueRange()) {
        if (property.startsWith(QLatin1String("picture")))
            continue;
        // An unknown property reads as an invalid QVariant, so a misspelt key fails here instead
        // of passing unnoticed.
        QCOMPARE(component->property(property.toLatin1()), value);
    }
    auto* control = qobject_cast<QWidget*>(component);
    // Timers are not widgets and have no geometry, font or cursor to check.
    if (!control)
        return;

    if (sizing == QLatin1String("exact")) {
        QCOMPARE(control->geometry(), box);
    } else if (sizing == QLatin1String("caption")) {
        QCOMPARE(control->pos(), box.topLeft());
        // The size follows the font that is drawn, so it is held against the control's own size
        // hint and not against the stored box.
        QCOMPARE(control->size(), control->sizeHint());
    } else {
        QCOMPARE(control->x(), box.x());
        // Compares the vertical centres, doubled to stay in whole numbers. A stored y of 136 and
        // height of 17 give 289; grown to 21 high, the button must sit at 134, as 268 + 21 is 289
        // too. An odd growth in height cannot satisfy this.
        QCOMPARE(2 * control->y() + control->height(), 2 * box.y() + box.height());
        QVERIFY(control->width() >= box.width() && control->height() >= box.height());
    }
    if (auto* image = qobject_cast<TImage*>(control)) {
        // PictureRect is relative to the control, so the control's position is added to reach the
        // form's coordinates used in the row.
        QCOMPARE(image->PictureRect().topLeft() + image->pos(), atStart.value("pictureAt").toPoint());
        QCOMPARE(image->PictureRect().size(), atStart.value("pictureSize").toSize());
    }
    if (auto* panel = qobject_cast<TShape*>(control)) {
        QCOMPARE(panel->Rounded(), shape == QLatin1String("rounded"));
        // Shapes are filled with a brush; other controls with a colour in their row answer through
        // their "Color" property below.
        QCOMPARE(panel->BrushColor(), fill);
    } else if (fill.isValid()) {
        QCOMPARE(control->property("Color").value<QColor>(), fill);
    }
    if (!font.isEmpty()) {
        const QStringList parts = font.split(QLatin1Char('|'));
        // The face drawn is the one the layout's face draws in (here, where it is not installed,
        // the payload standing for it), however the control names it.
        QFont named(parts[0]);
        // Size and weight are copied from the control, so the two fonts differ in the requested
        // family alone and any difference in what they resolve to comes from that.
        named.setPixelSize(control->font().pixelSize());
        named.setBold(control->font().bold());
        // QFontInfo reports the font actually found and not the one asked for, so a substitute
        // passes when both names lead to it. The style name below also tells apart faces within
        // one family.
        QCOMPARE(QFontInfo(control->font()).family(), QFontInfo(named).family());
        QCOMPARE(QFontInfo(control->font()).styleName(), QFontInfo(named).styleName());
        // Negated to match the table's sign: a pixel size of 15 is compared as -15.
        QCOMPARE(-control->font().pixelSize(), parts[1].toInt());
        QCOMPARE(control->font().bold(), parts[2].contains(QLatin1String("bold")));
        QCOMPARE(control->font().underline(), parts[2].contains(QLatin1String("underlined")));
    }
    if (!textColour.isEmpty()) {
        // Any text other than "green" or "black" means the form's window text colour, which comes
        // from the palette and so has no fixed value here.
        const QColor expected = textColour == QLatin1String("green") ? kGreen
            : textColour == QLatin1String("black")                   ? kBlack
                                                                     : form.palette().color(QPalette::WindowText);
        // foregroundRole names the palette entry the control paints its text with, so one check
        // serves labels and buttons alike.
        QCOMPARE(control->palette().color(control->foregroundRole()), expected);
    }
    QCOMPARE(Caption(control), caption);
    QCOMPARE(control->toolTip(), hint);
    QCOMPARE(control->cursor().shape(), cursor);
    // isHidden tells whether the control itself was hidden. isVisible would be false for each of
    // them, as the window around them is not shown.
    QCOMPARE(!control->isHidden(), shown);
    // Describes the policy and not whether Tab can get there now: lbEmail is hidden at start and
    // still has true in its row.
    QCOMPARE(bool(control->focusPolicy() & Qt::TabFocus), tabStop);
}

void TestWindowLayout::tabOrderFollowsTheLayout()
{
    TestWindow window;
    QStringList ordered;
    QStringList stops;
    // The focus chain is a ring through the window's widgets, so the walk ends on coming back to
    // the form. Hidden widgets are in it too, which is why lbEmail appears here although Tab
    // passes over it at start.
    for (QWidget* at = window.form.nextInFocusChain(); at != &window.form; at = at->nextInFocusChain()) {
        // The progress bar takes no focus but has a place in the table's tab order, so it is let
        // through; other widgets without focus are left out.
        if (at->focusPolicy() == Qt::NoFocus && at->objectName() != QLatin1String("ProgressBar1"))
            continue;
        // Widgets without a name, such as the line edit inside an editable combo box, are not
        // components of the table and are left out of both lists.
        if (!at->objectName().isEmpty())
            ordered << at->objectName();
        if (at->focusPolicy() & Qt::TabFocus && !at->objectName().isEmpty())
            stops << at->objectName();
    }
    // The table's tab orders 0 and 2 to 7, then Install and Remove, then the website; the address
    // (shown with the about panel alone) where the layout put it.
    QCOMPARE(ordered,
             QStringList({"lbEmail", "ProgressBar1", "ComboBox1", "RadioButton1", "RadioButton2", "RadioButton3",
                          "RadioButton4", "RadioButton5", "SpeedButton1", "SpeedButton2", "Label1"}));
    // Four of the choices drop out here against the list above: they can take the focus, but Tab
    // stops at the checked one alone.
    QCOMPARE(stops, QStringList({"lbEmail", "ComboBox1", "RadioButton5", "SpeedButton1", "SpeedButton2", "Label1"}));
}

// Supplies main with a QApplication, which widgets need before they can be built. The .moc below
// is included because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestWindowLayout)
#include "tst_layout.moc"
