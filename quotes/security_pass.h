#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One pass over the securities of a directory: a job run for every row of its table on both
// cores, the rows taken in table order, with progress, cancel and the failure of each row apart.
// The scan, --dump DIR --all, --render --all and the symbol list's last values run through it.
//
// A job that gives a result for its row puts it at the row's place in a vector made before the
// pass: the results are then in table order whichever thread did them.

inline constexpr int kPassThreads = 2;

// Progress and cancel of a pass, shared with the threads that run it and with whoever watches it
// (a dialog's progress bar, its Cancel button).
struct PassControl {
    std::atomic<int> done{0};
    std::atomic<int> total{0};
    std::atomic<bool> cancel{false};
};

// A row that failed, and why (the file and the reason, as the job words it).
struct RowFailure {
    int row = 0;
    std::string problem;
};

struct PassOutcome {
    std::vector<RowFailure> failures;  // in row order
    int done = 0;                      // rows done, the failed ones included
    bool cancelled = false;            // stopped before its last row
};

// What one thread of a pass sees: the rows it takes, one after another.
class PassRows {
public:
    PassRows(std::atomic<int>& next, int rows, PassControl& control)
        : m_next(next), m_rows(rows), m_control(control) {}

    // The next row no thread has taken, in table order; false when none is left or the pass was
    // cancelled. Taking a row counts the row taken before it as done.
    bool Next(int& row);
    // Row `row` failed.
    void Fail(int row, std::string problem) { m_failures.push_back({row, std::move(problem)}); }
    bool Cancelled() const { return m_control.cancel; }

    // The thread has ended: the last row taken is done.
    void Settle();
    std::vector<RowFailure>& Failures() { return m_failures; }

private:
    std::atomic<int>& m_next;
    int m_rows;
    PassControl& m_control;
    bool m_holding = false;  // a row was taken and is not yet counted
    std::vector<RowFailure> m_failures;
};

// A pass under way: `body` runs on `threads` threads (at most one a row) from construction on,
// each with its own PassRows. The destructor cancels the pass and waits for its threads.
class SecurityPass {
public:
    using ThreadBody = std::function<void(PassRows& rows)>;

    // `control`, when given, shares the progress and the cancel; the pass resets its counts.
    SecurityPass(int rows, ThreadBody body, int threads = kPassThreads,
                 PassControl* control = nullptr);
    ~SecurityPass();
    SecurityPass(const SecurityPass&) = delete;
    SecurityPass& operator=(const SecurityPass&) = delete;

    void Cancel() { m_control.cancel = true; }
    // Every thread has ended.
    bool Finished() const;
    // Waits for every thread, calling `progress(done, total)` on this thread about every
    // `intervalMs` meanwhile. Call it once.
    PassOutcome Wait(const std::function<void(int done, int total)>& progress = {},
                     int intervalMs = 100);

private:
    PassControl m_own;
    PassControl& m_control;
    int m_rows;
    ThreadBody m_body;
    std::atomic<int> m_next{0};
    std::vector<std::unique_ptr<PassRows>> m_threadRows;
    std::vector<std::thread> m_threads;
    mutable std::mutex m_mutex;
    std::condition_variable m_ended;
    int m_running = 0;
};

// The body of a pass that does one row at a time: `makeWorker()`, called once on each thread,
// gives what the thread keeps from one row to the next (an engine, a scanner, buffers), called as
// `worker(row, problem)` for each row it takes; false, with `problem` said, when the row failed.
template <typename MakeWorker>
SecurityPass::ThreadBody EachRow(MakeWorker makeWorker) {
    return [makeWorker](PassRows& rows) {
        auto worker = makeWorker();
        std::string problem;
        for (int row = 0; rows.Next(row);) {
            problem.clear();
            if (!worker(row, problem)) {
                rows.Fail(row, std::move(problem));
            }
        }
    };
}

struct PassOptions {
    int threads = kPassThreads;
    PassControl* control = nullptr;
    // Called on the calling thread about every `intervalMs` while the pass runs.
    std::function<void(int done, int total)> progress;
    int intervalMs = 100;
};

// Runs a worker over rows 0 to rows - 1 (EachRow) and waits for the end.
template <typename MakeWorker>
PassOutcome RunSecurityPass(int rows, MakeWorker makeWorker, const PassOptions& options = {}) {
    SecurityPass pass(rows, EachRow(std::move(makeWorker)), options.threads, options.control);
    return pass.Wait(options.progress, options.intervalMs);
}
