#include "backtest/backtest_calendar.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The day of a moment, by unsigned division (moments are never negative), which is cheaper.
std::uint64_t DayOf(BacktestTime time) {
    return static_cast<std::uint64_t>(time) / static_cast<std::uint64_t>(kSecondsPerDay);
}

// The group of a moment: its calendar day, the Monday of its week, its month or its year.
std::uint64_t GroupOf(BacktestTime time, ReturnPeriod period) {
    const std::uint64_t day = DayOf(time);
    switch (period) {
        case ReturnPeriod::kDay:
            return day;
        case ReturnPeriod::kWeek:
            return day - (day + 5) % 7;
        case ReturnPeriod::kMonth:
        case ReturnPeriod::kYear: {
            int year, month, dayOfMonth;
            SplitDate(static_cast<DayNumber>(day), year, month, dayOfMonth);
            return static_cast<std::uint64_t>(period == ReturnPeriod::kMonth ? year * 12 + month
                                                                             : year);
        }
    }
    return day;
}

}  // namespace

double BarSpacingSeconds(std::span<const BacktestTime> times) {
    if (times.size() < 2) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const std::span<const BacktestTime> last = times.last(std::min<std::size_t>(times.size(), 100));
    std::vector<BacktestTime> gaps(last.size() - 1);
    for (std::size_t i = 1; i < last.size(); ++i) {
        gaps[i - 1] = last[i] - last[i - 1];
    }
    std::sort(gaps.begin(), gaps.end());
    const std::size_t middle = gaps.size() / 2;
    if (gaps.size() % 2 == 1) {
        return static_cast<double>(gaps[middle]);
    }
    return (static_cast<double>(gaps[middle - 1]) + static_cast<double>(gaps[middle])) / 2.0;
}

Annualisation AnnualisationOf(std::span<const BacktestTime> times) {
    const double spacing = BarSpacingSeconds(times);
    // Whole days, as a Timedelta's days: rounded down.
    const double days = std::floor(spacing / static_cast<double>(kSecondsPerDay));
    if (days == 7.0) {
        return {52, ReturnPeriod::kWeek};
    }
    if (days == 31.0) {
        return {12, ReturnPeriod::kMonth};
    }
    if (days == 365.0) {
        return {1, ReturnPeriod::kYear};
    }
    std::size_t weekend = 0;
    for (const BacktestTime time : times) {
        weekend += (DayOf(time) + 5) % 7 >= 5 ? 1 : 0;  // Saturday or Sunday
    }
    const bool haveWeekends =
        !times.empty() &&
        static_cast<double>(weekend) / static_cast<double>(times.size()) > 2.0 / 7.0 * 0.6;
    return {haveWeekends ? 365 : 252, ReturnPeriod::kDay};
}

void PeriodReturns(std::span<const BacktestTime> times, std::span<const double> equity,
                   ReturnPeriod period, std::vector<double>& returns) {
    returns.clear();
    double previous = std::numeric_limits<double>::quiet_NaN();
    const std::size_t count = times.size();
    std::uint64_t group = count > 0 ? GroupOf(times[0], period) : 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Only the last bar of its period counts.
        if (i + 1 < count) {
            const std::uint64_t next = GroupOf(times[i + 1], period);
            const bool same = next == group;
            group = next;
            if (same) {
                continue;
            }
        }
        if (!std::isnan(previous)) {
            const double change = equity[i] / previous - 1.0;
            if (!std::isnan(change)) {
                returns.push_back(change);
            }
        }
        previous = equity[i];
    }
}
