#pragma once

#include "calendar/solar_date.h"

#include <QDate>
#include <QString>

#include <cstdint>

namespace navak {

// Name of a solar month, 1 (Farvardin) to 12 (Esfand); an empty string outside that range.
QString SolarMonthName(uint8_t Month);

// Name of a weekday numbered 1 = Sunday .. 7 = Saturday; an empty string outside that range.
QString WeekdayName(int Number);

// Weekday of a Gregorian date numbered 1 = Sunday .. 7 = Saturday, the numbering of WeekdayName.
// 0 for an invalid date.
int SundayFirstWeekday(const QDate& Date);

// The date label's text: weekday name, ",", day, " ", month name, ",", year, with ASCII digits. The
// weekday is passed in rather than derived from the date: it follows the Gregorian day the clock read,
// not the solar date, which the scheme sometimes puts a day off.
QString PersianDateCaption(const QString& Weekday, const SolarDate& Date);

}  // namespace navak
