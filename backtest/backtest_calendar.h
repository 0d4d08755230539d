#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "backtest/backtest_bars.h"

// The calendar side of the statistics, as the reference engine infers it from the bars' dates:
// how many periods make a year, the returns from one period to the next, and durations in days.

// The periods the equity's returns are taken over.
enum class ReturnPeriod { kDay, kWeek, kMonth, kYear };

struct Annualisation {
    int periodsPerYear = 252;
    ReturnPeriod period = ReturnPeriod::kDay;
};

// The day of the week as pandas numbers it: Monday 0 to Sunday 6.
inline int DayOfWeek(DayNumber date) {
    return (static_cast<int>(date) + 5) % 7;  // day number 1 was a Sunday
}

// The spacing of the bars: the median of the gaps between consecutive moments among the last 100
// bars (the mean of the middle two for an even number of gaps), in seconds; NaN with fewer than
// two bars.
double BarSpacingSeconds(std::span<const BacktestTime> times);

// The periods per year: 52 for a spacing of 7 whole days, 12 for 31, 1 for 365; otherwise 365 when
// more than 2/7 x 0.6 of the bars fall on a Saturday or Sunday, else 252. The returns are taken
// by week, month or year for the first three, else by calendar day.
Annualisation AnnualisationOf(std::span<const BacktestTime> times);

// The returns from one period to the next: the equity of the last bar of each period that has
// bars, over that of the period before, less 1. A return that is not a number (0 over 0, once the
// money has run out) is left out, as the reference engine drops it.
void PeriodReturns(std::span<const BacktestTime> times, std::span<const double> equity,
                   ReturnPeriod period, std::vector<double>& returns);

// A calendar time of at least 0 seconds rounded up to whole days.
inline std::int64_t CeilDays(BacktestTime seconds) {
    return (seconds + kSecondsPerDay - 1) / kSecondsPerDay;
}
// The mean of `count` (above 0) times that add up to `total` seconds, rounded up to whole days.
inline std::int64_t CeilMeanDays(BacktestTime total, std::int64_t count) {
    const BacktestTime span = count * kSecondsPerDay;
    return (total + span - 1) / span;
}
