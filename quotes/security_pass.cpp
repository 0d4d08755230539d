/*
 * Runs a job over table rows on several threads. Each thread's PassRows takes rows from one shared
 * atomic counter and counts a row as done only when it takes the next row or ends, so done never
 * includes a row still in progress. SecurityPass starts the threads when it is constructed. Wait
 * reports progress, joins the threads and gathers their failures in row order.
 */
#include "quotes/security_pass.h"

#include <algorithm>
#include <chrono>

bool PassRows::Next(int& row) {
    Settle();
    if (m_control.cancel) {
        return false;
    }
    // The atomic increment hands each row to exactly one thread; past the end, each call just
    // fails the check below.
    const int taken = m_next++;
    if (taken >= m_rows) {
        return false;
    }
    row = taken;
    m_holding = true;
    return true;
}

void PassRows::Settle() {
    if (m_holding) {
        m_holding = false;
        ++m_control.done;
    }
}

SecurityPass::SecurityPass(int rows, ThreadBody body, int threads, PassControl* control)
    : m_control(control != nullptr ? *control : m_own),
      m_rows(std::max(0, rows)),
      m_body(std::move(body)) {
    m_control.total = m_rows;
    m_control.done = 0;
    // At least one thread and at most one per row: zero rows start no thread, and Wait returns at
    // once.
    const int count = std::min(std::max(1, threads), m_rows);
    m_running = count;
    for (int thread = 0; thread < count; ++thread) {
        m_threadRows.push_back(std::make_unique<PassRows>(m_next, m_rows, m_control));
    }
    for (int thread = 0; thread < count; ++thread) {
        m_threads.emplace_back([this, &rows = *m_threadRows[static_cast<std::size_t>(thread)]] {
            m_body(rows);
            rows.Settle();
            const std::lock_guard<std::mutex> lock(m_mutex);
            --m_running;
            m_ended.notify_all();
        });
    }
}

SecurityPass::~SecurityPass() {
    Cancel();
    for (std::thread& thread : m_threads) {
        if (thread.joinable()) {
            thread.join();
        }
    }
}

bool SecurityPass::Finished() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_running == 0;
}

PassOutcome SecurityPass::Wait(const std::function<void(int, int)>& progress, int intervalMs) {
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (m_running > 0) {
            // Waking at least once every interval lets progress run even while no thread ends.
            m_ended.wait_for(lock, std::chrono::milliseconds(std::max(1, intervalMs)));
            if (progress && m_running > 0) {
                // The lock is dropped around progress so that ending threads can take it.
                lock.unlock();
                progress(m_control.done, m_rows);
                lock.lock();
            }
        }
    }
    for (std::thread& thread : m_threads) {
        if (thread.joinable()) {
            thread.join();
        }
    }
    PassOutcome outcome;
    for (const auto& rows : m_threadRows) {
        std::vector<RowFailure>& failures = rows->Failures();
        outcome.failures.insert(outcome.failures.end(), std::make_move_iterator(failures.begin()),
                                std::make_move_iterator(failures.end()));
        failures.clear();
    }
    // The sort is stable, so one row's failures keep the order they were reported in.
    std::stable_sort(outcome.failures.begin(), outcome.failures.end(),
                     [](const RowFailure& a, const RowFailure& b) { return a.row < b.row; });
    outcome.done = m_control.done;
    // A pass cancelled after its last row is a whole pass.
    outcome.cancelled = outcome.done < m_rows;
    return outcome;
}
