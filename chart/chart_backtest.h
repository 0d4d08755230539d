#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "chart/shown_bars.h"
#include "quotes/price_series.h"

// A backtest's result as the chart of the security it was run on shows it: the equity and its
// drawdown in panes under the price, and an arrow at every fill. The window gives it to the engine
// (CBars::SetBacktest) while the result is open; the history lines it up with its bars at any
// period, once per change.

// A bar's moment: its day number * 86,400 + its time of day in seconds, as the backtest counts.
using ChartMoment = std::int64_t;

// One order filled: the moment of the bar it was filled on and the price, the spread included.
struct ChartFill {
    ChartMoment moment = 0;
    double price = 0.0;
    bool buy = true;  // a long position opened or a short one closed; else sold
};

struct ChartBacktest {
    // The security tested: the quote directory as the engine holds it, its row and its symbol
    // as stored.
    std::string directory;
    int row = -1;
    std::string symbol;
    std::vector<ChartMoment> moments;  // each bar tested, oldest first
    std::vector<double> equity;        // at each bar's close
    std::vector<double> drawdownPct;   // 0 or below: -25 is 25 % under the highest equity so far
    double cash = 0.0;                 // the equity at the start
    std::vector<ChartFill> fills;      // as they were made
};

// The moment of row `index` of `rows`, whose times of day to the second are `seconds` where it
// has them (else the rows' own packed times).
ChartMoment MomentOf(std::span<const PriceBar> rows, std::span<const std::int32_t> seconds,
                     std::size_t index);

// The first row of `rows` (oldest first) whose moment is at or after `moment`; rows.size() when
// none is.
int FirstRowAtOrAfter(std::span<const PriceBar> rows, std::span<const std::int32_t> seconds,
                      ChartMoment moment);

// A backtest over the bars of a history, possibly at another period than it was run at: at each
// bar the equity and the drawdown of the last bar tested at or before it (NaN before the first
// bar tested and after the last), and each fill at the first bar at or after its moment.
struct AlignedBacktest {
    std::vector<double> equity;
    std::vector<double> drawdownPct;
    std::vector<FillMark> fills;  // in bar order
};
void AlignBacktest(const ChartBacktest& backtest, std::span<const PriceBar> rows,
                   std::span<const std::int32_t> seconds, AlignedBacktest& aligned);

// Adds the panes "Equity" (a line, with the starting cash marked) and "Drawdown %" (bars down
// from 0) and the fills of bars 0 to count - 1 to `shown`.
void ShowBacktest(const ChartBacktest& backtest, const AlignedBacktest& aligned, int count,
                  ShownBars& shown);
