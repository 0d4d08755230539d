#include "backtest/backtest_statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "backtest/backtest_calendar.h"
#include "backtest/backtest_drawdown.h"
#include "backtest/pairwise_sum.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A result that is not a number has no value; an infinite one is kept.
std::optional<double> ValueOf(double value) {
    return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

double Mean(std::span<const double> values) {
    return values.empty() ? kNaN : PairwiseSum(values) / static_cast<double>(values.size());
}

// The sample variance (divisor m - 1); NaN for fewer than two values.
double SampleVariance(std::span<const double> values) {
    if (values.size() < 2) {
        return kNaN;
    }
    const double mean = Mean(values);
    const double squares = PairwiseSum(0, values.size(), [values, mean](std::size_t i) {
        return (values[i] - mean) * (values[i] - mean);
    });
    return squares / static_cast<double>(values.size() - 1);
}

// exp(mean(ln(1 + r))) - 1, 0 when some 1 + r is at or below 0, NaN without values.
double GeometricMean(std::span<const double> returns) {
    if (returns.empty()) {
        return kNaN;
    }
    for (const double r : returns) {
        if (r + 1.0 <= 0.0) {
            return 0.0;
        }
    }
    const double logs = PairwiseSum(0, returns.size(), [returns](std::size_t i) {
        return returns[i] == 0.0 ? 0.0 : std::log(returns[i] + 1.0);
    });
    return std::exp(logs / static_cast<double>(returns.size())) - 1.0;
}

// The same for the returns of the equity from each bar to the next (every bar a period of its
// own), with `logs` the logarithms of those moves: ln(1 + r) is one of them whenever adding 1
// back to r gives the move exactly, which a return between -50 % and +100 % always does.
double BarGeometricMean(std::span<const double> returns, std::span<const double> equity,
                        std::span<const double> logs) {
    if (returns.empty()) {
        return kNaN;
    }
    for (const double r : returns) {
        if (r + 1.0 <= 0.0) {
            return 0.0;
        }
    }
    const double sum = PairwiseSum(0, returns.size(), [&](std::size_t i) {
        const double growth = returns[i] + 1.0;
        return returns[i] == 0.0                     ? 0.0
               : growth == equity[i + 1] / equity[i] ? logs[i]
                                                     : std::log(growth);
    });
    return std::exp(sum / static_cast<double>(returns.size())) - 1.0;
}

// ln(eq[i] / eq[i - 1]) for i = 1 .. N - 1.
void EquityLogReturns(std::span<const double> equity, std::vector<double>& logs) {
    logs.resize(equity.empty() ? 0 : equity.size() - 1);
    for (std::size_t i = 1; i < equity.size(); ++i) {
        // A flat stretch (no position) is most of the bars of many tests: its log is 0.
        logs[i - 1] = equity[i] == equity[i - 1] && equity[i] > 0.0
                          ? 0.0
                          : std::log(equity[i] / equity[i - 1]);
    }
}

// cov(le, lm) / var(lm) of the log returns of the equity (`le`) and of the closes, bar to bar.
double Beta(std::span<const double> le, std::span<const double> close) {
    const std::size_t count = close.size();
    if (count < 3) {
        return kNaN;
    }
    std::vector<double> lm(count - 1);
    for (std::size_t i = 1; i < count; ++i) {
        lm[i - 1] = close[i] == close[i - 1] ? 0.0 : std::log(close[i] / close[i - 1]);
    }
    const double meanE = Mean(le);
    const double meanM = Mean(lm);
    const double covariance =
        PairwiseSum(0, lm.size(), [&](std::size_t i) { return (le[i] - meanE) * (lm[i] - meanM); });
    const double variance =
        PairwiseSum(0, lm.size(), [&](std::size_t i) { return (lm[i] - meanM) * (lm[i] - meanM); });
    if (!(variance > 0.0)) {
        return kNaN;
    }
    const double beta = covariance / variance;
    return std::isfinite(beta) ? beta : kNaN;
}

void TradeStatistics(const std::vector<BacktestTrade>& trades, BacktestStatistics& stats) {
    const auto count = static_cast<double>(trades.size());
    stats.trades = static_cast<int>(trades.size());
    if (trades.empty()) {
        return;
    }
    std::vector<double> returns;
    std::vector<double> pnls;
    int winners = 0, losers = 0;
    double wins = 0.0, losses = 0.0;  // of the money
    double gains = 0.0, drops = 0.0;  // of the returns
    BacktestTime longest = 0, total = 0;
    for (const BacktestTrade& trade : trades) {
        returns.push_back(trade.returnFraction);
        pnls.push_back(trade.pnl);
        if (trade.pnl > 0.0) {
            ++winners;
            wins += trade.pnl;
        } else if (trade.pnl < 0.0) {
            ++losers;
            losses += trade.pnl;
        }
        if (trade.returnFraction > 0.0) {
            gains += trade.returnFraction;
        } else if (trade.returnFraction < 0.0) {
            drops += trade.returnFraction;
        }
        const BacktestTime duration = trade.exitTime - trade.entryTime;
        longest = std::max(longest, duration);
        total += duration;
    }
    const double winRate = winners / count;
    stats.winRatePct = winRate * 100.0;
    stats.bestTradePct = *std::max_element(returns.begin(), returns.end()) * 100.0;
    stats.worstTradePct = *std::min_element(returns.begin(), returns.end()) * 100.0;
    stats.avgTradePct = GeometricMean(returns) * 100.0;
    stats.maxTradeDays = CeilDays(longest);
    stats.avgTradeDays = CeilMeanDays(total, static_cast<std::int64_t>(trades.size()));
    if (drops != 0.0) {
        stats.profitFactor = gains / std::abs(drops);
    }
    stats.expectancyPct = Mean(returns) * 100.0;
    const double deviation = std::sqrt(SampleVariance(pnls));
    if (deviation > 0.0) {
        stats.sqn = ValueOf(std::sqrt(count) * Mean(pnls) / deviation);
    }
    if (winners > 0 && losers > 0) {
        const double payoff = (wins / winners) / -(losses / losers);
        stats.kelly = ValueOf(winRate - (1.0 - winRate) / payoff);
    }
}

// The run's dates, the bars it holds a position, its equity, its return and buy-and-hold's.
void WholeRunStatistics(const BacktestPrices& prices, const BacktestRun& run,
                        BacktestStatistics& stats) {
    const std::vector<double>& equity = run.equity;
    const std::size_t count = equity.size();
    const double first = equity.front();
    const double last = equity.back();

    stats.start = prices.times.front();
    stats.end = prices.times.back();
    stats.durationDays = CeilDays(stats.end - stats.start);

    // The bars some trade holds; trades follow one another, sharing at most a reversal's bar.
    int exposed = 0;
    int heldThrough = -1;
    for (const BacktestTrade& trade : run.trades) {
        exposed += std::max(0, trade.exitBar - std::max(trade.entryBar, heldThrough + 1) + 1);
        heldThrough = std::max(heldThrough, trade.exitBar);
    }
    stats.exposurePct = static_cast<double>(exposed) / static_cast<double>(count) * 100.0;
    stats.equityFinal = last;
    stats.equityPeak = *std::max_element(equity.begin(), equity.end());
    for (const BacktestTrade& trade : run.trades) {
        stats.commissions += trade.commission;
    }
    stats.returnPct = (last - first) / first * 100.0;
    // From the close of the last warm-up bar, the first the rule could have bought at.
    const auto warmUp =
        static_cast<std::size_t>(std::clamp(run.warmUp, 0, static_cast<int>(count) - 1));
    const double base = prices.close[warmUp];
    stats.buyAndHoldPct = (prices.close.back() - base) / base * 100.0;
}

// The annual return, volatility, CAGR, Sharpe and Sortino ratios; gives the annual return and the
// equity's log returns, which the drawdowns and beta read too.
double AnnualStatistics(const BacktestPrices& prices, const std::vector<double>& equity,
                        std::vector<double>& equityLogs, BacktestStatistics& stats) {
    const double first = equity.front();
    const double last = equity.back();
    const BacktestTime duration = stats.end - stats.start;
    const Annualisation annual = AnnualisationOf(prices.times);
    stats.periodsPerYear = annual.periodsPerYear;
    const auto periods = static_cast<double>(annual.periodsPerYear);
    std::vector<double> returns;
    PeriodReturns(prices.times, equity, annual.period, returns);
    EquityLogReturns(equity, equityLogs);
    const double growth = returns.size() == equityLogs.size()
                              ? BarGeometricMean(returns, equity, equityLogs)
                              : GeometricMean(returns);
    const double annualReturn = std::pow(1.0 + growth, periods) - 1.0;
    stats.returnAnnualPct = ValueOf(annualReturn * 100.0);
    const double volatility =
        std::sqrt(std::pow(SampleVariance(returns) + std::pow(1.0 + growth, 2.0), periods) -
                  std::pow(1.0 + growth, 2.0 * periods)) *
        100.0;
    stats.volatilityAnnualPct = ValueOf(volatility);
    const double years = (static_cast<double>(duration / kSecondsPerDay) +
                          static_cast<double>(duration % kSecondsPerDay) / kSecondsPerDay) /
                         365.25;
    if (years != 0.0) {
        stats.cagrPct = ValueOf((std::pow(last / first, 1.0 / years) - 1.0) * 100.0);
    }
    if (volatility != 0.0) {
        stats.sharpe = ValueOf(annualReturn * 100.0 / volatility);
    }
    const double downside = PairwiseSum(0, returns.size(), [&returns](std::size_t i) {
        const double loss = std::min(returns[i], 0.0);
        return loss * loss;
    });
    // Without a losing period the ratio is infinite, as the division by 0 makes it.
    const double downsideDeviation =
        returns.empty() ? kNaN : std::sqrt(downside / static_cast<double>(returns.size()));
    const double sortinoBase = downsideDeviation * std::sqrt(periods);
    if (sortinoBase == 0.0) {
        stats.sortino = annualReturn > 0.0   ? std::numeric_limits<double>::infinity()
                        : annualReturn < 0.0 ? -std::numeric_limits<double>::infinity()
                                             : std::optional<double>();
    } else {
        stats.sortino = ValueOf(annualReturn / sortinoBase);
    }
    return annualReturn;
}

// The drawdowns, the Calmar ratio, alpha and beta.
void DrawdownStatistics(const BacktestPrices& prices, const std::vector<double>& equity,
                        double annualReturn, const std::vector<double>& equityLogs,
                        BacktestStatistics& stats) {
    std::vector<double> drawdowns;
    Drawdowns(equity, drawdowns);
    const DrawdownSummary drawdown = SummariseDrawdowns(prices.times, drawdowns);
    if (drawdown.maximum != 0.0) {
        stats.calmar = ValueOf(annualReturn / drawdown.maximum);
    }
    const double beta = Beta(equityLogs, prices.close);
    stats.beta = ValueOf(beta);
    stats.alphaPct = ValueOf(stats.returnPct - beta * stats.buyAndHoldPct);
    stats.maxDrawdownPct = -drawdown.maximum * 100.0;
    if (drawdown.averageDepth) {
        stats.avgDrawdownPct = -*drawdown.averageDepth * 100.0;
    }
    stats.maxDrawdownDays = drawdown.longestDays;
    stats.avgDrawdownDays = drawdown.averageDays;
}

}  // namespace

BacktestStatistics ComputeBacktestStatistics(const BacktestPrices& prices, const BacktestRun& run) {
    BacktestStatistics stats;
    WholeRunStatistics(prices, run, stats);
    std::vector<double> equityLogs;
    const double annualReturn = AnnualStatistics(prices, run.equity, equityLogs, stats);
    DrawdownStatistics(prices, run.equity, annualReturn, equityLogs, stats);
    TradeStatistics(run.trades, stats);
    return stats;
}
