// Install and Remove on a real folder standing in for the card, then the progress run that
// follows them.

#include "../window_fixture.h"
#include "installer/card_layout.h"
#include "installer/payload.h"
#include "tests/expected_texts.h"

using Kind = navak::FakeDialogs::Kind;

namespace {

enum class Card { Empty, ResourceOnly, Installed, InstalledWithForeignFile, FoldersOnly };
enum class Fonts { Absent, Old, Payload };

const QByteArray kOldFont = "an older font";

QStringList Boxes(const navak::FakeDialogs& dialogs)
{
    QStringList boxes;
    for (const auto& box : dialogs.shown)
        boxes << QStringLiteral("%1: %2").arg(box.kind == Kind::Message       ? "message"
                                                  : box.kind == Kind::Confirm ? "confirm"
                                                                              : "error",
                                              box.text);
    return boxes;
}

QString Message(const QString& text)
{
    return QStringLiteral("message: ") + text;
}
QString Question(const QString& text)
{
    return QStringLiteral("confirm: ") + text;
}

QByteArray Payload(int number)
{
    const auto bytes = navak::FindPayload(QStringLiteral("FIL"), navak::FontResourceName(number));
    return bytes ? QByteArray(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size())) : QByteArray();
}

void Prepare(TestWindow& window, Card card)
{
    if (card == Card::Empty)
        return;
    QVERIFY(QDir().mkpath(card == Card::ResourceOnly ? window.ResourceDir() : window.FontsDir()));
    if (card == Card::Installed || card == Card::InstalledWithForeignFile) {
        for (const QString& name : navak::kInstallOrder) {
            QFile font(navak::FontFilePath(window.FontsDir(), name));
            QVERIFY(font.open(QIODevice::WriteOnly));
            font.write(kOldFont);
        }
    }
    if (card == Card::InstalledWithForeignFile) {
        QFile foreign(window.FontsDir() + QStringLiteral("/phone.cfg"));
        QVERIFY(foreign.open(QIODevice::WriteOnly));
    }
}

}  // namespace

class TestOperations : public QObject {
    Q_OBJECT

private slots:
    void init() { FailOnWarnings(); }

    void operation_data()
    {
        QTest::addColumn<Card>("card");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("font");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<Fonts>("fontsAfter");
        QTest::addColumn<bool>("foldersAfter");
        QTest::addColumn<bool>("working");
        QTest::addColumn<int>("operationKind");

        using namespace expected;
        const QList<bool> none, yes {true}, no {false};
        QTest::newRow("install, fresh card")
            << Card::Empty << "install" << true << none << 5 << QStringList() << Fonts::Payload << true << true << 1;
        QTest::newRow("install, other font")
            << Card::Empty << "install" << true << none << 3 << QStringList() << Fonts::Payload << true << true << 1;
        QTest::newRow("reinstall, No") << Card::Installed << "install" << true << no << 5
                                       << QStringList {Question(kAlreadyInstalled)} << Fonts::Old << true << false << 1;
        QTest::newRow("reinstall, Yes") << Card::Installed << "install" << true << yes << 2
                                        << QStringList {Question(kAlreadyInstalled)} << Fonts::Payload << true << true
                                        << 1;
        QTest::newRow("install, resource without fonts")
            << Card::ResourceOnly << "install" << true << none << 5 << QStringList {Message(kCannotInstall)}
            << Fonts::Absent << true << false << 1;
        QTest::newRow("install, nothing picked")
            << Card::Empty << "install" << false << none << 5 << QStringList {Message(kEnterDriveCorrectly)}
            << Fonts::Absent << false << false << 0;
        QTest::newRow("remove, No") << Card::Installed << "remove" << true << no << 5
                                    << QStringList {Question(kConfirmRemoval)} << Fonts::Old << true << false << 2;
        QTest::newRow("remove, Yes") << Card::Installed << "remove" << true << yes << 5
                                     << QStringList {Question(kConfirmRemoval)} << Fonts::Absent << false << true << 2;
        QTest::newRow("remove, foreign file keeps the folders")
            << Card::InstalledWithForeignFile << "remove" << true << yes << 5 << QStringList {Question(kConfirmRemoval)}
            << Fonts::Absent << true << true << 2;
        QTest::newRow("remove, fonts already gone")
            << Card::FoldersOnly << "remove" << true << yes << 5 << QStringList {Question(kConfirmRemoval)}
            << Fonts::Absent << false << true << 2;
        QTest::newRow("remove, resource without fonts")
            << Card::ResourceOnly << "remove" << true << none << 5 << QStringList {Message(kNotPresent)}
            << Fonts::Absent << true << false << 2;
        QTest::newRow("remove, nothing picked")
            << Card::Installed << "remove" << false << none << 5 << QStringList {Message(kChooseDriveFromList)}
            << Fonts::Old << true << false << 0;
    }
    void operation()
    {
        QFETCH(Card, card);
        QFETCH(QString, button);
        QFETCH(bool, picked);
        QFETCH(QList<bool>, answers);
        QFETCH(int, font);
        QFETCH(QStringList, boxes);
        QFETCH(Fonts, fontsAfter);
        QFETCH(bool, foldersAfter);
        QFETCH(bool, working);
        QFETCH(int, operationKind);

        TestWindow window;
        Prepare(window, card);
        if (picked) {
            window.PickCard();
        } else {
            window.form.ComboBox1DropDown();
            window.form.ComboBox1->setEditText(window.Root());
        }
        window.dialogs.answers = answers;
        window.form.findChild<QRadioButton*>(QStringLiteral("RadioButton%1").arg(font))->click();
        QCOMPARE(FontNumber, font);

        QTest::mouseClick(button == "install" ? window.form.SpeedButton1 : window.form.SpeedButton2, Qt::LeftButton);

        QCOMPARE(Boxes(window.dialogs), boxes);
        QCOMPARE(OperationKind, operationKind);
        for (const QString& name : navak::kInstallOrder) {
            const QString path = navak::FontFilePath(window.FontsDir(), name);
            QFile file(path);
            if (fontsAfter == Fonts::Absent) {
                QVERIFY2(!file.exists(), qPrintable(path));
                continue;
            }
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            QVERIFY2(file.readAll() == (fontsAfter == Fonts::Old ? kOldFont : Payload(font)), qPrintable(path));
        }
        QCOMPARE(QFileInfo(window.ResourceDir()).isDir(), foldersAfter);
        QCOMPARE(QDir(window.card.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty(),
                 !foldersAfter && fontsAfter == Fonts::Absent);

        // Either the progress run has begun, or the window is as it was.
        if (working) {
            QVERIFY(!window.form.SpeedButton1->isEnabled() && !window.form.SpeedButton2->isEnabled());
            QVERIFY(window.form.Timer1->isActive());
            QVERIFY(!window.form.Label2->isHidden());
            QCOMPARE(window.form.Label2->Caption(),
                     operationKind == 1 ? expected::kInstalling : expected::kRemoving);
            QVERIFY(!window.form.Animate1->isHidden() && window.form.Animate1->Active());
            QCOMPARE(window.form.Animate1->CommonAVI(), operationKind == 1 ? aviCopyFile : aviRecycleFile);
            QCOMPARE(window.form.ProgressBar1->value(), 0);
        } else {
            QVERIFY(window.Idle());
        }
    }

    void installMarksTheResourceFolderHiddenAndSystem()
    {
        TestWindow window;
        window.PickCard();
        window.form.SpeedButton1Click();
        QCOMPARE(window.files.Calls(QStringLiteral("SetAttributes")), QStringList {"resource"});
        // Written in this order, each under a name of its own before it takes the final one.
        const QStringList writes = window.files.Calls(QStringLiteral("CreateFile"));
        QCOMPARE(writes.size(), 4);
        const QStringList order {"Italic", "Regular", "Bold", "BoldItalic"};
        for (int i = 0; i < 4; ++i)
            QVERIFY2(writes[i].startsWith("resource/fonts/.Sans-Serif_Latin-" + order[i] + ".ttf."), qPrintable(writes[i]));
    }

    void emptyFieldChangesNothing()
    {
        TestWindow window;
        OperationKind = 7;
        window.form.SpeedButton1Click();
        QCOMPARE(Boxes(window.dialogs), QStringList {Message(expected::kSpecifyDrivePath)});
        QCOMPARE(OperationKind, 7);
        QVERIFY(window.Idle());
        QVERIFY(window.files.log.isEmpty());
    }

    void refusedDriveSelectsTheFirstSoTheNextClickGoesAhead()
    {
        TestWindow window;
        window.drives.drives.append({QStringLiteral("/nonexistent/other/"), 1});
        window.form.ComboBox1DropDown();
        window.form.ComboBox1->setEditText(QStringLiteral("typed"));
        window.form.SpeedButton1Click();
        QCOMPARE(window.form.ComboBox1->currentIndex(), 0);
        QCOMPARE(window.form.ComboBox1->currentText(), window.Root());

        window.form.SpeedButton1Click();
        QVERIFY(window.form.Timer1->isActive());
        QVERIFY(QFile::exists(navak::FontFilePath(window.FontsDir(), navak::kInstallOrder[0])));
    }

    void cardTakenOutSincePickedIsRefused()
    {
        // Its mount point stays behind as a folder of the computer's own disk.
        TestWindow window;
        window.PickCard();
        window.drives.drives = {{QStringLiteral("/media/other/"), 1}};
        window.form.SpeedButton1Click();
        QCOMPARE(Boxes(window.dialogs), QStringList {Message(expected::kCannotInstall)});
        QVERIFY(QDir(window.card.path()).isEmpty());
        QVERIFY(window.Idle());
    }

    void failedWriteReportsAndReturnsToIdle()
    {
        TestWindow window;
        window.PickCard();
        window.files.fail = [](const QString& call) -> std::optional<navak::Status> {
            if (call.startsWith(QStringLiteral("CreateFile")))
                return navak::Status::Failure(ENOSPC, QStringLiteral("No space left on device"));
            return std::nullopt;
        };
        window.form.SpeedButton1Click();

        const QString first = navak::FontFilePath(window.FontsDir(), navak::kInstallOrder[0]);
        const QStringList errors = window.dialogs.Texts(Kind::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0].contains(first));
        QVERIFY(errors[0].contains(QStringLiteral("No space left on device")));
        QVERIFY(window.Idle());
        // No later file was tried, and the folders this install made are gone again: the card is as
        // it was.
        QCOMPARE(window.files.Calls(QStringLiteral("CreateFile")).size(), 1);
        QVERIFY(QDir(window.card.path()).isEmpty());
    }

    void removalThatDidNotHappenIsNotReportedAsDone()
    {
        // A write-protected card: every deletion fails and the fonts stay.
        TestWindow window;
        window.files.fail = [](const QString& call) -> std::optional<navak::Status> {
            if (call.startsWith(QStringLiteral("DeleteFile")) || call.startsWith(QStringLiteral("RemoveFolder")))
                return navak::Status::Failure(EROFS, QStringLiteral("Read-only file system"));
            return std::nullopt;
        };
        auto& form = window.form;
        auto& dialogs = window.dialogs;
        const QTemporaryDir& card = window.card;
        QVERIFY(QDir().mkpath(card.filePath(QStringLiteral("resource/fonts"))));
        QFile font(card.filePath(QStringLiteral("resource/fonts/Sans-Serif_Latin-Bold.ttf")));
        QVERIFY(font.open(QIODevice::WriteOnly));
        window.PickCard();
        dialogs.answers = {true};

        form.SpeedButton2Click();

        // the removal was not done
        QCOMPARE(dialogs.Texts(Kind::Message), QStringList {QStringLiteral("حذف فارسي ساز انجام نشد")});
        QVERIFY(!form.Timer1->isActive());
        QVERIFY(form.SpeedButton1->isEnabled() && form.SpeedButton2->isEnabled());
        QVERIFY(form.Label2->isHidden() && form.Animate1->isHidden());
    }

    void dropDownOffersTheDrivesAndKeepsTheText()
    {
        TestWindow window;
        window.drives.drives = {{QStringLiteral("/media/a/"), 1}, {QStringLiteral("/media/b/"), 2}};
        window.form.ComboBox1->setEditText(QStringLiteral("typed"));
        window.form.ComboBox1DropDown();
        QCOMPARE(window.form.ComboBox1->count(), 2);
        QCOMPARE(window.form.ComboBox1->itemText(1), QStringLiteral("/media/b/"));
        QCOMPARE(window.form.ComboBox1->currentText(), QStringLiteral("typed"));
        QCOMPARE(window.form.ComboBox1->currentIndex(), -1);

        window.drives.drives.clear();
        window.form.ComboBox1DropDown();
        QCOMPARE(window.form.ComboBox1->count(), 0);
        QCOMPARE(window.form.ComboBox1->currentText(), QStringLiteral("typed"));
    }

    void progressRunsThenCompletesThenReturns_data()
    {
        QTest::addColumn<int>("operationKind");
        QTest::addColumn<QString>("completion");
        QTest::newRow("install") << 1 << expected::kInstalled;
        QTest::newRow("remove") << 2 << expected::kRemoved;
        QTest::newRow("anything else") << 0 << expected::kRemoved;
    }
    void progressRunsThenCompletesThenReturns()
    {
        QFETCH(int, operationKind);
        QFETCH(QString, completion);
        TestWindow window;
        window.PickCard();
        window.form.SpeedButton1Click();
        window.form.Timer1->stop();  // stepped by hand below
        OperationKind = operationKind;

        for (int tick = 1; tick <= 100; ++tick)
            window.form.Timer1Timer();
        QCOMPARE(window.form.ProgressBar1->value(), 100);
        QVERIFY(window.form.Label4->isHidden());

        window.form.Timer1->start();
        window.form.Timer1Timer();
        QCOMPARE(window.form.ProgressBar1->value(), 0);
        QVERIFY(!window.form.Timer1->isActive());
        QVERIFY(window.form.Label2->isHidden());
        QVERIFY(window.form.Animate1->isHidden() && !window.form.Animate1->Active());
        QVERIFY(!window.form.Label4->isHidden());
        QCOMPARE(window.form.Label4->Caption(), completion);
        QVERIFY(window.form.Timer2->isActive());
        QVERIFY(!window.form.SpeedButton1->isEnabled());

        window.form.Timer2Timer();
        QVERIFY(window.Idle());
        QVERIFY(window.form.Label4->isHidden());
    }

    void wholeRunOnTheRealTimers()
    {
        TestWindow window;
        window.PickCard();
        window.form.SpeedButton1Click();
        QTRY_VERIFY_WITH_TIMEOUT(!window.form.Label4->isHidden(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(window.Idle(), 10000);
        QCOMPARE(window.form.ProgressBar1->value(), 0);
    }
};

QTEST_MAIN(TestOperations)
#include "tst_operations.moc"
