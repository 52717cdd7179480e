#pragma once

#include <cstdint>

namespace navak {

// A date of the program's own solar calendar. It is not the standard Solar Hijri date: the scheme counts
// 365-day years from a common origin and patches leap days with small corrections, and the label shows
// whatever the scheme yields.
struct SolarDate {
    uint16_t SolarYear;
    uint16_t SolarMonth;
    uint16_t SolarDay;
};

// Converts a local Gregorian date. Never fails: every input gives some date. From 7 October 2078 (1457-7-15),
// where the scheme's 16-bit day number would start again from 0, each day is the one after the day before
// it, month 12 having its thirtieth day in the years the scheme gave it one.
SolarDate ToSolarDate(uint16_t Year, uint16_t Month, uint16_t Day);

// Days since 1 January 1900 (which is 0), every Gregorian year counted as 365 days. All of March 2004
// counts one day more.
uint32_t GregorianDayCount(uint32_t YearOffset, uint8_t Month, uint8_t Day);

// Splits a scheme day number into whole 365-day years, a month (six of 31 days, five of 30, then 29) and
// the day left over. 0 gives day 0 of month 1; 365 gives day 29 of month 12.
void SplitSolarDays(uint16_t R, uint16_t& YearCount, uint16_t& SplitMonth, uint16_t& SplitDay);

}  // namespace navak
