#include "calendar/solar_date.h"

#include <array>
#include <cstdint>

namespace navak {

namespace {

// Days of a 365-day year before the first of each month: the scheme ignores 29 February, so that day and
// 1 March share a number in the leap years.
constexpr std::array<uint32_t, 12> CumulativeDays = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// 104 * 365 + 59: the count before 1 March 2004, the one pair of year and month that hits it.
constexpr uint32_t March2004 = 38019;

// Scheme day number of 1 January 1900; day 1 is 1 Farvardin 1278.
constexpr uint32_t Origin = 287;

constexpr uint16_t FirstSolarYear = 1278;

constexpr uint16_t Low16(uint32_t Value)
{
    return static_cast<uint16_t>(Value & 0xFFFFu);
}

bool IsGregorianLeapYear(uint32_t Year)
{
    return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}

bool IsValidGregorianDate(uint16_t Year, uint16_t Month, uint16_t Day)
{
    constexpr std::array<uint16_t, 12> Lengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Month < 1 || Month > 12 || Day < 1)
        return false;
    return Day <= Lengths[Month - 1] + (Month == 2 && IsGregorianLeapYear(Year) ? 1 : 0);
}

// Days from 1 March of year 0 of the proleptic Gregorian calendar, so that a leap day ends its year.
constexpr int64_t GregorianDayNumber(int64_t Year, int64_t Month, int64_t Day)
{
    if (Month <= 2)
        --Year;
    const int64_t Era = Year / 400;
    const int64_t YearOfEra = Year - Era * 400;
    const int64_t DayOfYear = (153 * (Month > 2 ? Month - 3 : Month + 9) + 2) / 5 + Day - 1;
    return Era * 146097 + YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
}

// 7 October 2078 is the first day whose day number no longer fits in 16 bits. Taken as it was, it
// read 1278-1-0 and the footer went back two centuries; from it on the days are counted from the
// one before it instead, 6 October 2078 being 1457-7-14.
constexpr int64_t FirstDayPastTheScheme = GregorianDayNumber(2078, 10, 7);
constexpr SolarDate FirstSolarDayPastTheScheme = {1457, 7, 15};

// The leap rule the scheme keeps up to 2078: day 30 of month 12 falls on 20 March of the Gregorian
// years that leave 1 when divided by four, the month 12 of solar year SolarYear + 622.
bool HasThirtiethOfMonth12(uint32_t SolarYear)
{
    return (SolarYear + 622) % 4 == 1;
}

uint32_t SolarMonthLength(uint32_t SolarYear, uint32_t Month)
{
    if (Month <= 6)
        return 31;
    if (Month <= 11)
        return 30;
    return HasThirtiethOfMonth12(SolarYear) ? 30 : 29;
}

uint32_t SolarYearLength(uint32_t SolarYear)
{
    return HasThirtiethOfMonth12(SolarYear) ? 366 : 365;
}

// The solar date Days days after 1457-7-15, one day after the other.
SolarDate SolarDaysPastTheScheme(uint32_t Days)
{
    uint32_t Year = FirstSolarDayPastTheScheme.SolarYear;
    // Days since the first of the year: six months of 31 days and 14 days lie before 1457-7-15.
    uint32_t Left = Days + 6 * 31 + FirstSolarDayPastTheScheme.SolarDay - 1;
    // Every four years hold one year with a thirtieth of month 12.
    constexpr uint32_t FourYears = 4 * 365 + 1;
    Year += Left / FourYears * 4;
    Left %= FourYears;
    while (Left >= SolarYearLength(Year)) {
        Left -= SolarYearLength(Year);
        ++Year;
    }
    uint32_t Month = 1;
    while (Left >= SolarMonthLength(Year, Month)) {
        Left -= SolarMonthLength(Year, Month);
        ++Month;
    }
    return SolarDate {static_cast<uint16_t>(Year), static_cast<uint16_t>(Month), static_cast<uint16_t>(Left + 1)};
}

}  // namespace

uint32_t GregorianDayCount(uint32_t YearOffset, uint8_t Month, uint8_t Day)
{
    uint32_t A = YearOffset * 365u;
    if (Month >= 1 && Month <= 12)
        A += CumulativeDays[Month - 1];
    if (A == March2004)
        return A + Day;
    // Day 0 wraps to 255 here on purpose: the difference has always been a byte wide.
    return A + static_cast<uint8_t>(Day - 1);
}

void SplitSolarDays(uint16_t R, uint16_t& YearCount, uint16_t& SplitMonth, uint16_t& SplitDay)
{
    YearCount = 0;
    SplitMonth = 1;
    while (R > 365) {
        R -= 365;
        ++YearCount;
    }
    while (R > 31 && SplitMonth < 6) {
        R -= 31;
        ++SplitMonth;
    }
    if (R > 31 && SplitMonth == 6) {
        R -= 31;
        SplitMonth = 7;
        while (R > 30 && SplitMonth < 12) {
            R -= 30;
            ++SplitMonth;
        }
    }
    SplitDay = R;
}

SolarDate ToSolarDate(uint16_t Year, uint16_t Month, uint16_t Day)
{
    if (IsValidGregorianDate(Year, Month, Day)) {
        const int64_t Past = GregorianDayNumber(Year, Month, Day) - FirstDayPastTheScheme;
        if (Past >= 0)
            return SolarDaysPastTheScheme(static_cast<uint32_t>(Past));
    }

    const auto YearOffset = static_cast<uint16_t>(Year - 1900);
    uint32_t SolarDayNumber =
        GregorianDayCount(YearOffset, static_cast<uint8_t>(Month), static_cast<uint8_t>(Day)) + Origin;

    // The leap day of a Gregorian year divisible by four is paid back from April; March is left one day
    // short on purpose.
    if (YearOffset % 4 == 0 && Month > 3)
        ++SolarDayNumber;

    // Taken once: the tests below must see the quotient from before the correction of the next line.
    const auto YearQuotient = static_cast<uint16_t>(Low16(SolarDayNumber) / 365);

    // Carries the April correction over into January to mid-March of the following year.
    if (YearQuotient % 4 == 1 && YearOffset % 4 == 1)
        ++SolarDayNumber;

    // 20 March of those following years lands on the same number as 19 March; show it as day 30.
    const uint16_t LeapDayFlag =
        (YearQuotient % 4 == 2 && YearOffset % 4 == 1 && Low16(SolarDayNumber) % 365 == 0) ? 1 : 0;

    uint16_t YearCount = 0;
    uint16_t SplitMonth = 0;
    uint16_t SplitDay = 0;
    SplitSolarDays(Low16(SolarDayNumber), YearCount, SplitMonth, SplitDay);

    return SolarDate {static_cast<uint16_t>(YearCount + FirstSolarYear), SplitMonth,
                      static_cast<uint16_t>(SplitDay + LeapDayFlag)};
}

}  // namespace navak
