#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "backtest/backtest_bars.h"
#include "backtest/backtest_settings.h"
#include "backtest/backtester.h"
#include "quotes/period_bars.h"

struct ChartBacktest;
class QLabel;
class QTabWidget;
class QTableWidget;

// One security's backtest as Tools > Backtest shows it: which security, at which period and with
// which settings, its bars' prices and times, its trades, equity and statistics.
struct BacktestShown {
    std::string directory;  // the quote directory, its row and its symbol as the engine holds them
    int row = -1;
    std::string symbol;
    std::string name;  // UTF-8
    BarPeriod period = BarPeriod::kAsStored;
    BacktestSettings settings;
    BacktestPrices prices;
    BacktestRun run;
    BacktestStatistics statistics;
};

// The result as the chart of its security shows it: the equity, the drawdown in percent and the
// fills (an entry at its price with the spread, an exit at its price).
std::shared_ptr<ChartBacktest> MakeChartBacktest(const BacktestShown& shown);

// "daily bars", "5-minute bars", "bars as stored": what a heading says the test ran over.
QString BacktestPeriodText(BarPeriod period);

// One security of a run on a list, in the list's order: its row in the directory (-1 for a symbol
// the directory lacks), its symbol and name (UTF-8) and how its backtest went.
struct BacktestListRow {
    int row = -1;
    std::string symbol;
    std::string name;
    BacktestOutcome outcome;
};

// The results part of Tools > Backtest: a heading, then the statistics and the trades of the
// security on show and the table of a run on a list, each a tab. Every table sorts by a column's
// value; a trade selected, or a security of the list, is told.
class BacktestResults : public QWidget {
    Q_OBJECT

public:
    explicit BacktestResults(QWidget* parent = nullptr);

    // Shows the statistics and the trades of `shown` and makes it the result on show.
    void ShowSecurity(BacktestShown shown);
    // Shows the table of a run on a list (the securities that could be tested), `heading` above.
    void ShowList(std::vector<BacktestListRow> rows, const QString& heading);
    // The result on show; null before the first.
    const BacktestShown* Shown() const { return m_shown ? &*m_shown : nullptr; }
    bool HasList() const { return !m_list.empty(); }
    // The securities of the list's table that were tested, in the list's order (ListRowChosen's
    // index is into these).
    const std::vector<BacktestListRow>& ListRows() const { return m_list; }

    // The results as CSV, as the command line writes them: the statistics, the trades and the
    // equity of the result on show, and the list's table in the order it shows.
    std::string StatisticsCsv() const;
    std::string TradesCsv() const;
    std::string EquityCsv() const;
    std::string ListCsv() const;

    QTabWidget* Tabs() const { return m_tabs; }
    QLabel* Heading() const { return m_heading; }
    QTableWidget* Statistics() const { return m_statistics; }
    QTableWidget* Trades() const { return m_trades; }
    QTableWidget* List() const { return m_listTable; }

signals:
    // The trade `trade` (in the order they were closed) of the result on show was selected.
    void TradeChosen(int trade);
    // The security of the list's row `index` (in the list's order) was selected.
    void ListRowChosen(int index);

private:
    void FillStatistics();
    void FillTrades();
    void FillList();
    // The rows of `table` in the order it shows them, by the index each row's first cell holds.
    std::vector<int> ShownOrder(const QTableWidget& table) const;

    QLabel* m_heading = nullptr;
    QTabWidget* m_tabs = nullptr;
    QTableWidget* m_statistics = nullptr;
    QTableWidget* m_trades = nullptr;
    QTableWidget* m_listTable = nullptr;
    std::optional<BacktestShown> m_shown;
    std::vector<BacktestListRow> m_list;  // the rows that were tested, in the list's order
};
