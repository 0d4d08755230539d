#pragma once

#include <cstdint>
#include <optional>

#include "backtest/backtest_bars.h"
#include "backtest/backtest_simulation.h"

// The statistics of a backtest, as the reference engine (backtesting.py 0.6.6) computes them from
// the trades, the equity and the bars. A statistic that has no value (no trade, no drawdown, a
// division by 0) is std::nullopt; the percentages are percent, the ratios plain numbers, the
// durations whole days rounded up.
struct BacktestStatistics {
    BacktestTime start = 0;  // the first bar, warm-up included
    BacktestTime end = 0;
    std::int64_t durationDays = 0;
    double exposurePct = 0.0;  // of all the bars, warm-up included
    double equityFinal = 0.0;
    double equityPeak = 0.0;
    double commissions = 0.0;  // shown only when it is not 0
    double returnPct = 0.0;
    double buyAndHoldPct = 0.0;  // from the close of the last warm-up bar
    std::optional<double> returnAnnualPct;
    std::optional<double> volatilityAnnualPct;
    std::optional<double> cagrPct;
    std::optional<double> sharpe;
    std::optional<double> sortino;  // infinite when no period lost and the return is positive
    std::optional<double> calmar;
    std::optional<double> alphaPct;
    std::optional<double> beta;
    double maxDrawdownPct = 0.0;  // 0 or below
    std::optional<double> avgDrawdownPct;
    std::optional<std::int64_t> maxDrawdownDays;
    std::optional<std::int64_t> avgDrawdownDays;
    int trades = 0;
    std::optional<double> winRatePct;  // trades that made money
    std::optional<double> bestTradePct;
    std::optional<double> worstTradePct;
    std::optional<double> avgTradePct;  // the geometric mean of the trades' returns
    std::optional<std::int64_t> maxTradeDays;
    std::optional<std::int64_t> avgTradeDays;
    std::optional<double> profitFactor;  // of the trades' returns, not of their money
    std::optional<double> expectancyPct;
    std::optional<double> sqn;
    std::optional<double> kelly;
    // The periods per year that the annualised figures use (252 for daily bars, 52 weekly).
    int periodsPerYear = 252;
};

// The statistics of `run` over `prices`, the bars it traded on.
// REQUIRES: run.equity has one value per bar, and there is at least one bar.
BacktestStatistics ComputeBacktestStatistics(const BacktestPrices& prices, const BacktestRun& run);
