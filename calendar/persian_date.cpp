#include "calendar/persian_date.h"

#include <array>
#include <string_view>

namespace navak {

namespace {

// The names are kept as code points rather than Persian text in the source: they spell yeh and kaf with
// the Arabic letters (U+064A, U+0643) and some weekdays hold a zero-width non-joiner (U+200C) that no
// editor shows. Each one encodes in code page 1256 to the bytes the label has always shown.
constexpr std::array<std::u16string_view, 12> MonthNames = {
    u"\u0641\u0631\u0648\u0631\u062F\u064A\u0646",  // Farvardin
    u"\u0627\u0631\u062F\u064A\u0628\u0647\u0634\u062A",  // Ordibehesht
    u"\u062E\u0631\u062F\u0627\u062F",  // Khordad
    u"\u062A\u064A\u0631",  // Tir
    u"\u0645\u0631\u062F\u0627\u062F",  // Mordad
    u"\u0634\u0647\u0631\u064A\u0648\u0631",  // Shahrivar
    u"\u0645\u0647\u0631",  // Mehr
    u"\u0622\u0628\u0627\u0646",  // Aban
    u"\u0622\u0630\u0631",  // Azar
    u"\u062F\u064A",  // Dey
    u"\u0628\u0647\u0645\u0646",  // Bahman
    u"\u0627\u0633\u0641\u0646\u062F",  // Esfand
};

// 1 = Sunday .. 7 = Saturday.
constexpr std::array<std::u16string_view, 7> WeekdayNames = {
    u"\u064A\u0643\u200C\u0634\u0646\u0628\u0647",  // Sunday (with its zero-width non-joiner)
    u"\u062F\u0648\u0634\u0646\u0628\u0647",  // Monday
    u"\u0633\u0647\u200C\u0634\u0646\u0628\u0647",  // Tuesday (with its zero-width non-joiner)
    u"\u0686\u0647\u0627\u0631\u0634\u0646\u0628\u0647",  // Wednesday
    u"\u067E\u0646\u062C\u200C\u0634\u0646\u0628\u0647",  // Thursday (with its zero-width non-joiner)
    u"\u062C\u0645\u0639\u0647",  // Friday
    u"\u0634\u0646\u0628\u0647",  // Saturday
};

QString FromTable(std::u16string_view Name)
{
    return QStringView(Name.data(), static_cast<qsizetype>(Name.size())).toString();
}

}  // namespace

QString SolarMonthName(uint8_t Month)
{
    if (Month < 1 || Month > 12)
        return {};
    return FromTable(MonthNames[Month - 1]);
}

QString WeekdayName(int Number)
{
    if (Number < 1 || Number > 7)
        return {};
    return FromTable(WeekdayNames[Number - 1]);
}

int SundayFirstWeekday(const QDate& Date)
{
    if (!Date.isValid())
        return 0;
    return Date.dayOfWeek() % 7 + 1;
}

QString PersianDateCaption(const QString& Weekday, const SolarDate& Date)
{
    // ASCII comma and space, no space after a comma: the label has always read this way.
    return Weekday + u',' + QString::number(Date.SolarDay) + u' '
        + SolarMonthName(static_cast<uint8_t>(Date.SolarMonth)) + u',' + QString::number(Date.SolarYear);
}

}  // namespace navak
