// The window as the user finds it and handles it: start-up state, the date in the footer, the
// title strip, the about panel and the two links.

#include "../window_fixture.h"

#include "app/build_config.h"

namespace {

// Persian weekday and month names join with the zero-width non-joiner where the names have one.
const QString kSunday30Esfand1383 =
    QStringLiteral(u"\u064A\u0643\u200C\u0634\u0646\u0628\u0647,30 \u0627\u0633\u0641\u0646\u062F,1383");
const QString kThursday1Mehr1389 =
    QStringLiteral(u"\u067E\u0646\u062C\u200C\u0634\u0646\u0628\u0647,1 \u0645\u0647\u0631,1389");
const QString kTuesday29Esfand1390 =
    QStringLiteral(u"\u0633\u0647\u200C\u0634\u0646\u0628\u0647,29 \u0627\u0633\u0641\u0646\u062F,1390");
const QString kSaturday29Esfand1383 =
    QStringLiteral(u"\u0634\u0646\u0628\u0647,29 \u0627\u0633\u0641\u0646\u062F,1383");
const QString kFriday15Mehr1457 = QStringLiteral(u"\u062C\u0645\u0639\u0647,15 \u0645\u0647\u0631,1457");

// Noon as the default keeps a reading far from midnight, where the two halves of the caption can
// come from different days.
QDateTime At(int year, int month, int day, QTime time = QTime(12, 0))
{
    return {QDate(year, month, day), time};
}

}  // namespace

class TestWindowBehaviour : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row.
    void init() { FailOnWarnings(); }

    void startsIdleWithTheDefaultFont()
    {
        TestWindow window;
        TForm1& form = window.form;
        window.form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        QCOMPARE(form.ProgressBar1->value(), 0);
        QVERIFY(!form.ProgressBar1->isHidden());
        // FontNumber is not reached through the form, so it is state outside the window object. It
        // has to agree with the checked radio button, here 5 with RadioButton5.
        QCOMPARE(FontNumber, 5);
        QVERIFY(form.RadioButton5->isChecked());
        for (QWidget* hidden : std::initializer_list<QWidget*> {form.Help, form.help2, form.lbEmail, form.Label7,
                                                                form.Label2, form.Label4, form.Animate1})
            QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
        QVERIFY(!form.Animate1->Active());
        QVERIFY(window.Idle());
        // No clock reading is set here, so this relies on the fixture's clock starting on 20 March
        // 2005.
        QCOMPARE(form.Label6->Caption(), kSunday30Esfand1383);
        QCOMPARE(form.size(), QSize(473, 259));
        QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
    }

    // The window is never shown here: the stacking order has to be right as soon as the form is
    // built.
    void windowedControlsLieAboveThePaintedOnes()
    {
        TestWindow window;
        const QObjectList children = window.form.children();
        const auto at = [&](const QWidget* control) { return children.indexOf(control); };
        // Later children are drawn above earlier ones.
        QVERIFY(at(window.form.ProgressBar1) > at(window.form.Shape9));
        QVERIFY(at(window.form.ComboBox1) > at(window.form.Label7));
        QVERIFY(at(window.form.RadioButton5) > at(window.form.Shape2));
    }

    void seeThroughGroundHoldsAcrossHidingAndShowing()
    {
        TestWindow window;
        TForm1& form = window.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The region at rest is the yardstick for both rounds below. A second round catches a mask
        // that survives one hide and show but not the next.
        const QRegion atRest = form.mask();
        // The gap between the left and the right panel, and one under the title strip.
        QVERIFY(!atRest.contains(QPoint(127, 120)) && !atRest.contains(QPoint(300, 35)));
        // Without these two covered points an empty region would pass the check above.
        QVERIFY(atRest.contains(QPoint(300, 20)) && atRest.contains(QPoint(60, 120)));
        for (int round = 0; round < 2; ++round) {
            form.hide();
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QCOMPARE(form.mask(), atRest);
        }
    }

    void maskLetsThroughExactlyTheGround()
    {
        TestWindow window;
        TForm1& form = window.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The controls drawn one by one, in their order, on the key colour: what none of them
        // covers is ground, and only that may be see-through, to the pixel.
        QImage drawn(form.size(), QImage::Format_RGB32);
        // The fill must equal the form's ground colour exactly, because the comparison below takes
        // any pixel still of this colour as uncovered.
        drawn.fill(qRgb(128, 0, 0));
        for (QObject* child : form.children()) {
            auto* control = qobject_cast<QWidget*>(child);
            // DrawWindowBackground is left out, so pixels a control does not paint itself keep the
            // key colour instead of being filled with its background. The cast skips children that
            // are not widgets.
            if (control && !control->isHidden())
                control->render(&drawn, control->pos(), {}, QWidget::DrawChildren);
        }
        const QRegion shown = form.mask();
        int wrong = 0;
        // Both kinds of error count: ground that the mask shows, and a painted pixel that it cuts
        // away. All 473 x 259 = 122507 pixels are compared before the total is judged.
        for (int y = 0; y < form.height(); ++y)
            for (int x = 0; x < form.width(); ++x)
                wrong += shown.contains(QPoint(x, y)) != (drawn.pixel(x, y) != qRgb(128, 0, 0));
        QCOMPARE(wrong, 0);
    }

    void groundNeverShowsThroughTheMask_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("100 %") << 1.0;
        // The fractional scale is where rounding matters: a window 473 wide becomes 709.5, rounded
        // to 710 screen pixels.
        QTest::newRow("150 %") << 1.5;
        QTest::newRow("200 %") << 2.0;
    }
    void groundNeverShowsThroughTheMask()
    {
        QFETCH(qreal, scale);
        TestWindow window;
        TForm1& form = window.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // What a screen at this scale shows: the window drawn in screen pixels, through its mask
        // turned into screen pixels the way Qt does it.
        QImage screen(qRound(form.width() * scale), qRound(form.height() * scale), QImage::Format_RGB32);
        // With the ratio set before rendering, the form still draws in its own coordinates and the
        // painter scales them up to screen pixels.
        screen.setDevicePixelRatio(scale);
        // IgnoreMask keeps the ground in the picture, so a mask that reaches too far on the screen
        // meets maroon pixels instead of clipped ones.
        form.render(&screen, {}, {}, QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
        QRegion shown;
        // Corner and size are rounded separately, so a part can grow past its true edge. At 150 %
        // a part at x = 0 of width 1 becomes 2 pixels wide although it covers only 1.5, and the
        // second pixel also belongs to the neighbour. Adding to a region counts overlapping parts
        // once.
        for (const QRect& part : form.mask())
            shown += QRect((QPointF(part.topLeft()) * scale).toPoint(), (QSizeF(part.size()) * scale).toSize());
        int maroon = 0;
        // QRect's bottom() and right() are the last pixels inside the rectangle, hence <= in both
        // loops.
        for (const QRect& part : shown)
            for (int y = part.top(); y <= part.bottom(); ++y)
                for (int x = part.left(); x <= part.right(); ++x)
                    maroon += screen.pixel(x, y) == qRgb(128, 0, 0);
        QCOMPARE(maroon, 0);
    }

    void dateCaption_data()
    {
        QTest::addColumn<QList<QDateTime>>("readings");
        QTest::addColumn<QString>("caption");
        QTest::newRow("day 30 of the twelfth month") << QList<QDateTime> {At(2005, 3, 20)} << kSunday30Esfand1383;
        QTest::newRow("one-digit day") << QList<QDateTime> {At(2010, 9, 23)} << kThursday1Mehr1389;
        QTest::newRow("weekday from the clock, not the date")
            << QList<QDateTime> {At(2012, 3, 20)} << kTuesday29Esfand1390;
        // The clock is read once: a second reading just past midnight must not lend its weekday.
        QTest::newRow("read just before midnight")
            << QList<QDateTime> {At(2005, 3, 19, QTime(23, 59, 59, 999)), At(2005, 3, 20, QTime(0, 0))}
            << kSaturday29Esfand1383;
        QTest::newRow("past the 16-bit day number") << QList<QDateTime> {At(2078, 10, 7)} << kFriday15Mehr1457;
    }
    void dateCaption()
    {
        QFETCH(QList<QDateTime>, readings);
        QFETCH(QString, caption);
        TestWindow window;
        window.clock.times = readings;
        window.clock.calls = 0;
        window.form.FormActivate();
        QCOMPARE(window.form.Label6->Caption(), caption);
        QCOMPARE(window.clock.calls, 1);
    }

    // A window left open across midnight shows the new day once the user comes back to it from
    // another window (here one of the test's own, which takes the focus as another program's would).
    void dateIsReadAgainWhenTheWindowIsActivatedAgain()
    {
        TestWindow window;
        window.form.show();
        QVERIFY(QTest::qWaitForWindowActive(&window.form));
        QCOMPARE(window.form.Label6->Caption(), kSunday30Esfand1383);

        QWidget other;
        other.resize(100, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!window.form.isActiveWindow());
        window.clock.times = {At(2010, 9, 23)};
        window.clock.calls = 0;
        QCOMPARE(window.form.Label6->Caption(), kSunday30Esfand1383);

        window.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window.form));
        QCOMPARE(window.form.Label6->Caption(), kThursday1Mehr1389);
    }

    void titleStripDragsTheWindow_data()
    {
        QTest::addColumn<QString>("grip");
        QTest::addColumn<Qt::MouseButton>("button");
        // The grips are looked up by object name, so these strings must match the names the form
        // gives its controls.
        QTest::newRow("strip") << "Shape1" << Qt::LeftButton;
        QTest::newRow("title text") << "Label5" << Qt::LeftButton;
        QTest::newRow("right button") << "Shape1" << Qt::RightButton;
    }
    void titleStripDragsTheWindow()
    {
        QFETCH(QString, grip);
        QFETCH(Qt::MouseButton, button);
        TestWindow window;
        window.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window.form));
        auto* control = window.form.findChild<QWidget*>(grip);
        const QPoint start = window.form.pos();
        const QPoint grab(60, 10);
        // Taken before the press, because mapToGlobal follows the window once it moves.
        const QPoint globalGrab = control->mapToGlobal(grab);

        QTest::mousePress(control, button, {}, grab);
        QVERIFY(window.form.IsDragging());
        QTest::mouseMove(control, grab + QPoint(-300, 45));
        QCOMPARE(window.form.pos(), start + QPoint(-300, 45));
        // The point that was grabbed stays under the pointer, even off the screen's edge.
        QCOMPARE(control->mapToGlobal(grab), globalGrab + QPoint(-300, 45));
        // The window has moved along with the pointer, so the pointer is back at the same local
        // point, (60, 10).
        QTest::mouseRelease(control, button, {}, grab);
        QVERIFY(!window.form.IsDragging());
    }

    void aboutPanel_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<bool>("open");
        QTest::newRow("open") << QStringList {"ImageButton2"} << true;
        QTest::newRow("open, close") << QStringList {"ImageButton2", "ImageButton2"} << false;
        QTest::newRow("open, click the first picture") << QStringList {"ImageButton2", "Help"} << false;
        QTest::newRow("open, click the second picture") << QStringList {"ImageButton2", "help2"} << false;
    }
    void aboutPanel()
    {
        QFETCH(QStringList, clicks);
        QFETCH(bool, open);
        TestWindow window;
        TForm1& form = window.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (const QString& name : clicks) {
            auto* target = form.findChild<QWidget*>(name);
            // The pictures are clicked in the middle of what they draw, which need not be the
            // middle of the control. The cast holds because the rows name only Help and help2
            // besides the button.
            const QPoint middle =
                name == "ImageButton2" ? target->rect().center() : static_cast<TImage*>(target)->PictureRect().center();
            QTest::mouseClick(target, Qt::LeftButton, {}, middle);
        }
        // isVisible() is true only if the parent window is shown too, which is why the form is
        // shown first.
        for (QWidget* shown : std::initializer_list<QWidget*> {form.Help, form.help2, form.lbEmail, form.Label7})
            QCOMPARE(shown->isVisible(), open);
        for (QWidget* covered : std::initializer_list<QWidget*> {form.ComboBox1, form.Label3, form.ProgressBar1})
            QCOMPARE(covered->isVisible(), !open);
        QCOMPARE(form.SpeedButton1->isEnabled(), !open);
        QCOMPARE(form.SpeedButton2->isEnabled(), !open);
    }

    void aboutPanelDuringTheProgressRun()
    {
        TestWindow window;
        TForm1& form = window.form;
        window.PickCard();
        form.SpeedButton1Click();
        window.Settle();
        // Guards the rest of the test: without a running timer it would only repeat the idle case.
        QVERIFY(form.Timer1->isActive());

        form.ImageButton2Click();
        // The form is never shown in this test, so isVisible() would be false for every control.
        // isHidden() reports the control's own state.
        QVERIFY(form.ProgressBar1->isHidden());
        QVERIFY(!form.Label2->isHidden() && !form.Animate1->isHidden());
        form.ImageButton2Click();
        // Closing the panel hands the buttons back at once, while the bar still runs.
        QVERIFY(form.SpeedButton1->isEnabled() && form.SpeedButton2->isEnabled());
        QVERIFY(form.Timer1->isActive());

        // The completion gives them back again, also while the panel is open.
        form.ImageButton2Click();
        // The end of the run is played by hand: with the timer stopped and the bar at 100, one
        // tick of Timer1 and then one of Timer2 complete it without waiting. Opening the panel had
        // disabled both buttons, so finding them enabled shows that the completion did it.
        form.Timer1->stop();
        form.ProgressBar1->setValue(100);
        form.Timer1Timer();
        form.Timer2Timer();
        QVERIFY(!form.Help->isHidden());
        QVERIFY(form.SpeedButton1->isEnabled() && form.SpeedButton2->isEnabled());
    }

    void mailLinkOpensAMessageToTheMaker()
    {
        TestWindow window;
        TForm1& form = window.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.ImageButton2Click();

        QTest::mousePress(form.lbEmail, Qt::RightButton);
        QCOMPARE(form.lbEmail->FontColor(), QColor(254, 120, 82));
        QTest::mouseRelease(form.lbEmail, Qt::RightButton);
        QCOMPARE(form.lbEmail->FontColor(), QColor(74, 136, 74));
        QVERIFY(window.shell.opened.isEmpty());

        QTest::mouseClick(form.lbEmail, Qt::LeftButton);
        QCOMPARE(window.shell.opened.size(), 1);
        QCOMPARE(window.shell.opened[0].toString(),
                 QStringLiteral("mailto:") + form.lbEmail->Caption() + QStringLiteral("?subject=farsi navak"));
        // What the mail program is handed: the space of the subject as %20, which every mail program
        // reads as a space (a "+" would stay a plus in a mailto: link).
        QCOMPARE(window.shell.opened[0].toEncoded(),
                 "mailto:" + form.lbEmail->Caption().toLatin1() + "?subject=farsi%20navak");
        QVERIFY(form.lbEmail->Caption().endsWith(QStringLiteral("example.org")));
    }

    void websiteLinkOpensTheMakersSite()
    {
        TestWindow window;
        // A changed caption shows that the address comes from the build setting and not from the
        // label, unlike the mail link.
        window.form.Label1->setCaption(QStringLiteral("something else"));
        QTest::mouseClick(window.form.Label1, Qt::LeftButton);
        QCOMPARE(window.shell.opened, QList<QUrl> {QUrl(QStringLiteral("http://" NAVAK_WEBSITE_HOST))});
    }

    void closeEndsTheProgramEvenDuringTheProgressRun()
    {
        TestWindow window;
        window.PickCard();
        window.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window.form));
        window.form.SpeedButton1Click();
        window.Settle();
        QTest::mouseClick(window.form.ImageButton1, Qt::LeftButton, {}, QPoint(10, 10));
        // The one window closed: with it the program's event loop ends.
        QVERIFY(!window.form.isVisible());
        QVERIFY(qApp->quitOnLastWindowClosed());
    }

    // Look-alike roots (/media/user/3A1F-09C2/) are told apart by the tooltip of each list item.
    void dropDownDescribesEachDrive()
    {
        TestWindow window;
        window.drives.drives = {{"/media/a/", 1, "PHONE\n7.9 GB"}, {"/media/b/", 2}};
        window.form.ComboBox1DropDown();
        QCOMPARE(window.form.ComboBox1->itemData(0, Qt::ToolTipRole).toString(), QStringLiteral("PHONE\n7.9 GB"));
        // A drive without a description gets no tooltip entry at all, rather than an empty one.
        QVERIFY(!window.form.ComboBox1->itemData(1, Qt::ToolTipRole).isValid());
    }

    // A card's label and mount point are whatever its last writer made them: control characters
    // are written out visibly, and a name that holds more than plain ASCII is set in a direction of
    // its own (U+2068 ... U+2069), so that nothing can turn it round or hide part of it. A plain
    // root stays as it is, so that typing it still picks its item.
    void namesDrawnAsTheyAre_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("plain") << "/media/user/PHONE/"
                               << "PHONE\n7.9 GB"
                               << "/media/user/PHONE/"
                               << "PHONE\n7.9 GB";
        QTest::newRow("control characters")
            << QStringLiteral("/media/user/A\u0001B\u001b[2J/") << QStringLiteral("A\u0001B\u001b[2J\n7.9 GB")
            << QStringLiteral("/media/user/A\\x01B\\x1B[2J/") << QStringLiteral("A\\x01B\\x1B[2J\n7.9 GB");
        QTest::newRow("a line break and a delete") << QStringLiteral("/media/user/a\nb\u007f/") << QString()
                                                   << QStringLiteral("/media/user/a\\x0Ab\\x7F/") << QString();
        QTest::newRow("a right-to-left override")
            << QStringLiteral("/media/user/\u202egpj.exe/") << QStringLiteral("\u202egpj.exe")
            << QStringLiteral("/media/user/\\u202Egpj.exe/") << QStringLiteral("\\u202Egpj.exe");
        QTest::newRow("an isolate closed early")
            << QStringLiteral("/media/user/\u0645\u2069x/") << QString()
            << QStringLiteral("\u2068/media/user/\u0645\\u2069x/\u2069") << QString();
        QTest::newRow("Persian") << QStringLiteral("/media/user/\u06a9\u0627\u0631\u062a/")
                                 << QStringLiteral("\u06a9\u0627\u0631\u062a\nGeneric SD/MMC")
                                 << QStringLiteral("\u2068/media/user/\u06a9\u0627\u0631\u062a/\u2069")
                                 << QStringLiteral("\u2068\u06a9\u0627\u0631\u062a\u2069\nGeneric SD/MMC");
        QTest::newRow("C1 control") << QStringLiteral("/media/\u0085/") << QString() << QStringLiteral("/media/\\x85/")
                                    << QString();
    }
    void namesDrawnAsTheyAre()
    {
        QFETCH(QString, root);
        QFETCH(QString, description);
        QFETCH(QString, item);
        QFETCH(QString, tooltip);
        TestWindow window;
        window.drives.drives = {{root, 1, description}};
        window.form.ComboBox1DropDown();
        QCOMPARE(window.form.ComboBox1->itemText(0), item);
        QCOMPARE(window.form.ComboBox1->itemData(0, Qt::ToolTipRole).toString(), tooltip);
        window.form.ComboBox1->setCurrentIndex(0);
        QCOMPARE(window.form.ComboBox1->currentText(), item);
    }

    // What is drawn is not what is written to: a card whose folder's name needs escaping is still
    // the card the install writes, and only it.
    void escapedCardIsTheCardWritten()
    {
#ifdef Q_OS_WIN
        // Windows names no file with a control character; an override and Persian it takes.
        QTemporaryDir card(QDir::tempPath() + QStringLiteral("/card-\u202e\u06a9-XXXXXX"));
#else
        QTemporaryDir card(QDir::tempPath() + QStringLiteral("/card-\u0001\u001b\u202e\u06a9-XXXXXX"));
#endif
        QVERIFY(card.isValid());
        TestWindow window;
        window.drives.drives = {navak::FakeDriveList::FolderAsDrive(window.card.path()),
                                navak::FakeDriveList::FolderAsDrive(card.path())};
        window.form.ComboBox1DropDown();
        const int index = window.form.ComboBox1->findData(window.drives.drives.at(1).root);
        QVERIFY(index >= 0);
        QVERIFY(window.form.ComboBox1->itemText(index) != window.drives.drives.at(1).root);
        window.form.ComboBox1->setCurrentIndex(index);
        window.form.SpeedButton1Click();
        window.Settle();
        QCOMPARE(window.dialogs.shown, QList<navak::FakeDialogs::Shown>());
        QVERIFY(QFileInfo(card.filePath(QStringLiteral("resource/fonts"))).isDir());
        QVERIFY(!QFileInfo::exists(window.ResourceDir()));
    }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestWindowBehaviour)
#include "tst_window.moc"
