/*
 * Infers how often bars come and how many return periods make a year, then turns an equity curve
 * into returns per day, week, month or year. AnnualisationOf chooses the period from
 * BarSpacingSeconds and, for day-like spacing, from the share of weekend bars. PeriodReturns sends
 * that period to a template, which groups moments with GroupOf and keeps the equity at the last
 * bar of each run of equal groups. The moments must therefore be in time order: an out-of-order
 * bar would split one period into several.
 */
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
template <ReturnPeriod kPeriod>
std::uint64_t GroupOf(BacktestTime time) {
    const std::uint64_t day = DayOf(time);
    if constexpr (kPeriod == ReturnPeriod::kDay) {
        return day;
    } else if constexpr (kPeriod == ReturnPeriod::kWeek) {
        // Day number 1 is a Sunday, so (day + 5) % 7 is 0 on a Monday, and subtracting it steps
        // back to that week's Monday. For example, day 2 (Monday) gives 7 % 7 = 0 and stays 2,
        // while day 8 (Sunday) gives 13 % 7 = 6 and maps to 2.
        return day - (day + 5) % 7;
    } else {
        int year, month, dayOfMonth;
        SplitDate(static_cast<DayNumber>(day), year, month, dayOfMonth);
        // year * 12 + month gives every month its own number that rises with time; yearly groups
        // use the year alone.
        return static_cast<std::uint64_t>(kPeriod == ReturnPeriod::kMonth ? year * 12 + month
                                                                          : year);
    }
}

// PeriodReturns for one kind of period.
template <ReturnPeriod kPeriod>
void ReturnsOf(std::span<const BacktestTime> times, std::span<const double> equity,
               std::vector<double>& returns) {
    returns.clear();
    const std::size_t count = times.size();
    if (count == 0) {
        return;
    }
    // NaN means no period has closed yet, so the first period yields no return, only a starting
    // equity.
    double previous = std::numeric_limits<double>::quiet_NaN();
    std::uint64_t group = GroupOf<kPeriod>(times[0]);
    for (std::size_t i = 0; i < count; ++i) {
        // Only the last bar of its period counts.
        if (i + 1 < count) {
            // Each bar's group is compared with the next bar's, and group moves on either way, so
            // GroupOf runs once per bar. The last bar always closes its period.
            const std::uint64_t next = GroupOf<kPeriod>(times[i + 1]);
            const bool same = next == group;
            group = next;
            if (same) {
                continue;
            }
        }
        if (!std::isnan(previous)) {
            // For example, an equity of 100 at the end of one week and 110 at the end of the next
            // gives 0.1.
            const double change = equity[i] / previous - 1.0;
            if (!std::isnan(change)) {
                returns.push_back(change);
            }
        }
        previous = equity[i];
    }
}

}  // namespace

double BarSpacingSeconds(std::span<const BacktestTime> times) {
    if (times.size() < 2) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    // Only the last 100 moments are looked at (fewer when there are fewer bars), giving at most 99
    // gaps.
    const std::span<const BacktestTime> last = times.last(std::min<std::size_t>(times.size(), 100));
    std::vector<BacktestTime> gaps(last.size() - 1);
    for (std::size_t i = 1; i < last.size(); ++i) {
        gaps[i - 1] = last[i] - last[i - 1];
    }
    std::sort(gaps.begin(), gaps.end());
    // For example, gaps 60, 60, 120 (an odd count) give 60, and gaps 1, 1, 7, 7 give (1 + 7) / 2 =
    // 4.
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
    // No more than one return per bar can come out, so that much room is reserved up front. Each
    // template clears the vector first, so results from an earlier call never remain.
    returns.reserve(times.size());
    switch (period) {
        case ReturnPeriod::kDay:
            ReturnsOf<ReturnPeriod::kDay>(times, equity, returns);
            break;
        case ReturnPeriod::kWeek:
            ReturnsOf<ReturnPeriod::kWeek>(times, equity, returns);
            break;
        case ReturnPeriod::kMonth:
            ReturnsOf<ReturnPeriod::kMonth>(times, equity, returns);
            break;
        case ReturnPeriod::kYear:
            ReturnsOf<ReturnPeriod::kYear>(times, equity, returns);
            break;
    }
}
