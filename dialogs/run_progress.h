#pragma once

#include <QProgressBar>
#include <atomic>

class QTimer;

// The progress bar of a run on another thread (Tools > Scan, Tools > Backtest's Run on List):
// hidden until the run starts, then showing the securities done of all, read from the run's own
// counters every tenth of a second, until it stops.
class RunProgressBar : public QProgressBar {
public:
    explicit RunProgressBar(QWidget* parent = nullptr);

    // Shown from 0, following `done` of `total`, which the run updates and which outlive the run.
    void Start(const std::atomic<int>& done, const std::atomic<int>& total);
    // Hidden, and the counters no longer read.
    void Stop();

private:
    void ShowCounts();

    QTimer* m_timer = nullptr;
    const std::atomic<int>* m_done = nullptr;
    const std::atomic<int>* m_total = nullptr;
};
