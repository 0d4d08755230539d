// No look-ahead: a condition at a bar sees only that bar and the ones before it, and so does the
// trading. The history is cut after every bar and the cut run compared with the whole one.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "backtest/backtester.h"
#include "tests/backtest/backtest_fixture.h"

namespace {

// A random walk of weekday bars, with volume.
std::vector<QuoteBar> RandomWalk(int count) {
    std::mt19937 random(7);
    std::normal_distribution<float> step(0.0f, 1.0f);
    std::uniform_real_distribution<float> reach(0.0f, 1.5f);
    std::vector<float> opens, closes;
    float close = 60.0f;
    for (int i = 0; i < count; ++i) {
        opens.push_back(std::max(1.0f, close + step(random) * 0.3f));
        close = std::max(1.0f, close + step(random));
        closes.push_back(close);
    }
    std::vector<QuoteBar> quotes = WeekdayQuotes(opens, closes);
    for (QuoteBar& quote : quotes) {
        quote.high = std::max(quote.open, quote.close) + reach(random);
        quote.low = std::max(0.5f, std::min(quote.open, quote.close) - reach(random));
        quote.volume = 1000.0f + 100.0f * reach(random);
    }
    return quotes;
}

// Every kind of term the language has, in four conditions.
const BacktestConditions kConditions = {
    "cross(ema(close, 12), ema(close, 26)) and rsi(14) < 70 or obv() > ref(obv(), 5) * 1.2",
    "close < ref(lowest(low, 10), 1) or macd_hist() < 0 and stoch_d() > 80",
    "cross(sma(close, 20), close) and stoch_k() > 20 or close < bb_lower(20, 2)",
    "close > bb_upper(20, 2) or change(close, 3) > 4 or atr(14) > 2.5 or highest(high, 5) < "
    "bb_middle(20, 2)"};

bool SameTrade(const BacktestTrade& a, const BacktestTrade& b) {
    return a.size == b.size && a.entryBar == b.entryBar && a.exitBar == b.exitBar &&
           a.entryPrice == b.entryPrice && a.exitPrice == b.exitPrice && a.pnl == b.pnl;
}

// The trades closed before bar `bar`.
std::vector<BacktestTrade> ClosedBefore(const std::vector<BacktestTrade>& trades, int bar) {
    std::vector<BacktestTrade> closed;
    std::copy_if(trades.begin(), trades.end(), std::back_inserter(closed),
                 [bar](const BacktestTrade& trade) { return trade.exitBar < bar; });
    return closed;
}

class LookAheadTest : public ::testing::TestWithParam<BacktestFill> {};

TEST_P(LookAheadTest, ARunCutAfterAnyBarAgreesWithTheWholeRunUpToThatBar) {
    const std::vector<QuoteBar> quotes = RandomWalk(300);
    BacktestRule rule;
    std::string error;
    ASSERT_TRUE(ParseBacktestRule(kConditions, rule, error)) << error;
    const BacktestSettings settings{10000.0, 0.001, 0.0005, GetParam()};

    Backtester whole(rule, settings);
    BacktestResult all;
    whole.Run(BarsOf(quotes), all);
    ASSERT_GE(all.run.trades.size(), 10u) << "a rule that trades, to compare something";

    Backtester cut(rule, settings);
    BacktestResult part;
    for (int count = 1; count <= static_cast<int>(quotes.size()); ++count) {
        SCOPED_TRACE("the first " + std::to_string(count) + " bars");
        cut.Run(BarsOf({quotes.begin(), quotes.begin() + count}), part);
        for (int signal = 0; signal < kBacktestSignalCount; ++signal) {
            const auto wanted = all.signalSeries.series[static_cast<std::size_t>(signal)];
            const auto seen = part.signalSeries.series[static_cast<std::size_t>(signal)];
            ASSERT_TRUE(std::equal(seen.begin(), seen.end(), wanted.begin()))
                << BacktestSignalName(static_cast<BacktestSignal>(signal));
        }
        // A history that ends before the terms' warm-up has a warm-up of its own (a term without
        // a value counts 0), so it starts trading elsewhere: it is compared for its signals only.
        if (count <= all.run.warmUp) {
            continue;
        }
        EXPECT_EQ(part.run.warmUp, all.run.warmUp);
        // The end of a cut test closes what is open on its last fill bar; before that bar the
        // trades and the equity are those of the whole run.
        const int lastFill = GetParam() == BacktestFill::kClose ? count - 2 : count - 1;
        const std::vector<BacktestTrade> expected = ClosedBefore(all.run.trades, lastFill);
        const std::vector<BacktestTrade> closed = ClosedBefore(part.run.trades, lastFill);
        ASSERT_EQ(closed.size(), expected.size());
        ASSERT_TRUE(std::equal(closed.begin(), closed.end(), expected.begin(), SameTrade));
        for (int i = 0; i + 1 < count; ++i) {
            ASSERT_EQ(part.run.equity[static_cast<std::size_t>(i)],
                      all.run.equity[static_cast<std::size_t>(i)])
                << "bar " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fills, LookAheadTest,
                         ::testing::Values(BacktestFill::kNextOpen, BacktestFill::kClose),
                         [](const auto& param) {
                             return std::string(param.param == BacktestFill::kClose
                                                    ? "AtTheClose"
                                                    : "AtTheNextOpen");
                         });

}  // namespace
