#include "backtest/security_backtests.h"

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
    BacktestControl& shared = control != nullptr ? *control : own;
    const int count = static_cast<int>(keys.size());
    shared.done = 0;
    shared.total = count;
    const BacktestJob test = SecurityBacktestJob(directory, keys, range);
    const BacktestJob counted = [&](int index, Backtester& backtester) {
        if (shared.cancel) {
            return BacktestOutcome();
        }
        BacktestOutcome outcome = test(index, backtester);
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
            const std::lock_guard lock(mutex);
            result.outcomes = std::move(outcomes);
            finished = true;
            ended.notify_one();
        });
        std::unique_lock lock(mutex);
        while (!ended.wait_for(lock, std::chrono::milliseconds(intervalMs),
                               [&] { return finished; })) {
            progress(shared.done, count);
        }
        lock.unlock();
        runner.join();
    }
    result.done = shared.done;
    result.cancelled = result.done < count;
    return result;
}
