// The backtest: a four-condition rule over one security of 65,534 bars (the most a data file
// holds), from bars in memory and from its file, and over 3,000 securities of 5,000 records on
// both cores (the directory of scan_bench).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "backtest/backtester.h"
#include "bench/random_walk_quotes.h"
#include "scan/scan_engine.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

namespace {

constexpr int kLongHistory = 65534;

// Two four-condition rules: a usual one (averages crossing, an RSI filter, channel stops), and
// one with every kind of term the language has (averages, oscillators, bands, MACD, look-backs).
const BacktestConditions kRules[] = {
    {"cross(sma(close, 10), sma(close, 30)) and rsi(14) < 70",
     "cross(sma(close, 30), sma(close, 10)) or close < ref(lowest(low, 20), 1)",
     "cross(sma(close, 30), sma(close, 10)) and rsi(14) > 30",
     "cross(sma(close, 10), sma(close, 30)) or close > ref(highest(high, 20), 1)"},
    {"cross(ema(close, 12), ema(close, 26)) and rsi(14) < 70",
     "close < ref(lowest(low, 20), 1) or macd_hist() < 0",
     "cross(sma(close, 50), sma(close, 20)) and close < bb_middle(20, 2)",
     "close > ref(highest(high, 20), 1) or change(close, 5) > 3"},
};

const BacktestRule& Rule(std::int64_t which) {
    static const std::vector<BacktestRule> rules = [] {
        std::vector<BacktestRule> parsed(std::size(kRules));
        for (std::size_t i = 0; i < parsed.size(); ++i) {
            std::string error;
            ParseBacktestRule(kRules[i], parsed[i], error);
        }
        return parsed;
    }();
    return rules[static_cast<std::size_t>(which)];
}

// One security of 65,534 five-minute records (108 a day, 09:00 to 17:55, from 2001-01-02) of a
// random walk, written once.
struct LongSecurity {
    TempDir dir;
    BacktestBars bars;
};

const LongSecurity& Long() {
    static const std::unique_ptr<LongSecurity> security = [] {
        auto made = std::make_unique<LongSecurity>();
        std::mt19937 random(5);
        const std::vector<QuoteBar> walk = RandomWalkQuotes(random, kLongHistory);
        // The fixtures' intraday dates and times ("FUT"), with the walk's prices.
        WrittenSecurity written = IntradaySecurity(kLongHistory);
        for (std::size_t i = 0; i < written.bars.size(); ++i) {
            QuoteBar& bar = written.bars[i];
            bar.open = walk[i].open;
            bar.high = walk[i].high;
            bar.low = walk[i].low;
            bar.close = walk[i].close;
            bar.volume = walk[i].volume;
        }
        QuoteDirectoryWriter writer;
        writer.AddSecurity(written);
        writer.Write(made->dir.path());
        SecurityHistory history;
        std::string problem;
        ReadBacktestBars(made->dir.path(), "FUT", {}, history, made->bars, problem);
        return made;
    }();
    return *security;
}

// The reference engine's own regression case, the SMA 10/30 cross long and short, over 2,148 daily
// bars of a random walk (GOOG's length in the reference results): what backtesting.py runs in
// about a second.
void BM_BacktestSmaCrossOf2148Bars(benchmark::State& state) {
    static const BacktestBars bars = [] {
        std::mt19937 random(3);
        std::vector<PriceBar> rows;
        for (const QuoteBar& quote : RandomWalkQuotes(random, 2148)) {
            rows.push_back({PackDate(quote.year, quote.month, quote.day), 0, quote.open, quote.high,
                            quote.low, quote.close, quote.volume, -1.0f});
        }
        FieldPresence fields{};
        for (const FieldRole role :
             {kDateField, kOpenField, kHighField, kLowField, kCloseField, kVolumeField}) {
            fields[static_cast<std::size_t>(role)] = true;
        }
        BacktestBars made;
        std::string problem;
        MakeBacktestBars(rows, {}, fields, false, made, problem);
        return made;
    }();
    BacktestRule rule;
    std::string error;
    ParseBacktestRule({"cross(sma(close, 10), sma(close, 30))", std::nullopt,
                       "cross(sma(close, 30), sma(close, 10))", std::nullopt},
                      rule, error);
    Backtester backtester(rule, {});
    BacktestResult result;
    for (auto _ : state) {
        backtester.Run(bars, result);
        benchmark::DoNotOptimize(result.statistics.equityFinal);
    }
    state.counters["trades"] = static_cast<double>(result.statistics.trades);
}
BENCHMARK(BM_BacktestSmaCrossOf2148Bars)->Unit(benchmark::kMicrosecond);

// The rule over bars in memory: the conditions, the trading and every statistic.
void BM_BacktestOf65534Bars(benchmark::State& state) {
    const BacktestBars& bars = Long().bars;
    if (bars.prices.Count() != kLongHistory) {
        state.SkipWithError("the long security was not written");
        return;
    }
    Backtester backtester(Rule(state.range(0)), {});
    BacktestResult result;
    for (auto _ : state) {
        backtester.Run(bars, result);
        benchmark::DoNotOptimize(result.statistics.equityFinal);
    }
    state.counters["trades"] = static_cast<double>(result.statistics.trades);
}
BENCHMARK(BM_BacktestOf65534Bars)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// Its three steps apart, with the rule of every kind: the conditions evaluated, the trading, the
// statistics.
void BM_BacktestStepsOf65534Bars(benchmark::State& state) {
    const BacktestBars& bars = Long().bars;
    const BacktestRule& rule = Rule(1);
    ScanEvaluator evaluator(rule.program);
    BacktestResult result;
    result.signalSeries = EvaluateBacktestRule(rule, evaluator, bars.rows, bars.fields);
    SimulateBacktest(bars.prices, result.signalSeries, {}, result.run);
    for (auto _ : state) {
        switch (state.range(0)) {
            case 0:
                result.signalSeries = EvaluateBacktestRule(rule, evaluator, bars.rows, bars.fields);
                break;
            case 1:
                SimulateBacktest(bars.prices, result.signalSeries, {}, result.run);
                break;
            default:
                result.statistics = ComputeBacktestStatistics(bars.prices, result.run);
                break;
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BacktestStepsOf65534Bars)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The same with the file read and its bars made first, as the command line does.
void BM_BacktestOf65534BarsFromTheFile(benchmark::State& state) {
    const LongSecurity& security = Long();
    Backtester backtester(Rule(state.range(0)), {});
    BacktestResult result;
    std::string problem;
    for (auto _ : state) {
        if (!backtester.RunSecurity(security.dir.path(), "FUT", {}, result, problem)) {
            state.SkipWithError(problem.c_str());
            break;
        }
    }
    state.counters["trades"] = static_cast<double>(result.statistics.trades);
}
BENCHMARK(BM_BacktestOf65534BarsFromTheFile)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// Every security of the large directory on both cores: each file read, its rule run and its
// statistics computed.
void BM_BacktestOf3000Securities(benchmark::State& state) {
    ScanDirectory directory;
    std::string problem;
    if (!ReadScanDirectory(LargeRandomWalkDirectory() + "/MASTER", directory, problem)) {
        state.SkipWithError(problem.c_str());
        return;
    }
    std::vector<std::string> keys;
    for (const ScanSecurity& security : directory.securities) {
        keys.push_back(security.symbol);
    }
    const int count = static_cast<int>(keys.size());
    double trades = 0;
    for (auto _ : state) {
        const std::vector<BacktestOutcome> outcomes = RunBacktestJobs(
            Rule(state.range(0)), {}, count, SecurityBacktestJob(directory.directory, keys, {}), 2);
        trades = 0;
        for (const BacktestOutcome& outcome : outcomes) {
            if (!outcome.ok) {
                state.SkipWithError(outcome.problem.c_str());
                break;
            }
            trades += outcome.statistics.trades;
        }
    }
    state.counters["securities"] = count;
    state.counters["trades"] = trades;
}
BENCHMARK(BM_BacktestOf3000Securities)
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
