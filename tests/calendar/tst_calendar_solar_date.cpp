#include "calendar/solar_date.h"

#include <QCalendar>
#include <QDate>
#include <QObject>
#include <QTest>

#include <tuple>

using namespace navak;

namespace {

SolarDate Convert(const QDate& date)
{
    return ToSolarDate(static_cast<uint16_t>(date.year()), static_cast<uint16_t>(date.month()),
                       static_cast<uint16_t>(date.day()));
}

auto Key(const SolarDate& date)
{
    return std::tuple(date.SolarYear, date.SolarMonth, date.SolarDay);
}

QString Text(const SolarDate& date)
{
    return QStringLiteral("%1-%2-%3").arg(date.SolarYear).arg(date.SolarMonth).arg(date.SolarDay);
}

// The next day of the scheme's calendar when nothing is patched: six months of 31 days, five of 30,
// and 29 days in month 12 (day 30 of month 12 is always followed by the new year). With
// thirtiethOfMonth12, month 12 has 30 days where it ends in a Gregorian year that leaves 1 when
// divided by four, as 20 March of those years is day 30 up to 2078.
SolarDate NextSolarDay(const SolarDate& date, bool thirtiethOfMonth12 = false)
{
    const bool longMonth12 = thirtiethOfMonth12 && (date.SolarYear + 622) % 4 == 1;
    const uint16_t length = date.SolarMonth <= 6 ? 31 : date.SolarMonth <= 11 ? 30 : longMonth12 ? 30 : 29;
    if (date.SolarDay < length)
        return {date.SolarYear, date.SolarMonth, static_cast<uint16_t>(date.SolarDay + 1)};
    if (date.SolarMonth < 12)
        return {date.SolarYear, static_cast<uint16_t>(date.SolarMonth + 1), 1};
    return {static_cast<uint16_t>(date.SolarYear + 1), 1, 1};
}

bool IsGregorianLeapYearOtherThan2004(int year)
{
    return QDate::isLeapYear(year) && year != 2004;
}

}  // namespace

class TestSolarDate : public QObject {
    Q_OBJECT

private slots:
    void toSolarDate_data();
    void toSolarDate();
    void gregorianDayCount_data();
    void gregorianDayCount();
    void splitSolarDays_data();
    void splitSolarDays();
    void followsDayByDayFrom1900To2078();
    void goesOnDayByDayFrom2078To2200();
    void partsFromStandardCalendarOnlyOnKnownDays();
};

void TestSolarDate::toSolarDate_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<uint>("dayCount");
    QTest::addColumn<QString>("expected");

    auto row = [](const char* name, int y, int m, int d, uint count, const char* result) {
        QTest::newRow(name) << y << m << d << count << QString::fromLatin1(result);
    };
    row("origin 1900-01-01", 1900, 1, 1, 0, "1278-10-11");

    // March 2004 is lifted by one day as a whole, so it neither repeats nor skips a day.
    row("2004-02-29", 2004, 2, 29, 38019, "1382-12-10");
    row("2004-03-01", 2004, 3, 1, 38020, "1382-12-11");
    row("2004-03-15", 2004, 3, 15, 38034, "1382-12-25");
    row("2004-03-19", 2004, 3, 19, 38038, "1382-12-29");
    row("2004-03-20", 2004, 3, 20, 38039, "1383-1-1");
    row("2004-03-31", 2004, 3, 31, 38050, "1383-1-12");
    row("2004-04-01", 2004, 4, 1, 38050, "1383-1-13");
    row("2004-12-31", 2004, 12, 31, 38324, "1383-10-11");
    row("2005-01-01", 2005, 1, 1, 38325, "1383-10-12");

    // Day 30 of month 12 on 20 March of the years after a leap year, also where the standard calendar
    // has no such day (1993, 2029).
    row("2005-03-19", 2005, 3, 19, 38402, "1383-12-29");
    row("2005-03-20", 2005, 3, 20, 38403, "1383-12-30");
    row("2005-03-21", 2005, 3, 21, 38404, "1384-1-1");
    row("1993-03-20", 1993, 3, 20, 34023, "1371-12-30");
    row("2013-03-20", 2013, 3, 20, 41323, "1391-12-30");
    row("2025-03-20", 2025, 3, 20, 45703, "1403-12-30");
    row("2029-03-20", 2029, 3, 20, 47163, "1407-12-30");
    row("2029-03-21", 2029, 3, 21, 47164, "1408-1-1");

    row("2010-03-20", 2010, 3, 20, 40228, "1388-12-29");
    row("2010-03-21", 2010, 3, 21, 40229, "1389-1-1");
    row("month 6 ends on day 31 2010-09-22", 2010, 9, 22, 40414, "1389-6-31");
    row("month 7 follows 2010-09-23", 2010, 9, 23, 40415, "1389-7-1");

    // Other leap years: 29 February and 1 March repeat, March runs a day short, 1 April skips a day.
    row("2012-02-29", 2012, 2, 29, 40939, "1390-12-10");
    row("2012-03-01", 2012, 3, 1, 40939, "1390-12-10");
    row("2012-03-20", 2012, 3, 20, 40958, "1390-12-29");
    row("2012-03-31", 2012, 3, 31, 40969, "1391-1-11");
    row("2012-04-01", 2012, 4, 1, 40970, "1391-1-13");
    row("1992-04-01", 1992, 4, 1, 33670, "1371-1-13");

    // The 16-bit day number would start again at 0 on 7 October 2078 (1278-1-0); the days go on instead.
    row("2078-10-06", 2078, 10, 6, 65248, "1457-7-14");
    row("no wrap 2078-10-07", 2078, 10, 7, 65249, "1457-7-15");
    row("2078-10-08", 2078, 10, 8, 65250, "1457-7-16");
    row("2079-03-20", 2079, 3, 20, 65413, "1457-12-29");
    row("2079-03-21", 2079, 3, 21, 65414, "1458-1-1");
    row("day 30 of month 12 2081-03-20", 2081, 3, 20, 66143, "1459-12-30");
    row("2081-03-21", 2081, 3, 21, 66144, "1460-1-1");
    // 2100 has no 29 February; the scheme's own leap rule goes on, so from 2101 the new year comes a day later.
    row("2101-03-21", 2101, 3, 21, 73444, "1479-12-30");
    row("2101-03-22", 2101, 3, 22, 73445, "1480-1-1");
    row("2200-12-31", 2200, 12, 31, 109864, "1579-10-9");

    // Years before 1900 wrap through the unsigned 16-bit offset: 1897 is 65533, which leaves 1 when
    // divided by four, so January still gets the following-year correction.
    row("before 1900 1897-01-01", 1897, 1, 1, 23919545, "1455-4-31");

    // Day 0 is taken byte-wide as 255 days past the first of the month, not as the day before it.
    row("day 0 2000-01-00", 2000, 1, 0, 36755, "1379-6-22");
}

void TestSolarDate::toSolarDate()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(uint, dayCount);
    QFETCH(QString, expected);

    QCOMPARE(
        GregorianDayCount(static_cast<uint16_t>(year - 1900), static_cast<uint8_t>(month), static_cast<uint8_t>(day)),
        dayCount);
    QCOMPARE(Text(ToSolarDate(static_cast<uint16_t>(year), static_cast<uint16_t>(month), static_cast<uint16_t>(day))),
             expected);
}

void TestSolarDate::gregorianDayCount_data()
{
    QTest::addColumn<uint>("yearOffset");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<uint>("expected");

    QTest::newRow("March 2004 counts Day itself") << 104u << 3 << 1 << 38020u;
    QTest::newRow("March 2004 day 0") << 104u << 3 << 0 << 38019u;
    QTest::newRow("March of another year") << 103u << 3 << 1 << 37654u;
    QTest::newRow("day 0 wraps to 255") << 100u << 1 << 0 << 36755u;
    QTest::newRow("month 0 adds nothing") << 100u << 0 << 15 << 36514u;
    QTest::newRow("month 13 adds nothing") << 100u << 13 << 1 << 36500u;
}

void TestSolarDate::gregorianDayCount()
{
    QFETCH(uint, yearOffset);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(uint, expected);

    QCOMPARE(GregorianDayCount(yearOffset, static_cast<uint8_t>(month), static_cast<uint8_t>(day)), expected);
}

void TestSolarDate::splitSolarDays_data()
{
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("years");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");

    QTest::newRow("0") << 0 << 0 << 1 << 0;
    QTest::newRow("1") << 1 << 0 << 1 << 1;
    QTest::newRow("155") << 155 << 0 << 5 << 31;
    QTest::newRow("156") << 156 << 0 << 6 << 1;
    QTest::newRow("186") << 186 << 0 << 6 << 31;
    QTest::newRow("187") << 187 << 0 << 7 << 1;
    QTest::newRow("336") << 336 << 0 << 11 << 30;
    QTest::newRow("337") << 337 << 0 << 12 << 1;
    QTest::newRow("365") << 365 << 0 << 12 << 29;
    QTest::newRow("366") << 366 << 1 << 1 << 1;
    QTest::newRow("730") << 730 << 1 << 12 << 29;
    QTest::newRow("731") << 731 << 2 << 1 << 1;
    QTest::newRow("65535") << 65535 << 179 << 7 << 14;
}

void TestSolarDate::splitSolarDays()
{
    QFETCH(int, r);
    QFETCH(int, years);
    QFETCH(int, month);
    QFETCH(int, day);

    uint16_t yearCount = 0xFFFF;
    uint16_t splitMonth = 0xFFFF;
    uint16_t splitDay = 0xFFFF;
    SplitSolarDays(static_cast<uint16_t>(r), yearCount, splitMonth, splitDay);
    QCOMPARE(yearCount, years);
    QCOMPARE(splitMonth, month);
    QCOMPARE(splitDay, day);
}

// Walks every day the 16-bit day number covers. The scheme advances one day at a time, except that
// 1 March repeats 29 February and 1 April skips a day in the Gregorian leap years (2004 aside), and
// 1 April skips a day in 1900 too. Day 30 of month 12 appears on 20 March of the years after those
// divisible by four, and nowhere else.
void TestSolarDate::followsDayByDayFrom1900To2078()
{
    const QDate first(1900, 1, 1);
    const QDate last(2078, 10, 6);
    SolarDate previous = Convert(first);
    for (QDate date = first.addDays(1); date <= last; date = date.addDays(1)) {
        const SolarDate current = Convert(date);
        const bool dayThirty = current.SolarMonth == 12 && current.SolarDay == 30;
        const bool expectDayThirty = date.month() == 3 && date.day() == 20 && date.year() % 4 == 1;
        if (dayThirty != expectDayThirty)
            QFAIL(qPrintable(QStringLiteral("%1 gives %2").arg(date.toString(Qt::ISODate), Text(current))));

        const bool firstOfMarch = date.month() == 3 && date.day() == 1;
        const bool firstOfApril = date.month() == 4 && date.day() == 1;
        const bool repeats = firstOfMarch && IsGregorianLeapYearOtherThan2004(date.year());
        const bool skips = firstOfApril && date.year() % 4 == 0 && date.year() != 2004;
        SolarDate expected = previous;
        if (dayThirty)
            expected.SolarDay = 30;
        else if (!repeats)
            expected = NextSolarDay(skips ? NextSolarDay(previous) : previous);
        if (Key(current) != Key(expected))
            QFAIL(qPrintable(QStringLiteral("%1 gives %2 after %3, expected %4")
                                 .arg(date.toString(Qt::ISODate), Text(current), Text(previous), Text(expected))));
        previous = current;
    }
}

// From 6 October 2078 (1457-7-14) every day is the one after the day before it: no year 1278, no day
// 0, month 12 with its thirtieth day every fourth year as before, and Gregorian 29 February a day like
// any other.
void TestSolarDate::goesOnDayByDayFrom2078To2200()
{
    const QDate first(2078, 10, 6);
    const QDate last(2200, 12, 31);
    SolarDate previous = Convert(first);
    QCOMPARE(Text(previous), QStringLiteral("1457-7-14"));
    int thirtieths = 0;
    for (QDate date = first.addDays(1); date <= last; date = date.addDays(1)) {
        const SolarDate current = Convert(date);
        const SolarDate expected = NextSolarDay(previous, true);
        if (Key(current) != Key(expected))
            QFAIL(qPrintable(QStringLiteral("%1 gives %2 after %3, expected %4")
                                 .arg(date.toString(Qt::ISODate), Text(current), Text(previous), Text(expected))));
        thirtieths += current.SolarMonth == 12 && current.SolarDay == 30;
        previous = current;
    }
    // 1459, 1463, .. 1575: 20 March 2081, .. 2097, then 21 March 2101, .. 2197.
    QCOMPARE(thirtieths, 30);
}

// Against the standard Solar Hijri calendar from 1990 to 2030: where the scheme is a day behind it shows
// the standard date of the day before, where it is a day ahead that of the day after. Qt's Jalali
// calendar stands in for the standard one; it matches ICU's Persian calendar on every day of the span.
void TestSolarDate::partsFromStandardCalendarOnlyOnKnownDays()
{
    const QCalendar standard(QCalendar::System::Jalali);
    QVERIFY(standard.isValid());

    auto inMarch = [](const QDate& date, int year) { return date.year() == year && date.month() == 3; };
    auto behind = [&](const QDate& date) {
        if (inMarch(date, 1992))
            return date.day() <= 20;
        for (int year : {1996, 2000, 2008, 2012, 2016, 2020, 2024, 2028})
            if (inMarch(date, year))
                return true;
        return date >= QDate(2029, 3, 21) && date <= QDate(2030, 3, 20);
    };
    auto ahead = [](const QDate& date) { return date >= QDate(1992, 4, 1) && date <= QDate(1993, 3, 20); };
    auto standardDate = [&](const QDate& date) {
        const QCalendar::YearMonthDay parts = standard.partsFromDate(date);
        return std::tuple(static_cast<uint16_t>(parts.year), static_cast<uint16_t>(parts.month),
                          static_cast<uint16_t>(parts.day));
    };

    int parted = 0;
    for (QDate date(1990, 1, 1); date <= QDate(2030, 12, 31); date = date.addDays(1)) {
        const auto scheme = Key(Convert(date));
        const auto same = standardDate(date);
        parted += scheme != same;
        const auto expected = behind(date) ? standardDate(date.addDays(-1))
            : ahead(date)                  ? standardDate(date.addDays(1))
                                           : same;
        // 1371-12-30 and 1407-12-30 are days the standard calendar does not have; the table pins them.
        if (date == QDate(1993, 3, 20) || date == QDate(2029, 3, 20))
            continue;
        if (scheme != expected)
            QFAIL(qPrintable(QStringLiteral("%1 gives %2").arg(date.toString(Qt::ISODate), Text(Convert(date)))));
    }
    QCOMPARE(parted, 988);
}

QTEST_GUILESS_MAIN(TestSolarDate)
#include "tst_calendar_solar_date.moc"
