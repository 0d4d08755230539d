/*
 * Mirrors a run's two atomic counters in the bar, polled by a 100 ms timer between Start, which
 * points at them, and Stop, which forgets them.
 */
#include "dialogs/run_progress.h"

#include <QTimer>
#include <algorithm>

RunProgressBar::RunProgressBar(QWidget* parent) : QProgressBar(parent) {
    setVisible(false);
    m_timer = new QTimer(this);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &RunProgressBar::ShowCounts);
}

void RunProgressBar::Start(const std::atomic<int>& done, const std::atomic<int>& total) {
    m_done = &done;
    m_total = &total;
    setValue(0);
    setVisible(true);
    m_timer->start();
}

void RunProgressBar::Stop() {
    m_timer->stop();
    m_done = nullptr;
    m_total = nullptr;
    setValue(0);
    setVisible(false);
}

void RunProgressBar::ShowCounts() {
    if (m_done != nullptr && m_total != nullptr) {
        // At least 1, so a total still 0 early in a run shows an empty bar rather than a zero
        // range.
        setMaximum(std::max(1, m_total->load()));
        setValue(m_done->load());
    }
}
