// The fakes other tests lean on: their scripts must run out the way those tests assume.
#include "tests/fakes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace navak;

class FakeTests : public QObject {
    Q_OBJECT

private slots:
    void dialogsRecordAndAnswerFromTheScript();
    void clockRepeatsItsLastTime();
    void recordingFileSystemFailsOnOrderThenWritesForReal();
};

void FakeTests::dialogsRecordAndAnswerFromTheScript()
{
    FakeDialogs dialogs;
    dialogs.answers = {true, false};
    QStringList seenWhileOpen;
    dialogs.onShow = [&](const FakeDialogs::Shown& box) { seenWhileOpen.append(box.text); };

    dialogs.ShowMessage("m");
    QCOMPARE(dialogs.Confirm("c1"), true);
    QCOMPARE(dialogs.Confirm("c2"), false);
    QCOMPARE(dialogs.Confirm("c3"), false);  // the script has run out: No
    dialogs.ShowError("e");

    using Kind = FakeDialogs::Kind;
    QCOMPARE(dialogs.shown,
             (QList<FakeDialogs::Shown> {{Kind::Message, "m"},
                                         {Kind::Confirm, "c1"},
                                         {Kind::Confirm, "c2"},
                                         {Kind::Confirm, "c3"},
                                         {Kind::Error, "e"}}));
    QCOMPARE(dialogs.Texts(Kind::Confirm), (QStringList {"c1", "c2", "c3"}));
    QCOMPARE(seenWhileOpen, (QStringList {"m", "c1", "c2", "c3", "e"}));
}

void FakeTests::clockRepeatsItsLastTime()
{
    const QDateTime first(QDate(2024, 3, 19), QTime(23, 59));
    const QDateTime second(QDate(2024, 3, 20), QTime(0, 0));
    FakeClock clock({first, second});
    QCOMPARE(clock.Now(), first);
    QCOMPARE(clock.Now(), second);
    QCOMPARE(clock.Now(), second);
    QCOMPARE(clock.calls, 3);
}

void FakeTests::recordingFileSystemFailsOnOrderThenWritesForReal()
{
    QTemporaryDir card;
    RecordingFileSystem files;
    files.FailNextWrites(1, "No space left on device");
    const QByteArray font("font");
    const auto bytes = std::as_bytes(std::span(font.constData(), std::size_t(font.size())));
    const QString first = card.filePath("a.ttf");
    const QString second = card.filePath("b.ttf");

    const WriteResult failed = files.WriteFileDurably(first, bytes);
    QVERIFY(!failed.ok);
    QCOMPARE(failed.reason, QStringLiteral("No space left on device"));
    QVERIFY(!QFile::exists(first));
    QVERIFY(files.WriteFileDurably(second, bytes).ok);
    QVERIFY(QFile::exists(second));

    files.SetFileAttributes(card.path(), 0x16);
    QCOMPARE(files.attributeCalls, (QList<std::pair<QString, std::uint32_t>> {{card.path(), 0x16u}}));
    QCOMPARE(files.writes.size(), 2);
    QCOMPARE(files.writes.at(0).ok, false);
    QCOMPARE(files.writes.at(1).ok, true);
    QCOMPARE(
        files.log,
        (QStringList {"WriteFileDurably " + first, "WriteFileDurably " + second, "SetFileAttributes " + card.path()}));
}

QTEST_GUILESS_MAIN(FakeTests)
#include "tst_fakes.moc"
