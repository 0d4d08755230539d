/*
 * Backtests many securities in the securities' order. Each job is wrapped so that it checks the
 * cancel flag and counts itself as done. Without a progress callback, the jobs run straight from
 * the calling thread. With one, a runner thread holds the run while the calling thread reports
 * progress until the runner signals the end. BacktestRows maps directory rows to symbols, tests
 * those, and then puts each outcome back in its row's place.
 */
#include "backtest/security_backtests.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

SecurityBacktests BacktestSecurities(const BacktestRule& rule, const BacktestSettings& settings,
                                     const std::string& directory,
                                     std::span<const std::string> keys, const BacktestRange& range,
                                     BacktestControl* control, int threads,
                                     const std::function<void(int, int)>& progress,
                                     int intervalMs) {
    BacktestControl own;
    // Without a caller's control a local one does the counting, so `done` and `cancelled` are
    // still filled.
    BacktestControl& shared = control != nullptr ? *control : own;
    const int count = static_cast<int>(keys.size());
    // The counters are reset, so a reused control starts again from 0.
    shared.done = 0;
    shared.total = count;
    const BacktestJob test = SecurityBacktestJob(directory, keys, range);
    const BacktestJob counted = [&](int index, Backtester& backtester) {
        // The flag is read before each security. A skipped one gives a default outcome, with `ok`
        // false and no problem, and is not counted.
        if (shared.cancel) {
            return BacktestOutcome();
        }
        BacktestOutcome outcome = test(index, backtester);
        // Failed securities count as done too, as well as tested ones.
        ++shared.done;
        return outcome;
    };

    SecurityBacktests result;
    if (!progress) {
        result.outcomes = RunBacktestJobs(rule, settings, count, counted, threads);
    } else {
        // The run goes on threads of its own while this one tells the progress.
        std::mutex mutex;
        std::condition_variable ended;
        bool finished = false;
        std::thread runner([&] {
            std::vector<BacktestOutcome> outcomes =
                RunBacktestJobs(rule, settings, count, counted, threads);
            // `finished` and the outcomes are set under the mutex that the waiting thread's
            // predicate reads.
            const std::lock_guard lock(mutex);
            result.outcomes = std::move(outcomes);
            finished = true;
            ended.notify_one();
        });
        std::unique_lock lock(mutex);
        // Each interval that ends before `finished` calls `progress`. The lock is held during that
        // call, so the runner's hand-off waits for it to return.
        while (!ended.wait_for(lock, std::chrono::milliseconds(intervalMs),
                               [&] { return finished; })) {
            progress(shared.done, count);
        }
        // The lock is released before the join, since the runner may still need it to end.
        lock.unlock();
        runner.join();
    }
    result.done = shared.done;
    // With 10 keys cancelled after 7, done is 7 and cancelled is true. A cancel that comes after
    // the last job leaves it false.
    result.cancelled = result.done < count;
    return result;
}

std::vector<int> RowsOfSymbols(const ScanDirectory& directory,
                               std::span<const std::string> symbols) {
    std::vector<int> rows;
    for (const std::string& symbol : symbols) {
        const auto& securities = directory.securities;
        // This is a linear search, and it gives the first row with the symbol.
        const auto found = std::find_if(
            securities.begin(), securities.end(),
            [&symbol](const ScanSecurity& security) { return security.symbol == symbol; });
        rows.push_back(found == securities.end() ? -1
                                                 : static_cast<int>(found - securities.begin()));
    }
    return rows;
}

SecurityBacktests BacktestRows(const BacktestRule& rule, const BacktestSettings& settings,
                               const ScanDirectory& directory, std::span<const int> rows,
                               const BacktestRange& range, BacktestControl* control, int threads,
                               const std::function<void(int, int)>& progress, int intervalMs) {
    std::vector<std::string> keys;
    for (const int row : rows) {
        // Rows of -1 are left out, so `keys` can be shorter than `rows`. Any other row must lie
        // within the table.
        if (row >= 0) {
            keys.push_back(directory.securities[static_cast<std::size_t>(row)].symbol);
        }
    }
    SecurityBacktests tested = BacktestSecurities(rule, settings, directory.directory, keys, range,
                                                  control, threads, progress, intervalMs);
    // Back in the rows' places, with the rows the directory lacks among them.
    std::vector<BacktestOutcome> outcomes(rows.size());
    // `key` moves only on valid rows, following the order in which keys were built. For rows {4,
    // -1, 7}, slots 0 and 2 take tested outcomes 0 and 1.
    std::size_t key = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] >= 0) {
            outcomes[i] = std::move(tested.outcomes[key++]);
        } else {
            // `ok` stays false here. These rows are not counted in `done`, and `cancelled` is
            // judged against the tested keys only.
            outcomes[i].problem = "the symbol is not in the directory";
        }
    }
    tested.outcomes = std::move(outcomes);
    return tested;
}
