// The embedded fonts and where they go on the card.

#include "installer/card_layout.h"
#include "installer/payload.h"

#include <QtTest>

// Checks how a font number becomes a payload name, how a payload is looked up by type and name,
// and which card paths the fonts are written to. The two data-driven tests get their rows from the
// slot of the same name ending in _data, which Qt Test runs first. The tests share no state, so
// their order does not matter.
class TestPayload : public QObject {
    Q_OBJECT

private slots:
    void fontNumberNamesItsPayload_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        // The number is padded to two digits, so 1 must give "font01", not "font1".
        QTest::newRow("first") << 1 << "font01";
        QTest::newRow("default") << 5 << "font05";
    }
    void fontNumberNamesItsPayload()
    {
        QFETCH(int, number);
        QFETCH(QString, name);
        QCOMPARE(navak::FontResourceName(number), name);
    }

    void lookupIgnoresCaseAndYieldsTheBytesInPlace_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("lower") << "FIL"
                               << "font03";
        QTest::newRow("upper") << "FIL"
                               << "FONT03";
        QTest::newRow("mixed type") << "fil"
                                    << "Font03";
    }
    void lookupIgnoresCaseAndYieldsTheBytesInPlace()
    {
        QFETCH(QString, type);
        QFETCH(QString, name);
        const auto view = navak::FindPayload(type, name);
        // Must come before the dereferences below: on an empty result QVERIFY leaves the function.
        QVERIFY(view);
        // Qt resource paths are case-sensitive, so the reference copy is opened by one fixed
        // spelling whatever the row asks for.
        QFile stored(QStringLiteral(":/FIL/FONT03"));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        const QByteArray bytes = stored.readAll();
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(view->data()), qsizetype(view->size())), bytes);
        // The same bytes each time, where the executable holds them: nothing was copied.
        QCOMPARE(navak::FindPayload(QStringLiteral("FIL"), QStringLiteral("FONT03"))->data(), view->data());
    }

    void missingPayloadIsAnAnswerNotACrash()
    {
        QVERIFY(!navak::FindPayload(QStringLiteral("FIL"), QStringLiteral("font06")));
        // A prefix of "font01", so this fails if names are matched only in part.
        QVERIFY(!navak::FindPayload(QStringLiteral("FIL"), QStringLiteral("font0")));
        QVERIFY(!navak::FindPayload(QStringLiteral("XYZ"), QStringLiteral("font01")));
    }

    // The drive root as each system lists it; the folders below it joined by that system's separator.
    void cardFoldersAreAppendedToTheRoot()
    {
#ifdef Q_OS_WIN
        const QString root = QStringLiteral("E:\\"), resource = QStringLiteral("E:\\resource"),
                      fonts = QStringLiteral("E:\\resource\\fonts"),
                      bold = QStringLiteral("E:\\resource\\fonts\\Sans-Serif_Latin-Bold.ttf");
#else
        const QString root = QStringLiteral("/media/card/"), resource = QStringLiteral("/media/card/resource"),
                      fonts = QStringLiteral("/media/card/resource/fonts"),
                      bold = QStringLiteral("/media/card/resource/fonts/Sans-Serif_Latin-Bold.ttf");
#endif
        // Both members go into QString comparisons, so swapping their order would still compile
        // and only fail here.
        const auto [resourceDir, fontsDir] = navak::CardFoldersOf(root);
        QCOMPARE(resourceDir, resource);
        QCOMPARE(fontsDir, fonts);
        // Ties index 2 of the install order to the bold face; reordering that array breaks this
        // line.
        QCOMPARE(navak::FontFilePath(fontsDir, navak::kInstallOrder[2]), bold);
    }
};

QTEST_GUILESS_MAIN(TestPayload)
#include "tst_payload.moc"
