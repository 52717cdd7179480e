#include "calendar/solar_date.h"

#include <array>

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
