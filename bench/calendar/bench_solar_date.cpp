// Converts every day the scheme covers before its day number wraps (1 January 1900 to 6 October 2078),
// once with our arithmetic and once with ICU's Persian calendar, to show what the small scheme costs
// next to a full calendar library.
#include "calendar/solar_date.h"

#include <benchmark/benchmark.h>
#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace navak;

namespace {

// One day in both forms the runs start from: the date fields for ToSolarDate and for ICU's
// Gregorian calendar, and the instant for the run that skips the Gregorian step.
struct GregorianDay {
    uint16_t Year;
    uint16_t Month;
    uint16_t Day;
    double Millis;  // midnight UTC, for the ICU run that starts from an instant
};

const std::vector<GregorianDay>& AllDays()
{
    // Built on the first call and shared afterwards. The runs call this ahead of their timed
    // loops, so building the list stays out of the figures.
    static const std::vector<GregorianDay> all = [] {
        using namespace std::chrono;
        std::vector<GregorianDay> result;
        const sys_days last = sys_days {year {2078} / October / 6};
        // Counts in whole days with both ends included, which gives 65293 entries.
        for (sys_days day = sys_days {year {1900} / January / 1}; day <= last; day += days {1}) {
            const year_month_day ymd {day};
            // Days count from 1 January 1970, so earlier dates get a negative instant: 1 January
            // 1900 is day -25567, or -2208988800000 ms.
            result.push_back({static_cast<uint16_t>(static_cast<int>(ymd.year())),
                              static_cast<uint16_t>(static_cast<unsigned>(ymd.month())),
                              static_cast<uint16_t>(static_cast<unsigned>(ymd.day())),
                              static_cast<double>(day.time_since_epoch().count()) * 86400000.0});
        }
        return result;
    }();
    return all;
}

std::unique_ptr<icu::Calendar> PersianCalendar()
{
    UErrorCode status = U_ZERO_ERROR;
    // The calendar takes ownership of the cloned zone. It has to be GMT because Millis is midnight
    // UTC; a zone west of it would put each instant on the day before.
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), icu::Locale("fa_IR@calendar=persian"), status));
    if (U_FAILURE(status))
        throw std::runtime_error(u_errorName(status));
    return calendar;
}

void ReportDays(benchmark::State& state)
{
    // One iteration converts the whole list, so iterations times days makes the item rate a rate
    // of single conversions. This runs after the loop, when the iteration count is complete.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(AllDays().size()));
    state.counters["days"] = static_cast<double>(AllDays().size());
}

void BM_ToSolarDate(benchmark::State& state)
{
    const auto& days = AllDays();
    for (auto _ : state) {
        uint32_t sum = 0;
        for (const GregorianDay& day : days) {
            const SolarDate solar = ToSolarDate(day.Year, day.Month, day.Day);
            sum += solar.SolarYear + solar.SolarMonth + solar.SolarDay;
        }
        // Using the sum keeps the compiler from dropping the conversions as dead code.
        benchmark::DoNotOptimize(sum);
    }
    ReportDays(state);
}

// The like-for-like run: from Gregorian year, month and day, as the clock gives them.
void BM_IcuPersianFromGregorianFields(benchmark::State& state)
{
    const auto& days = AllDays();
    const auto persian = PersianCalendar();
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar gregorian(icu::TimeZone::getGMT()->clone(), status);
    for (auto _ : state) {
        int32_t sum = 0;
        for (const GregorianDay& day : days) {
            // Clears the time of day as well, which set() with three fields would leave as it was,
            // so that getTime() gives midnight.
            gregorian.clear();
            // ICU counts months from zero: January goes in as 0, and the Persian month read back
            // below gets 1 added.
            gregorian.set(day.Year, day.Month - 1, day.Day);
            persian->setTime(gregorian.getTime(status), status);
            sum += persian->get(UCAL_EXTENDED_YEAR, status) + persian->get(UCAL_MONTH, status) + 1
                + persian->get(UCAL_DATE, status);
        }
        benchmark::DoNotOptimize(sum);
    }
    // One check after the loop is enough, because ICU calls return early once status holds a
    // failure and leave it there.
    if (U_FAILURE(status))
        state.SkipWithError(u_errorName(status));
    ReportDays(state);
}

// ICU's Persian side alone, the Gregorian-to-instant step done beforehand.
void BM_IcuPersianFromInstant(benchmark::State& state)
{
    const auto& days = AllDays();
    const auto persian = PersianCalendar();
    UErrorCode status = U_ZERO_ERROR;
    for (auto _ : state) {
        int32_t sum = 0;
        for (const GregorianDay& day : days) {
            persian->setTime(day.Millis, status);
            sum += persian->get(UCAL_EXTENDED_YEAR, status) + persian->get(UCAL_MONTH, status) + 1
                + persian->get(UCAL_DATE, status);
        }
        benchmark::DoNotOptimize(sum);
    }
    if (U_FAILURE(status))
        state.SkipWithError(u_errorName(status));
    ReportDays(state);
}

}  // namespace

BENCHMARK(BM_ToSolarDate)->Unit(benchmark::kMicrosecond);
// Milliseconds here, microseconds for our own arithmetic above: bring them to one unit before
// comparing.
BENCHMARK(BM_IcuPersianFromGregorianFields)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IcuPersianFromInstant)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
