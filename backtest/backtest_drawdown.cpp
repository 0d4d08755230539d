/*
 * Turns an equity curve into drawdowns per bar, then summarises them into depth and duration
 * figures. Drawdowns runs first; SummariseDrawdowns takes its output together with the bars'
 * moments, and needs at least as many moments as there are drawdowns.
 */
#include "backtest/backtest_drawdown.h"

#include <algorithm>

#include "backtest/backtest_calendar.h"

void Drawdowns(std::span<const double> equity, std::vector<double>& drawdowns) {
    drawdowns.resize(equity.size());
    // The peak starts at the first equity, so equities 100, 120, 90 give drawdowns 0, 0 and 1 -
    // 90/120 = 0.25.
    double peak = equity.empty() ? 0.0 : equity.front();
    for (std::size_t i = 0; i < equity.size(); ++i) {
        peak = std::max(peak, equity[i]);
        drawdowns[i] = 1.0 - equity[i] / peak;
    }
}

DrawdownSummary SummariseDrawdowns(std::span<const BacktestTime> times,
                                   std::span<const double> drawdowns) {
    DrawdownSummary summary;
    const std::size_t count = drawdowns.size();
    if (count == 0) {
        return summary;
    }
    summary.maximum = *std::max_element(drawdowns.begin(), drawdowns.end());
    double depthSum = 0.0;
    BacktestTime lengthSum = 0;
    BacktestTime longest = 0;
    // A mark equal to count stands for no mark yet, since no real bar index can equal count.
    std::size_t mark = count;  // the last bar of Z so far; none yet
    double depth = 0.0;        // the deepest drawdown since that mark
    for (std::size_t i = 0; i < count; ++i) {
        depth = std::max(depth, drawdowns[i]);
        // Bars still in a drawdown only deepen depth; a zero drawdown, or the last bar, closes the
        // stretch.
        if (drawdowns[i] != 0.0 && i + 1 != count) {
            continue;
        }
        // i >= mark + 2 requires at least one bar between the two marks. Marks at bars 3 and 4
        // (two highs in a row) enclose no period, while marks at 3 and 5 do, lasting times[5] -
        // times[3] seconds.
        if (mark != count && i >= mark + 2) {
            const BacktestTime length = times[i] - times[mark];
            ++summary.periods;
            depthSum += depth;
            lengthSum += length;
            longest = std::max(longest, length);
        }
        mark = i;
        // depth restarts from the mark's own drawdown, which is 0 unless the mark is the last bar.
        depth = drawdowns[i];
    }
    if (summary.periods > 0) {
        summary.averageDepth = depthSum / summary.periods;
        summary.longestDays = CeilDays(longest);
        summary.averageDays = CeilMeanDays(lengthSum, summary.periods);
        return summary;
    }
    // No period: the drawdowns, if any, are those of the last bar alone.
    double sum = 0.0;
    int nonzero = 0;
    for (const double drawdown : drawdowns) {
        if (drawdown != 0.0) {
            sum += drawdown;
            ++nonzero;
        }
    }
    if (nonzero > 0) {
        summary.averageDepth = sum / nonzero;
    }
    return summary;
}
