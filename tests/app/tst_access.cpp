// The window without a mouse, and as assistive technology sees it: the tab stops and keys, the
// title buttons' names and press actions, the names of the drive list and the font choices, the
// window's own name, and Qt's Persian texts leaving the layout as it is.

#include "../window_fixture.h"

#include "app/build_config.h"
#include "installer/payload.h"
#include "platform/qt_dialogs.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFile>
#include <QScopeGuard>

namespace {

const QString kExit = QStringLiteral(u"\u062E\u0631\u0648\u062C");  // exit
const QString kAbout = QStringLiteral(u"\u062F\u0631\u0628\u0627\u0631\u0647");  // about
const QString kDrivePrompt =
    QStringLiteral(u"\u0645\u0633\u064A\u0631 \u062F\u0631\u0627\u064A\u0648 \u0631\u0645 \u06AF\u0648\u0634\u064A "
                   u"\u0631\u0627 \u0648\u0627\u0631\u062F \u06A9\u0646\u064A\u062F");
// The start shared by the accessible names of all five font choices; controlsAreNamed expects the
// face in brackets at the end.
const QString kChoice = QStringLiteral(u"\u0641\u0648\u0646\u062A \u0641\u0627\u0631\u0633\u064A");  // Persian font
// Qt's own Persian word for minimise (qtbase_fa).
const QString kMinimiseInPersian = QStringLiteral(u"\u06A9\u0648\u0686\u06A9 \u06A9\u0631\u062F\u0646");

// findChild searches below the form and never returns the form itself, hence the separate test of
// its own name. An unknown name gives null, so callers must pass names the form really has.
QWidget* Named(TForm1& Form, const QString& Name)
{
    return Name == Form.objectName() ? &Form : Form.findChild<QWidget*>(Name);
}

// The window shown and active, the focus where the program puts it at start.
void ShowActive(TestWindow& Window)
{
    // Showing alone is not enough: QApplication::focusWidget() is null while none of the program's
    // windows is active, and the tests send their keys to that widget.
    Window.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&Window.form));
}

}  // namespace

// Each function ending in _data fills the table for the test of the same name, and Qt Test runs
// that test once per row. The column names there must match the QFETCH names, types included.
class TestWindowAccess : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test, so the fonts are registered before any window is built;
    // init() below runs again before every row.
    void initTestCase() { navak::RegisterPayloadFonts(); }
    void init() { FailOnWarnings(); }

    void tabVisitsTheTabStops_data()
    {
        QTest::addColumn<QString>("chosen");  // a font choice clicked first, or none
        QTest::addColumn<QStringList>("visits");
        // The visits are one full round of five Tabs from ComboBox1, so the last entry is the
        // starting point again.
        QTest::newRow("at start") << QString()
                                  << QStringList {"RadioButton5", "SpeedButton1", "SpeedButton2", "Label1",
                                                  "ComboBox1"};
        // Only one button of the group is a tab stop, the checked one. Choosing another therefore
        // changes the first visit and leaves the other four as they were.
        QTest::newRow("after choosing the bottom font")
            << "RadioButton3" << QStringList {"RadioButton3", "SpeedButton1", "SpeedButton2", "Label1", "ComboBox1"};
    }
    void tabVisitsTheTabStops()
    {
        QFETCH(QString, chosen);
        QFETCH(QStringList, visits);
        TestWindow window;
        ShowActive(window);
        QCOMPARE(QApplication::focusWidget(), window.form.ComboBox1);
        if (!chosen.isEmpty()) {
            // The click goes near the top left corner, as a radio button need not react to a click
            // at its centre when the caption is short.
            QTest::mouseClick(Named(window.form, chosen), Qt::LeftButton, {}, QPoint(8, 8));
            // Both rows must count their Tabs from the same place, whatever the click did to the
            // focus.
            window.form.ComboBox1->setFocus();
        }
        QStringList visited;
        for (int tab = 0; tab < visits.size(); ++tab) {
            // The focus widget is asked for anew each time, so every Tab starts from where the
            // last one landed.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, visits);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        // After the round the focus is on ComboBox1, visits[4]; one step back must reach
        // visits[3], which is Label1.
        QCOMPARE(QApplication::focusWidget()->objectName(), visits[visits.size() - 2]);
    }

    void arrowsMoveTheFontChoice()
    {
        TestWindow window;
        ShowActive(window);
        // One Tab from ComboBox1 enters the group at its checked button, RadioButton5, the topmost
        // on screen.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // On screen, from the top: choices 5, 1, 2, 4, 3.
        const QList<std::pair<Qt::Key, int>> moves = {
            {Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Down, 4}, {Qt::Key_Down, 3}, {Qt::Key_Up, 4}};
        // The arrows must follow the order on screen, not the numbers in the names: from 5, four
        // Downs give 1, 2, 4, 3, and the Up goes back to 4. Focus, check mark and FontNumber have
        // to move together at each step.
        for (auto [key, font] : moves) {
            QTest::keyClick(QApplication::focusWidget(), key);
            const auto* choice = window.form.findChild<QRadioButton*>(QStringLiteral("RadioButton%1").arg(font));
            QCOMPARE(QApplication::focusWidget(), choice);
            QVERIFY(choice->isChecked());
            QCOMPARE(FontNumber, font);
        }
        // The choice in force is the group's tab stop now.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        // Leaving the group and coming back shows that the tab stop moved with the choice: 4 was
        // the last one reached, where a fixed stop would give 5.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window.form.RadioButton4);
    }

    void installAndRemoveAnswerTheirKeys_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("Install, Space") << "SpeedButton1" << Qt::Key_Space;
        QTest::newRow("Install, Return") << "SpeedButton1" << Qt::Key_Return;
        QTest::newRow("Install, Enter on the keypad") << "SpeedButton1" << Qt::Key_Enter;
        QTest::newRow("Remove, Space") << "SpeedButton2" << Qt::Key_Space;
        QTest::newRow("Remove, Return") << "SpeedButton2" << Qt::Key_Return;
    }
    void installAndRemoveAnswerTheirKeys()
    {
        QFETCH(QString, button);
        QFETCH(Qt::Key, key);
        TestWindow window;
        ShowActive(window);
        auto* target = window.form.findChild<QAbstractButton*>(button);
        QSignalSpy clicks(target, &QAbstractButton::clicked);
        // Walks there by Tab instead of calling setFocus(), so the button is reached as a keyboard
        // user reaches it: two Tabs from ComboBox1 for Install, three for Remove. The loop ends
        // only at the target, so a row must name a real tab stop.
        while (QApplication::focusWidget() != target)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(target, key);
        // keyClick sends a press and a release; together they must count as one click, not two.
        QCOMPARE(clicks.count(), 1);
        // With nothing picked, both say so in a box.
        QCOMPARE(window.dialogs.shown.size(), 1);
    }

    // The website and the e-mail address open from the keyboard and from a screen reader as with
    // a click; the address only while the about panel shows it.
    void linksOpenWithoutAMouse_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("opens");
        QTest::newRow("website") << "Label1" << QStringLiteral("http://" NAVAK_WEBSITE_HOST);
        QTest::newRow("e-mail") << "lbEmail" << QStringLiteral("mailto:" NAVAK_CONTACT_EMAIL "?subject=farsi navak");
    }
    void linksOpenWithoutAMouse()
    {
        QFETCH(QString, link);
        QFETCH(QString, opens);
        TestWindow window;
        ShowActive(window);
        // The address belongs to the about panel, which is closed at start, and a hidden widget
        // cannot take the focus.
        if (link == QLatin1String("lbEmail"))
            QTest::keyClick(&window.form, Qt::Key_F1);
        QWidget* target = Named(window.form, link);
        // The limit of eight makes a link that is no tab stop fail at the comparison below instead
        // of looping for ever. The website needs four Tabs from ComboBox1.
        for (int tab = 0; tab < 8 && QApplication::focusWidget() != target; ++tab)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key_Return);
        QCOMPARE(window.shell.opened, QList<QUrl> {QUrl(opens)});

        QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(target);
        QCOMPARE(seen->role(), QAccessible::Link);
        QVERIFY(seen->state().focusable);
        QCOMPARE(seen->actionInterface()->actionNames(), QStringList {QAccessibleActionInterface::pressAction()});
        seen->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The action may take effect only once the event loop runs, so the count is polled. It is
        // two because the address opened by Return is still in the list.
        QTRY_COMPARE(window.shell.opened.size(), 2);
        QCOMPARE(window.shell.opened.last(), QUrl(opens));
    }

    // The wait and completion texts are notifications, which a screen reader speaks as they
    // appear (Qt tells it of each label shown), and they read as their captions; the bar is named.
    void progressIsHeard()
    {
        TestWindow window;
        ShowActive(window);
        QCOMPARE(QAccessible::queryAccessibleInterface(window.form.ProgressBar1)->text(QAccessible::Name),
                 QStringLiteral(u"\u067E\u064A\u0634\u0631\u0641\u062A"));
        // With a card picked, Install starts the run; without one it would only show a box and the
        // texts would not appear.
        window.PickCard();
        QTest::mouseClick(window.form.SpeedButton1, Qt::LeftButton);
        // The completion text comes at the end of the run, so this waits for the form's own timers
        // to get there.
        QTRY_VERIFY(window.form.Label4->isVisible());
        for (TLabel* text : {window.form.Label2, window.form.Label4}) {
            QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(text);
            QCOMPARE(seen->role(), QAccessible::Notification);
            QCOMPARE(seen->text(QAccessible::Name), text->Caption());
        }
    }

    void aClickOnInstallLeavesTheFocusAlone()
    {
        TestWindow window;
        ShowActive(window);
        QTest::mouseClick(window.form.SpeedButton1, Qt::LeftButton);
        // Proves that the click arrived; otherwise an unmoved focus would mean nothing.
        QCOMPARE(window.dialogs.shown.size(), 1);
        QCOMPARE(QApplication::focusWidget(), window.form.ComboBox1);
    }

    void keysDoTheTitleButtonsWork_data()
    {
        QTest::addColumn<QKeyCombination>("keys");
        QTest::addColumn<int>("presses");
        QTest::addColumn<bool>("open");  // the window, after
        QTest::addColumn<bool>("about");  // the about panel, after
        QTest::newRow("Alt+F4") << QKeyCombination(Qt::AltModifier, Qt::Key_F4) << 1 << false << false;
        QTest::newRow("Ctrl+Q") << QKeyCombination(Qt::ControlModifier, Qt::Key_Q) << 1 << false << false;
        QTest::newRow("F1") << QKeyCombination(Qt::Key_F1) << 1 << true << true;
        // F1 works as a switch: the second press closes the panel that the first one opened.
        QTest::newRow("F1 twice") << QKeyCombination(Qt::Key_F1) << 2 << true << false;
    }
    void keysDoTheTitleButtonsWork()
    {
        QFETCH(QKeyCombination, keys);
        QFETCH(int, presses);
        QFETCH(bool, open);
        QFETCH(bool, about);
        TestWindow window;
        ShowActive(window);
        // Opening the about panel hides ComboBox1, which had the focus, so the second press must
        // go to whichever widget holds it by then.
        for (int press = 0; press < presses; ++press)
            QTest::keyClick(QApplication::focusWidget(), keys.key(), keys.keyboardModifiers());
        QCOMPARE(window.form.isVisible(), open);
        QCOMPARE(window.form.Help->isVisible(), about);
        // Install and Remove are greyed while the about panel covers them.
        if (open) {
            QCOMPARE(window.form.SpeedButton1->isEnabled(), !about);
            QCOMPARE(window.form.SpeedButton2->isEnabled(), !about);
        }
    }

    void titleButtonsArePushButtonsWithAPressAction_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");  // empty: any name of its own
        QTest::addColumn<QString>("pressed");  // what a press does
        // The last column is matched as text at the end of the test: "closes" and "minimises" have
        // their own branches, and any other wording is checked as opening the about panel.
        QTest::newRow("close") << "ImageButton1" << kExit << "closes";
        QTest::newRow("about") << "ImageButton2" << kAbout << "opens the about panel";
        QTest::newRow("minimise") << "ImageButton3" << QString() << "minimises";
    }
    void titleButtonsArePushButtonsWithAPressAction()
    {
        QFETCH(QString, button);
        QFETCH(QString, name);
        QFETCH(QString, pressed);
        TestWindow window;
        ShowActive(window);
        QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(Named(window.form, button));
        QVERIFY(seen);
        QCOMPARE(seen->role(), QAccessible::Button);
        // The title buttons stay out of the tab order, in keeping with the round in
        // tabVisitsTheTabStops, yet assistive technology can still press them.
        QVERIFY(!seen->state().focusable);
        if (name.isEmpty()) {
            // The minimise button's name follows Qt's translation and so varies with the language.
            // The row leaves it open, and the test asks only that there is one and that it differs
            // from the other two.
            QVERIFY(!seen->text(QAccessible::Name).isEmpty());
            QVERIFY(seen->text(QAccessible::Name) != kExit && seen->text(QAccessible::Name) != kAbout);
        } else {
            QCOMPARE(seen->text(QAccessible::Name), name);
        }
        QAccessibleActionInterface* actions = seen->actionInterface();
        QVERIFY(actions);
        QCOMPARE(actions->actionNames(), QStringList {QAccessibleActionInterface::pressAction()});
        actions->doAction(QAccessibleActionInterface::pressAction());
        // Each outcome is polled, since the press may be carried out after doAction() has
        // returned.
        if (pressed == QLatin1String("closes"))
            QTRY_VERIFY(!window.form.isVisible());
        else if (pressed == QLatin1String("minimises"))
            QTRY_VERIFY(window.form.isMinimized());
        else
            QTRY_VERIFY(window.form.Help->isVisible());
    }

    void controlsAreNamed_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");  // or part of it
        QTest::newRow("drive list, by its prompt") << "ComboBox1" << kDrivePrompt;
        // The faces the five choices install (resources/fonts/README).
        QTest::newRow("choice 1") << "RadioButton1"
                                  << "DejaVu Sans Book";
        QTest::newRow("choice 2") << "RadioButton2"
                                  << "DejaVu Sans Condensed";
        QTest::newRow("choice 3") << "RadioButton3"
                                  << "Amiri Regular";
        QTest::newRow("choice 4") << "RadioButton4"
                                  << "FreeFarsi Bold";
        QTest::newRow("choice 5") << "RadioButton5"
                                  << "DejaVu Sans Condensed Bold";
    }
    void controlsAreNamed()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        TestWindow window;
        const QString seen =
            QAccessible::queryAccessibleInterface(Named(window.form, control))->text(QAccessible::Name);
        if (control.startsWith(QLatin1String("RadioButton"))) {
            QVERIFY2(seen.startsWith(kChoice), qPrintable(seen));
            // The closing bracket is part of the comparison, so similar faces cannot pass for each
            // other: choice 2 must end in "(DejaVu Sans Condensed)", which "(DejaVu Sans Condensed
            // Bold)" does not.
            QVERIFY2(seen.endsWith(QStringLiteral("(") + name + QStringLiteral(")")), qPrintable(seen));
        } else {
            QCOMPARE(seen, name);
        }
    }

    void windowIsNamedAsItsDesktopEntry()
    {
        QFile entry(QStringLiteral(NAVAK_SOURCE_DIR "/resources/linux/navak.desktop.in"));
        QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
        QString name;
        while (name.isEmpty() && !entry.atEnd()) {
            const QString line = QString::fromUtf8(entry.readLine()).trimmed();
            // Takes the first plain Name= line and drops its five-character key. Translated keys
            // such as Name[fa]= do not start this way and are passed over.
            if (line.startsWith(QLatin1String("Name=")))
                name = line.mid(5);
        }
        TestWindow window;
        QCOMPARE(window.form.windowTitle(), name);
        QCOMPARE(QAccessible::queryAccessibleInterface(&window.form)->text(QAccessible::Name), name);
    }

    void persianQtTextsLeaveTheLayoutAlone()
    {
        QTranslator persian;
        if (!navak::LoadQtTexts(persian, QLocale(QLocale::Persian, QLocale::Iran)))
            QSKIP("Qt's Persian translation (qtbase_fa.qm, qt6-translations-l10n) is not installed");
        QApplication::installTranslator(&persian);
        // The guard also runs when a comparison below returns early, so later tests do not inherit
        // the Persian texts. Being declared after the translator and before the window, it acts
        // once the window is gone and while the translator still exists.
        const auto restore = qScopeGuard([&] { QApplication::removeTranslator(&persian); });
        // Establishes the condition under test: the translation has turned the application right
        // to left, so the form's direction below is its own and not a default.
        QCOMPARE(QApplication::layoutDirection(), Qt::RightToLeft);

        // Built only now, so that its constructor already meets the right-to-left application.
        TestWindow window;
        QCOMPARE(window.form.layoutDirection(), Qt::LeftToRight);
        QCOMPARE(window.form.RadioButton5->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(window.form.Label6->pos(), QPoint(272, 234));
        // The text does follow the translation, which shows that it reached this window while the
        // layout stayed put.
        QCOMPARE(QAccessible::queryAccessibleInterface(window.form.ImageButton3)->text(QAccessible::Name),
                 kMinimiseInPersian);
    }
};

// Supplies main() with the QApplication that widgets need. The .moc include has to follow because
// a class with Q_OBJECT is defined in this .cpp.
QTEST_MAIN(TestWindowAccess)
#include "tst_access.moc"
