// The real message boxes: what they show, how they answer, where they stand.
#include "platform/qt_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// What a box looked like while it was open.
struct Seen {
    bool found = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QPoint centre;
    bool modal = false;
    QStringList buttonTexts;  // as shown, from the default button on
    QImage noButton;  // the No button as drawn, and a button drawn beside it with `noText`
    QImage noDrawnPlainly;
};

// A push button like `button` (size, font, direction, style), not default and without focus,
// showing `text` as it is.
QImage DrawnPlainly(const QAbstractButton& button, const QString& text)
{
    QPushButton plain(text);
    plain.setAutoDefault(false);
    plain.setFont(button.font());
    plain.setLayoutDirection(button.layoutDirection());
    plain.setFixedSize(button.size());
    return plain.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Looks at the box once it is open, then lets `answer` close it. Retries until the box is up, so
// the test never waits on a box that was not found.
void WhenBoxOpens(Seen& seen, std::function<void(QMessageBox*)> answer)
{
    QTimer::singleShot(0, [&seen, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            WhenBoxOpens(seen, answer);
            return;
        }
        seen.found = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        seen.defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
        seen.escapeButton = box->escapeButton() ? box->standardButton(box->escapeButton()) : QMessageBox::NoButton;
        seen.direction = box->layoutDirection();
        seen.centre = box->frameGeometry().center();
        seen.modal = box->isModal();
        for (QMessageBox::StandardButton button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok})
            if (box->button(button))
                seen.buttonTexts << box->button(button)->text();
        if (QAbstractButton* no = box->button(QMessageBox::No); no && !no->hasFocus()) {
            seen.noButton = no->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            seen.noDrawnPlainly = DrawnPlainly(*no, no->text().remove(u'&'));
        }
        answer(box);
    });
}

// The offscreen test platform cannot pass a fixed size on to a window and says so whenever a
// message box fixes its size: the test platform talking, not the box.
void IgnoreOffscreenSizeHints()
{
    if (QGuiApplication::platformName() == "offscreen")
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
}

void PressOk(QMessageBox* box)
{
    box->button(QMessageBox::Ok)->click();
}

QPoint ScreenCentre()
{
    return QGuiApplication::primaryScreen()->availableGeometry().center();
}

}  // namespace

class DialogTests : public QObject {
    Q_OBJECT

public:
    static void initMain()
    {
        // Without a runtime folder Qt warns while the application starts.
        static QTemporaryDir runtime;
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        // The offscreen platform warns each time a message box fixes its size, and a fatal warning
        // cannot be ignored. Every other warning still fails the test (see init()).
        if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
            qunsetenv("QT_FATAL_WARNINGS");
    }

private slots:
    void initTestCase() { QGuiApplication::setApplicationDisplayName("Navak under test"); }
    void init() { QTest::failOnWarning(QRegularExpression(".*")); }
    void message();
    void confirm_data();
    void confirm();
    void error();
    void qtTextsInPersian();
};

void DialogTests::message()
{
    IgnoreOffscreenSizeHints();
    Seen seen;
    WhenBoxOpens(seen, PressOk);
    navak::QtDialogs().ShowMessage(QString::fromUtf8("\u0645\u0633\u064A\u0631"));
    QVERIFY(seen.found);
    QCOMPARE(seen.title, QStringLiteral("Navak under test"));
    QCOMPARE(seen.text, QString::fromUtf8("\u0645\u0633\u064A\u0631"));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(seen.direction, Qt::RightToLeft);
    QVERIFY(seen.modal);
    QVERIFY2((seen.centre - ScreenCentre()).manhattanLength() <= 2, "not centred on the screen");
}

void DialogTests::confirm_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("answer");

    QTest::newRow("Yes") << "yes" << true;
    QTest::newRow("No") << "no" << false;
    QTest::newRow("Enter takes the default") << "enter" << true;
    QTest::newRow("Escape") << "escape" << false;
    QTest::newRow("closed without an answer") << "close" << false;
}

void DialogTests::confirm()
{
    QFETCH(QString, how);
    QFETCH(bool, answer);

    IgnoreOffscreenSizeHints();
    Seen seen;
    WhenBoxOpens(seen, [how](QMessageBox* box) {
        if (how == "yes")
            box->button(QMessageBox::Yes)->click();
        else if (how == "no")
            box->button(QMessageBox::No)->click();
        else if (how == "enter")
            QTest::keyClick(box, Qt::Key_Return);
        else if (how == "escape")
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();
    });
    QCOMPARE(navak::QtDialogs().Confirm("?"), answer);
    QVERIFY(seen.found);
    QCOMPARE(seen.title, QStringLiteral("Confirm"));
    QCOMPARE(seen.icon, QMessageBox::Question);
    QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(seen.defaultButton, QMessageBox::Yes);
    QCOMPARE(seen.escapeButton, QMessageBox::No);
    QCOMPARE(seen.direction, Qt::RightToLeft);
    QVERIFY2((seen.centre - ScreenCentre()).manhattanLength() <= 2, "not centred on the screen");
}

void DialogTests::error()
{
    IgnoreOffscreenSizeHints();
    Seen seen;
    WhenBoxOpens(seen, PressOk);
    const QString text = "/media/user/CARD/resource/fonts/Sans-Serif_Latin-Bold.ttf\nNo space left on device";
    navak::QtDialogs().ShowError(text);
    QVERIFY(seen.found);
    QCOMPARE(seen.title, QStringLiteral("Navak under test"));
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY2((seen.centre - ScreenCentre()).manhattanLength() <= 2, "not centred on the screen");
}

void DialogTests::qtTextsInPersian()
{
#ifndef Q_OS_WIN
    // Skipped only where the translation is not installed where this Qt keeps its own; where it is,
    // the program must find it. On Windows the program carries it, so it is never missing there.
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_fa.qm"))
        QSKIP("Qt's Persian translation (qtbase_fa.qm, qt6-translations-l10n) is not installed");
#endif
    QTranslator persian;
    QVERIFY2(navak::LoadQtTexts(persian, QLocale(QLocale::Persian, QLocale::Iran)),
             "qtbase_fa.qm is at hand, yet not loaded");
    QApplication::installTranslator(&persian);
    const auto restore = qScopeGuard([&] { QApplication::removeTranslator(&persian); });

    // Qt's own words (qtbase_fa): yes, no, OK, each drawn joined as a word, without the
    // underline of a mnemonic that would break it.
    const QString yes = QStringLiteral(u"\u0628\u0644\u0647");
    const QString no = QStringLiteral(u"\u0646\u0647");
    const QString ok = QStringLiteral(u"\u062A\u0623\u06CC\u06CC\u062F");
    IgnoreOffscreenSizeHints();
    Seen confirm;
    WhenBoxOpens(confirm, [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    QVERIFY(navak::QtDialogs().Confirm("?"));
    QCOMPARE(confirm.buttonTexts, QStringList({yes, no}));
    QVERIFY(!confirm.noButton.isNull());
    QCOMPARE(confirm.noButton, confirm.noDrawnPlainly);
    QCOMPARE(confirm.direction, Qt::RightToLeft);

    IgnoreOffscreenSizeHints();
    Seen message;
    WhenBoxOpens(message, PressOk);
    navak::QtDialogs().ShowMessage("?");
    QCOMPARE(message.buttonTexts, QStringList {ok});

    // A path and the system's reason read left to right, whatever the language of the buttons.
    IgnoreOffscreenSizeHints();
    Seen error;
    WhenBoxOpens(error, PressOk);
    navak::QtDialogs().ShowError("/media/card/resource\nNo space left on device");
    QCOMPARE(error.buttonTexts, QStringList {ok});
    QCOMPARE(error.direction, Qt::LeftToRight);
}

QTEST_MAIN(DialogTests)
#include "tst_dialogs.moc"
