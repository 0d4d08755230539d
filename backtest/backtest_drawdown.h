#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "backtest/backtest_bars.h"

// Drawdowns: how far the equity stands below its highest value so far, and the periods it spends
// there.

// dd[i] = 1 - equity[i] / max(equity[0..i]), a fraction (0 at a new high).
void Drawdowns(std::span<const double> equity, std::vector<double>& drawdowns);

struct DrawdownSummary {
    double maximum = 0.0;  // the largest drawdown, a fraction
    // The mean of the periods' depths (a fraction); without a period, the mean of the drawdowns
    // that are not 0; none when every drawdown is 0.
    std::optional<double> averageDepth;
    // The longest period and the mean period, rounded up to whole days; none without a period.
    std::optional<std::int64_t> longestDays;
    std::optional<std::int64_t> averageDays;
    int periods = 0;
};

// The drawdown periods of `drawdowns` at the bars' `times`: the bars where the drawdown is 0 and
// the last bar mark the periods' ends, and two such marks at least two bars apart enclose a
// period, from the peak to the recovery (or to the last bar), as deep as the deepest drawdown
// inside it.
DrawdownSummary SummariseDrawdowns(std::span<const BacktestTime> times,
                                   std::span<const double> drawdowns);
