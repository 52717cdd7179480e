/*
 * Checks the Persian names, the weekday numbering and the finished date caption. The names are
 * compared as code page 1256 bytes, which ToCp1256 produces from the QString under test, so a
 * wrong look-alike letter fails even if it looks the same on screen. The caption test runs the
 * whole chain: a QDate gives both the weekday number and the solar date, the number picks the
 * weekday name, and both go into the caption. The tests share no state and can run in any order.
 */
#include "calendar/persian_date.h"

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QTest>

#include <iconv.h>

#include <memory>

using namespace navak;

namespace {

// The label has always shown these names as code page 1256 bytes; encoding through glibc's converter
// keeps the check independent of Qt's own codecs.
QByteArray ToCp1256(const QString& text)
{
    // In glibc iconv_t is a void pointer, so a unique_ptr can own the converter and close it on
    // return.
    const std::unique_ptr<void, int (*)(iconv_t)> converter(iconv_open("CP1256", "UTF-8"), iconv_close);
    // Failures come back as readable text instead of empty bytes. It matches no expected row, so
    // the test fails and the hex dump spells out the reason.
    if (converter.get() == reinterpret_cast<iconv_t>(-1))
        return QByteArrayLiteral("<no CP1256 converter>");

    QByteArray in = text.toUtf8();
    // The code page needs one byte per character and UTF-8 at least one, so the input size is
    // enough. The extra byte keeps the buffer from being empty for empty text.
    QByteArray out(in.size() + 1, '\0');
    char* inPtr = in.data();
    size_t inLeft = static_cast<size_t>(in.size());
    char* outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    if (iconv(converter.get(), &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1))
        return QByteArrayLiteral("<not representable>");
    // iconv lowers outLeft by what it writes. Seven two-byte letters make 14 bytes of input and a
    // buffer of 15; 8 stay unused, which leaves 7.
    out.truncate(out.size() - static_cast<qsizetype>(outLeft));
    return out;
}

}  // namespace

class TestPersianDate : public QObject {
    Q_OBJECT

private slots:
    void namesEncodeToCp1256_data();
    void namesEncodeToCp1256();
    void namesOutsideTheTablesAreEmpty();
    void sundayFirstWeekday();
    void caption_data();
    void caption();
};

void TestPersianDate::namesEncodeToCp1256_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    // Month and weekday numbers start at 1, and weekday 1 is Sunday.
    QTest::newRow("month 1 Farvardin") << SolarMonthName(1) << QByteArray::fromHex("DD D1 E6 D1 CF ED E4");
    QTest::newRow("month 2 Ordibehesht") << SolarMonthName(2) << QByteArray::fromHex("C7 D1 CF ED C8 E5 D4 CA");
    QTest::newRow("month 3 Khordad") << SolarMonthName(3) << QByteArray::fromHex("CE D1 CF C7 CF");
    QTest::newRow("month 4 Tir") << SolarMonthName(4) << QByteArray::fromHex("CA ED D1");
    QTest::newRow("month 5 Mordad") << SolarMonthName(5) << QByteArray::fromHex("E3 D1 CF C7 CF");
    QTest::newRow("month 6 Shahrivar") << SolarMonthName(6) << QByteArray::fromHex("D4 E5 D1 ED E6 D1");
    QTest::newRow("month 7 Mehr") << SolarMonthName(7) << QByteArray::fromHex("E3 E5 D1");
    QTest::newRow("month 8 Aban") << SolarMonthName(8) << QByteArray::fromHex("C2 C8 C7 E4");
    QTest::newRow("month 9 Azar") << SolarMonthName(9) << QByteArray::fromHex("C2 D0 D1");
    QTest::newRow("month 10 Dey") << SolarMonthName(10) << QByteArray::fromHex("CF ED");
    QTest::newRow("month 11 Bahman") << SolarMonthName(11) << QByteArray::fromHex("C8 E5 E3 E4");
    QTest::newRow("month 12 Esfand") << SolarMonthName(12) << QByteArray::fromHex("C7 D3 DD E4 CF");
    QTest::newRow("weekday 1 Sunday") << WeekdayName(1) << QByteArray::fromHex("ED DF 9D D4 E4 C8 E5");
    QTest::newRow("weekday 2 Monday") << WeekdayName(2) << QByteArray::fromHex("CF E6 D4 E4 C8 E5");
    QTest::newRow("weekday 3 Tuesday") << WeekdayName(3) << QByteArray::fromHex("D3 E5 9D D4 E4 C8 E5");
    QTest::newRow("weekday 4 Wednesday") << WeekdayName(4) << QByteArray::fromHex("8D E5 C7 D1 D4 E4 C8 E5");
    QTest::newRow("weekday 5 Thursday") << WeekdayName(5) << QByteArray::fromHex("81 E4 CC 9D D4 E4 C8 E5");
    QTest::newRow("weekday 6 Friday") << WeekdayName(6) << QByteArray::fromHex("CC E3 DA E5");
    QTest::newRow("weekday 7 Saturday") << WeekdayName(7) << QByteArray::fromHex("D4 E4 C8 E5");
}

void TestPersianDate::namesEncodeToCp1256()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);

    // Compared as spaced hex, so a failure shows which byte differs.
    QCOMPARE(ToCp1256(name).toHex(' '), bytes.toHex(' '));
}

void TestPersianDate::namesOutsideTheTablesAreEmpty()
{
    QVERIFY(SolarMonthName(0).isEmpty());
    QVERIFY(SolarMonthName(13).isEmpty());
    // Number 0 can really occur: SundayFirstWeekday returns it for an invalid date, and the name
    // is then empty.
    QVERIFY(WeekdayName(0).isEmpty());
    QVERIFY(WeekdayName(8).isEmpty());
}

// Seven days in a row, 20 to 26 March, must give 1 to 7. Qt counts from Monday as 1 to Sunday as
// 7, so the numbers have to be shifted.
void TestPersianDate::sundayFirstWeekday()
{
    // 20 March 2005 was a Sunday.
    for (int offset = 0; offset < 7; ++offset)
        QCOMPARE(SundayFirstWeekday(QDate(2005, 3, 20).addDays(offset)), offset + 1);
    // Qt's dayOfWeek() is 0 for an invalid date, and a plain "% 7 + 1" would turn that into 1, a
    // Sunday.
    QCOMPARE(SundayFirstWeekday(QDate()), 0);
}

void TestPersianDate::caption_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");

    // The weekday names keep the zero-width non-joiner of their code page 1256 spelling.
    QTest::newRow("Sunday 2005-03-20") << QDate(2005, 3, 20)
                                       << QStringLiteral(u"\u064A\u0643\u200C\u0634\u0646\u0628\u0647"
                                                         u",30 \u0627\u0633\u0641\u0646\u062F,1383");
    QTest::newRow("Thursday 2010-09-23") << QDate(2010, 9, 23)
                                         << QStringLiteral(u"\u067E\u0646\u062C\u200C\u0634\u0646\u0628\u0647"
                                                           u",1 \u0645\u0647\u0631,1389");
    QTest::newRow("Tuesday 2012-03-20") << QDate(2012, 3, 20)
                                        << QStringLiteral(u"\u0633\u0647\u200C\u0634\u0646\u0628\u0647"
                                                          u",29 \u0627\u0633\u0641\u0646\u062F,1390");
}

void TestPersianDate::caption()
{
    QFETCH(QDate, date);
    QFETCH(QString, expected);

    // The year, month and day go in as 16-bit values, while QDate returns int.
    const auto solar = ToSolarDate(static_cast<uint16_t>(date.year()), static_cast<uint16_t>(date.month()),
                                   static_cast<uint16_t>(date.day()));
    QCOMPARE(PersianDateCaption(WeekdayName(SundayFirstWeekday(date)), solar), expected);
}

// No window is involved, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestPersianDate)
#include "tst_calendar_persian_date.moc"
