// The footer's date, rewritten each time the window becomes active.

#include "app/form1.h"
#include "calendar/persian_date.h"
#include "calendar/solar_date.h"

QString TForm1::PersianWeekdayName(const QDate& Today)
{
    return navak::WeekdayName(navak::SundayFirstWeekday(Today));
}

void TForm1::FormActivate()
{
    // One reading of the clock for both the weekday and the date: two readings either side of
    // midnight joined one day's weekday to the day before's date.
    const QDate today = FPlatform.clock.Now().date();
    const navak::SolarDate date = navak::ToSolarDate(
        static_cast<uint16_t>(today.year()), static_cast<uint16_t>(today.month()), static_cast<uint16_t>(today.day()));
    Label6->setCaption(navak::PersianDateCaption(PersianWeekdayName(today), date));
}
