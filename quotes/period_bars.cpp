#include "quotes/period_bars.h"

#include <algorithm>
#include <string>

#include "quotes/ascii_case.h"

namespace {

constexpr struct {
    BarPeriod period;
    const char* name;     // in the title and the read-out
    const char* keyword;  // on the command line
} kPeriods[] = {
    {BarPeriod::kAsStored, "", "stored"},
    {BarPeriod::kDaily, "Daily", "daily"},
    {BarPeriod::kWeekly, "Weekly", "weekly"},
    {BarPeriod::kMonthly, "Monthly", "monthly"},
    {BarPeriod::kQuarterly, "Quarterly", "quarterly"},
    {BarPeriod::kYearly, "Yearly", "yearly"},
};

// Day number 1 is Sunday 1 January 1961: (n + 5) / 7 steps up on every Monday.
long WeekOf(DayNumber date) {
    return (static_cast<long>(date) + 5) / 7;
}

long MonthOf(DayNumber date) {
    int year, month, day;
    SplitDate(date, year, month, day);
    return year * 12L + month;
}

long QuarterOf(DayNumber date) {
    int year, month, day;
    SplitDate(date, year, month, day);
    return year * 4L + (month - 1) / 3;
}

long YearOf(DayNumber date) {
    int year, month, day;
    SplitDate(date, year, month, day);
    return year;
}

// The bar's group: records of the same key in a row make one bar. Undated records stay apart
// from dated ones.
long KeyOf(DayNumber date, BarPeriod period) {
    if (date == 0) {
        return -1;
    }
    switch (period) {
        case BarPeriod::kWeekly:
            return WeekOf(date);
        case BarPeriod::kMonthly:
            return MonthOf(date);
        case BarPeriod::kQuarterly:
            return QuarterOf(date);
        case BarPeriod::kYearly:
            return YearOf(date);
        default:
            return date;
    }
}

}  // namespace

const char* PeriodName(BarPeriod period) {
    for (const auto& known : kPeriods) {
        if (known.period == period) {
            return known.name;
        }
    }
    return "";
}

bool ParsePeriod(std::string_view text, BarPeriod& period) {
    for (const auto& known : kPeriods) {
        if (EqualsIgnoringAsciiCase(text, known.keyword)) {
            period = known.period;
            return true;
        }
    }
    return false;
}

bool PeriodBarsAreRecords(BarPeriod period, bool intraday) {
    return period == BarPeriod::kAsStored || (period == BarPeriod::kDaily && !intraday);
}

std::vector<PriceBar> MakePeriodBars(std::span<const PriceBar> records, BarPeriod period,
                                     bool intraday, bool hasVolume) {
    if (PeriodBarsAreRecords(period, intraday)) {
        return {records.begin(), records.end()};
    }
    std::vector<PriceBar> bars;
    bars.reserve(period == BarPeriod::kDaily ? records.size() / 8 + 1 : records.size() / 4 + 1);
    long key = 0;
    for (const PriceBar& record : records) {
        const long recordKey = KeyOf(record.date, period);
        if (bars.empty() || recordKey != key) {
            key = recordKey;
            PriceBar bar = record;
            bar.time = 0;
            bars.push_back(bar);
            continue;
        }
        PriceBar& bar = bars.back();
        bar.date = record.date;
        bar.high = std::max(bar.high, record.high);  // missing (-1) everywhere stays -1
        bar.low = std::min(bar.low, record.low);
        bar.close = record.close;
        if (hasVolume) {
            bar.volume += record.volume;
        }
        bar.openInterest = record.openInterest;
    }
    return bars;
}
