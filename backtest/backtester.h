#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "backtest/backtest_bars.h"
#include "backtest/backtest_rule.h"
#include "backtest/backtest_settings.h"
#include "backtest/backtest_simulation.h"
#include "backtest/backtest_statistics.h"
#include "quotes/series_reader.h"
#include "scan/scan_evaluator.h"

// Backtesting securities: one thread's backtester, which keeps its storage from one security to
// the next, and a run of many backtests on several threads.

// What a backtest of one security gives.
struct BacktestResult {
    BacktestSignals signalSeries;  // into the backtester's evaluator, until its next run
    BacktestRun run;
    BacktestStatistics statistics;
};

// Runs a rule with the same settings over one security after another.
// REQUIRES: the rule outlives the backtester; the settings pass CheckBacktestSettings.
class Backtester {
public:
    Backtester(const BacktestRule& rule, const BacktestSettings& settings);

    // The backtest of `bars` into `result` (its storage reused).
    void Run(const BacktestBars& bars, BacktestResult& result);

    // Reads the security `key` below `directory` (ReadBacktestBars) and backtests its bars. False
    // with the reason in `problem` when its bars cannot be had.
    bool RunSecurity(const std::string& directory, const std::string& key,
                     const BacktestRange& range, BacktestResult& result, std::string& problem);

    // The bars the last RunSecurity read.
    const BacktestBars& Bars() const { return m_bars; }

private:
    const BacktestRule& m_rule;
    BacktestSettings m_settings;
    ScanEvaluator m_evaluator;
    SecurityHistory m_history;
    BacktestBars m_bars;
};

// One backtest of a run of many: the statistics and whether the bars were intraday, or why there
// are none.
struct BacktestOutcome {
    bool ok = false;
    BacktestStatistics statistics;
    bool intraday = false;
    std::string problem;
};

// Job `index` of a run, given the backtester of the thread it runs on.
using BacktestJob = std::function<BacktestOutcome(int index, Backtester& backtester)>;

// Runs jobs 0 to count - 1 on `threads` threads (at least one), each thread with a backtester of
// its own, and gives their outcomes in the jobs' order. A job that fails leaves the others be.
std::vector<BacktestOutcome> RunBacktestJobs(const BacktestRule& rule,
                                             const BacktestSettings& settings, int count,
                                             const BacktestJob& job, int threads = 2);

// The job that backtests security `keys[index]` below `directory` over `range`.
// REQUIRES: `keys` outlives the run.
BacktestJob SecurityBacktestJob(const std::string& directory, std::span<const std::string> keys,
                                const BacktestRange& range);
