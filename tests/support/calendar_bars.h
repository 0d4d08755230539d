#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

// The tests' own grouping of records into bars of a period, written from the standard calendar
// and independent of the program's: the oracle that daily, weekly and monthly bars are checked
// against.

// One record's values.
struct OracleRecord {
    double open, high, low, close, volume, openInterest;
};

// The bar of a group of consecutive records: the first open, the highest high, the lowest low,
// the last close, the summed volume and the last open interest; `last` is the group's last
// record, whose date the bar takes.
struct OracleBar {
    OracleRecord values;
    std::size_t last;
};

// The Monday on or before `day`: weeks run Monday to Sunday.
inline long WeekOf(std::chrono::sys_days day) {
    using namespace std::chrono;
    return (day - (weekday(day) - Monday)).time_since_epoch().count();
}
inline long MonthOf(std::chrono::sys_days day) {
    const std::chrono::year_month_day date(day);
    return static_cast<long>(static_cast<int>(date.year())) * 12 +
           static_cast<long>(unsigned(date.month()));
}
// Quarters run January to March, April to June, July to September, October to December.
inline long QuarterOf(std::chrono::sys_days day) {
    const std::chrono::year_month_day date(day);
    return static_cast<long>(static_cast<int>(date.year())) * 4 +
           static_cast<long>((unsigned(date.month()) - 1) / 3);
}
inline long YearOf(std::chrono::sys_days day) {
    return static_cast<int>(std::chrono::year_month_day(day).year());
}

// Records 0 to count - 1, in time order, grouped into one bar for each run of equal `key(i)`;
// `record(i)` gives record i's values.
template <typename Key, typename Record>
std::vector<OracleBar> GroupRecords(std::size_t count, Key key, Record record) {
    std::vector<OracleBar> bars;
    for (std::size_t i = 0; i < count; ++i) {
        const OracleRecord values = record(i);
        if (bars.empty() || key(bars.back().last) != key(i)) {
            bars.push_back({values, i});
            bars.back().values.volume = 0.0;
        }
        OracleBar& bar = bars.back();
        bar.last = i;
        bar.values.high = std::max(bar.values.high, values.high);
        bar.values.low = std::min(bar.values.low, values.low);
        bar.values.close = values.close;
        bar.values.volume += values.volume;
        bar.values.openInterest = values.openInterest;
    }
    return bars;
}
