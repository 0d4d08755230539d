#pragma once

#include <atomic>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "backtest/backtester.h"
#include "scan/scan_engine.h"

// Backtesting many securities of a quote directory in the background: the command line's --all
// and --list, and the window's Run on List. Both cores, the results in the securities' order,
// the progress counted as it goes, a cancel that stops at the next security, and each security
// that cannot be tested apart with its reason.

// Progress and cancel of a run, shared with the threads that run it and with whoever watches it.
struct BacktestControl {
    std::atomic<int> done{0};
    std::atomic<int> total{0};
    std::atomic<bool> cancel{false};
};

struct SecurityBacktests {
    // One per security, in their order. A security the run did not reach (cancelled) has
    // `ok` false and no problem.
    std::vector<BacktestOutcome> outcomes;
    int done = 0;  // securities tested or refused
    bool cancelled = false;
};

// Backtests the securities `keys` of `directory` (the folder of the MASTER file, as
// ReadBacktestBars takes it) over `range` on `threads` threads. `control`, when given, counts the
// securities done and stops the run when asked; the calling thread waits and calls `progress`
// (done, in all) about every `intervalMs` meanwhile.
// REQUIRES: the settings pass CheckBacktestSettings.
SecurityBacktests BacktestSecurities(const BacktestRule& rule, const BacktestSettings& settings,
                                     const std::string& directory,
                                     std::span<const std::string> keys, const BacktestRange& range,
                                     BacktestControl* control = nullptr, int threads = 2,
                                     const std::function<void(int, int)>& progress = {},
                                     int intervalMs = 100);

// The rows of `directory`'s table that `symbols` (as stored) name, in their order, as a watch list
// holds them: the first row of each symbol; -1 for a symbol no row has.
std::vector<int> RowsOfSymbols(const ScanDirectory& directory,
                               std::span<const std::string> symbols);

// Backtests the securities of rows `rows` of `directory` as BacktestSecurities does: an outcome
// per row, in their order; a row of -1 fails as a symbol the directory does not hold.
SecurityBacktests BacktestRows(const BacktestRule& rule, const BacktestSettings& settings,
                               const ScanDirectory& directory, std::span<const int> rows,
                               const BacktestRange& range, BacktestControl* control = nullptr,
                               int threads = 2, const std::function<void(int, int)>& progress = {},
                               int intervalMs = 100);
