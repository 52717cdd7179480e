// The footer's date, rewritten each time the window becomes active.

#include "app/form1.h"
#include "calendar/persian_date.h"
#include "calendar/solar_date.h"

QString TForm1::PersianWeekdayName()
{
    // A clock reading of its own: the weekday is today's even if midnight has just passed.
    return navak::WeekdayName(navak::SundayFirstWeekday(FPlatform.clock.Now().date()));
}

void TForm1::FormActivate()
{
    const QDate today = FPlatform.clock.Now().date();
    const navak::SolarDate date = navak::ToSolarDate(
        static_cast<uint16_t>(today.year()), static_cast<uint16_t>(today.month()), static_cast<uint16_t>(today.day()));
    Label6->setCaption(navak::PersianDateCaption(PersianWeekdayName(), date));
}
