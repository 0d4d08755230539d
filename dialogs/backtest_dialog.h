#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backtest/backtest_rule.h"
#include "backtest/security_backtests.h"
#include "dialogs/backtest_results.h"
#include "dialogs/condition_editor.h"
#include "scan/scan_engine.h"

struct ChartBacktest;
class QComboBox;
class QDoubleSpinBox;
class RunProgressBar;
class QPushButton;
class QThread;
class SettingsStore;
class WatchLists;

// What a run tests: the security on show (its row, -1 for none) and the period the chart shows it
// at, in the open directory.
struct BacktestTarget {
    QString masterPath;     // empty: no directory open
    std::string directory;  // as the engine holds it
    int row = -1;
    std::string symbol;  // as stored
    std::string name;    // UTF-8
    BarPeriod period = BarPeriod::kAsStored;
};

// Tools > Backtest: the buy, sell, short and cover conditions of the scan language (each with the
// conditions last run and the ready examples), the cash, the commission, the spread and where
// orders are filled. Run tests the security on show at the chart's period; Run on List tests
// every security or a watch list's on two threads away from the window, with its progress and a
// Cancel. The result of one security (its statistics and trades, shown on its chart as the
// equity, the drawdown and arrows at the fills) and the table of a list are saved as CSV; a trade
// selected charts its dates, a security of the list its backtest. The conditions and the
// settings are kept.
class CBacktestDialog : public QDialog {
    Q_OBJECT

public:
    CBacktestDialog(SettingsStore& settings, std::function<BacktestTarget()> target,
                    WatchLists& lists, QWidget* parent = nullptr);
    ~CBacktestDialog() override;

    // The parts, for tests.
    ConditionBox* Condition(BacktestSignal signal) const {
        return m_conditions[static_cast<std::size_t>(signal)];
    }
    QComboBox* Examples() const { return m_examples; }
    QDoubleSpinBox* Cash() const { return m_cash; }
    QDoubleSpinBox* CommissionPercent() const { return m_commission; }
    QDoubleSpinBox* SpreadPercent() const { return m_spread; }
    QComboBox* Fill() const { return m_fill; }
    QComboBox* ListChoice() const { return m_listChoice; }
    ConditionMessage* Message() const { return m_message; }
    BacktestResults* Results() const { return m_results; }
    bool Running() const { return m_thread != nullptr; }
    // The chart's view of the result on show; null when there is none.
    std::shared_ptr<const ChartBacktest> ChartResult() const { return m_chartResult; }

public slots:
    // Reads the form and, when it makes a backtest, tests the security on show.
    void Run();
    // Reads the form and, when it makes a backtest, starts the run on the list chosen.
    void RunOnList();
    void CancelRun();
    // Each of the results as CSV into `path`; false, told in the message line, when it cannot be
    // written or there is nothing to save.
    bool SaveStatistics(const QString& path);
    bool SaveTrades(const QString& path);
    bool SaveEquity(const QString& path);
    bool SaveList(const QString& path);

signals:
    // The security of row `row` of the directory's table is to be charted.
    void SecurityChosen(int row);
    // The security of row `row` is to be charted with the bars from moment `entry` to moment
    // `exit` in view (a trade's).
    void TradeChosen(int row, std::int64_t entry, std::int64_t exit);
    // The result to show on the chart of its security; null for none (the dialog was closed).
    void ChartResultChanged(std::shared_ptr<const ChartBacktest> result);
    // A run on a list has ended (or failed, or was cancelled) and its table is filled.
    void RunFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void reject() override;

private:
    void UseExample(int index);
    // The conditions and the settings of the form into `rule` and `settings`; false after saying
    // in the message line what is wrong (a fault of a condition at its place).
    bool ReadForm(BacktestRule& rule, BacktestSettings& settings);
    // The form as ReadForm reads it and what the window shows; false while a run is on or after
    // telling what is wrong with the form.
    bool ReadRun(BacktestRule& rule, BacktestSettings& settings, BacktestTarget& target);
    BacktestSettings FormSettings() const;
    void ShowSettings(const BacktestSettings& settings);
    // Tests the security of `target` with `rule` and `settings` at its period and shows it, with
    // its trades and return in the message line when `tell`.
    bool RunSecurity(const BacktestRule& rule, const BacktestSettings& settings,
                     const BacktestTarget& target, bool tell = true);
    // False, told in the message line, when the window no longer shows the quote directory
    // `directory` (a result's rows would chart other securities).
    bool SameDirectory(const std::string& directory);
    void OnTradeChosen(int trade);
    void OnListRowChosen(int index);
    void OnRunDone();
    void SetRunning(bool running);
    void FillListChoice();
    void LoadSettings();
    void StoreSettings();
    void AskAndSave(const QString& title, const QString& name,
                    bool (CBacktestDialog::*save)(const QString&));

    SettingsStore& m_settings;
    std::function<BacktestTarget()> m_target;
    WatchLists& m_lists;
    QComboBox* m_examples = nullptr;
    std::array<ConditionBox*, kBacktestSignalCount> m_conditions{};
    QDoubleSpinBox* m_cash = nullptr;
    QDoubleSpinBox* m_commission = nullptr;
    QDoubleSpinBox* m_spread = nullptr;
    QComboBox* m_fill = nullptr;
    QComboBox* m_listChoice = nullptr;
    ConditionMessage* m_message = nullptr;
    QPushButton* m_run = nullptr;
    QPushButton* m_runList = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
    RunProgressBar* m_progress = nullptr;
    BacktestResults* m_results = nullptr;
    std::shared_ptr<const ChartBacktest> m_chartResult;

    // A run on a list: what it tests, and what it read and found. The one in flight is the worker
    // thread's alone; the one whose table is on show is kept apart, so that a row chosen in it is
    // tested with its own rule and directory while another run goes on or after one that failed.
    struct ListRun {
        BacktestRule rule;
        BacktestSettings settings;
        BacktestTarget target;
        QString listName;                  // as the heading tells it
        std::vector<std::string> symbols;  // the watch list's; empty for every security
        bool all = true;
        ScanDirectory directory;
        std::vector<int> rows;
        SecurityBacktests result;
        std::string readProblem;
    };
    std::unique_ptr<ListRun> m_listRun;
    std::unique_ptr<ListRun> m_listShown;
    BacktestControl m_control;
    QThread* m_thread = nullptr;
};
