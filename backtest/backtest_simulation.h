#pragma once

#include <vector>

#include "backtest/backtest_bars.h"
#include "backtest/backtest_rule.h"
#include "backtest/backtest_settings.h"

// The trading of a backtest, bar by bar, exactly as the reference engine (backtesting.py 0.6.6 with
// finalize_trades) trades a strategy that closes the position and buys or sells with all of its
// equity: one position at a time, orders filled at the next bar's open or at the signal bar's
// close, the spread paid on entry, the commission on entry and on exit, the test stopped when the
// equity reaches 0, and a position still open at the end closed then.

// One closed trade.
struct BacktestTrade {
    double size = 0.0;  // units, negative for a short trade (whole numbers)
    int entryBar = 0;   // the bars of the fills, counted from the first bar tested
    int exitBar = 0;
    double entryPrice = 0.0;  // the spread included
    double exitPrice = 0.0;
    double pnl = 0.0;             // the money made, both commissions deducted
    double returnFraction = 0.0;  // the return on the money put in, both commissions deducted
    double commission = 0.0;      // on entry plus on exit
    BacktestTime entryTime = 0;
    BacktestTime exitTime = 0;
};

struct BacktestRun {
    std::vector<BacktestTrade> trades;  // in the order they were closed
    std::vector<double> equity;         // the account's value at each bar's close
    int warmUp = 0;                     // the bars before the first signal (see BacktestSignals)
    bool outOfMoney = false;            // the equity fell to 0 and trading stopped there
};

// Trades `signalSeries` over `prices` with `settings` into `run` (its storage reused).
void SimulateBacktest(const BacktestPrices& prices, const BacktestSignals& signalSeries,
                      const BacktestSettings& settings, BacktestRun& run);

// The reference engine's "all of the equity" order size: 1 - 2^-52. Because of it, cash that is
// an exact multiple of a unit's cost buys one unit fewer.
inline constexpr double kAllOfTheEquity = 1.0 - 0x1p-52;

// a // b as Python computes it for floats (the floor of the quotient, from fmod).
double PythonFloorDivide(double a, double b);

// The units an order with all of `cash` buys at `price` (before the spread) whose spread-adjusted
// price is `entryPrice`, with `commission` charged on it: the reference engine's sizing, step by
// step. 0 when nothing can be bought.
double AllOfTheEquityUnits(double cash, double price, double entryPrice, double commission);
