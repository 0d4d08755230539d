/*
 * Backtests a rule on one security: the rule's signals are evaluated over the bars, the trades are
 * simulated from them, and the statistics are computed from that run. RunBacktestJobs spreads
 * numbered jobs over threads, each thread with one Backtester whose evaluator and bar storage
 * carry over from job to job. SecurityBacktestJob builds the job that reads and tests
 * `keys[index]`.
 */
#include "backtest/backtester.h"

#include <algorithm>
#include <atomic>
#include <thread>

Backtester::Backtester(const BacktestRule& rule, const BacktestSettings& settings)
    : m_rule(rule), m_settings(settings), m_evaluator(rule.program) {}

void Backtester::Run(const BacktestBars& bars, BacktestResult& result) {
    // The order matters: the simulation trades on these signals, and the statistics read the run
    // the simulation fills.
    result.signalSeries = EvaluateBacktestRule(m_rule, m_evaluator, bars.rows, bars.fields);
    SimulateBacktest(bars.prices, result.signalSeries, m_settings, result.run);
    result.statistics = ComputeBacktestStatistics(bars.prices, result.run);
}

bool Backtester::RunSecurity(const std::string& directory, const std::string& key,
                             const BacktestRange& range, BacktestResult& result,
                             std::string& problem) {
    // On failure Run is not called, so `result` keeps whatever it held before.
    if (!ReadBacktestBars(directory, key, range, m_history, m_bars, problem)) {
        return false;
    }
    Run(m_bars, result);
    return true;
}

std::vector<BacktestOutcome> RunBacktestJobs(const BacktestRule& rule,
                                             const BacktestSettings& settings, int count,
                                             const BacktestJob& job, int threads) {
    // A negative count gives no outcomes, and the loop below then takes no job.
    std::vector<BacktestOutcome> outcomes(static_cast<std::size_t>(std::max(0, count)));
    // At least one thread and no more than there are jobs: 3 jobs with 8 threads asked for gives
    // 3, and 0 jobs gives 1.
    threads = std::clamp(threads, 1, std::max(1, count));
    // Each thread takes the next job; an outcome goes to the job's own place.
    std::atomic<int> next{0};
    auto work = [&] {
        Backtester backtester(rule, settings);
        // The atomic post-increment hands each index to exactly one thread.
        for (int index = next++; index < count; index = next++) {
            // Each index has its own slot, so the threads write without a lock.
            outcomes[static_cast<std::size_t>(index)] = job(index, backtester);
        }
    };
    std::vector<std::thread> workers;
    for (int i = 1; i < threads; ++i) {
        workers.emplace_back(work);
    }
    // The calling thread works as one of the threads, so only threads - 1 are started.
    work();
    for (std::thread& worker : workers) {
        worker.join();
    }
    return outcomes;
}

BacktestJob SecurityBacktestJob(const std::string& directory, std::span<const std::string> keys,
                                const BacktestRange& range) {
    // The directory and range are copied into the job, while `keys` is only a view.
    return [directory, keys, range](int index, Backtester& backtester) {
        BacktestOutcome outcome;
        BacktestResult result;
        outcome.ok = backtester.RunSecurity(directory, keys[static_cast<std::size_t>(index)], range,
                                            result, outcome.problem);
        if (outcome.ok) {
            outcome.statistics = result.statistics;
            outcome.intraday = backtester.Bars().prices.intraday;
        }
        return outcome;
    };
}
