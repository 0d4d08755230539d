/*
 * Shows either one security's backtest, as a heading and tabs of statistics and trades, or a list
 * run's table of securities. The first cell of each trade and list row carries that row's own
 * index under kIndexRole. Because of this, a selection or a CSV export follows the table's sorted
 * order back to the data. m_shown holds the one security's result, which the statistics, trades
 * and equity CSVs read. m_list holds the list rows that succeeded, which ListCsv reads.
 * MakeChartBacktest turns a shown result into the chart's equity, drawdown and fill arrows.
 */
#include "dialogs/backtest_results.h"

#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <cstdlib>

#include "backtest/backtest_drawdown.h"
#include "backtest/backtest_output.h"
#include "chart/chart_backtest.h"
#include "dialogs/table_values.h"

namespace {

// Where a row's own index goes in its first cell, whatever order the table shows.
constexpr int kIndexRole = Qt::UserRole + 1;

// Read-only tables that select one whole row. The row numbers are hidden because sorting would
// reorder them.
QTableWidget* MakeTable(const QStringList& headers, QWidget* parent) {
    auto* table = new QTableWidget(parent);
    table->setColumnCount(static_cast<int>(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// A statistic as a cell: a number sorted by its value and shown short, the count of trades as
// written; else its text (a date, "41 days", nothing for no value).
QTableWidgetItem* StatisticItem(const BacktestStatisticLine& line) {
    const std::string& text = line.value;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod must consume the whole text: "41 days" parses 41 but leaves " days", so it stays
    // plain text, as does an empty value.
    if (text.empty() || *end != '\0') {
        return new QTableWidgetItem(QString::fromStdString(text));
    }
    // The trade count is shown as written rather than through ShownValue; both forms still sort by
    // value.
    const bool count = std::string_view(line.name) == "# Trades";
    return new ValueItem(count ? QString::fromStdString(text) : ShownValue(value), value);
}

QTableWidgetItem* NumberItem(double value, const QString& text) {
    return new ValueItem(text, value);
}

QTableWidgetItem* IndexedItem(QTableWidgetItem* item, int index) {
    item->setData(kIndexRole, index);
    return item;
}

}  // namespace

// Gets the chart's view from a shown result: the bar moments, the equity, the drawdowns and two
// fills per trade.
std::shared_ptr<ChartBacktest> MakeChartBacktest(const BacktestShown& shown) {
    auto backtest = std::make_shared<ChartBacktest>();
    backtest->directory = shown.directory;
    backtest->row = shown.row;
    backtest->symbol = shown.symbol;
    backtest->moments.assign(shown.prices.times.begin(), shown.prices.times.end());
    backtest->equity = shown.run.equity;
    std::vector<double> drawdowns;
    Drawdowns(shown.run.equity, drawdowns);
    for (double drawdown : drawdowns) {
        // Each drawdown is scaled by -100, so 0.25 becomes -25.0.
        backtest->drawdownPct.push_back(-100.0 * drawdown);
    }
    backtest->cash = shown.settings.cash;
    for (const BacktestTrade& trade : shown.run.trades) {
        // Positive size is long. The flag is the trade's side at entry and its opposite at exit,
        // so a long trade gives true, then false.
        const bool longTrade = trade.size > 0.0;
        backtest->fills.push_back({trade.entryTime, trade.entryPrice, longTrade});
        backtest->fills.push_back({trade.exitTime, trade.exitPrice, !longTrade});
    }
    return backtest;
}

QString BacktestPeriodText(BarPeriod period) {
    const QString name = QString::fromLatin1(PeriodName(period)).toLower();
    // An empty period name gives "bars as stored"; a name such as "Daily" gives "daily bars".
    return name.isEmpty() ? QStringLiteral("bars as stored") : name + QStringLiteral(" bars");
}

BacktestResults::BacktestResults(QWidget* parent) : QWidget(parent) {
    m_heading = new QLabel(this);
    m_heading->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_heading->setWordWrap(true);
    m_tabs = new QTabWidget(this);
    m_statistics = MakeTable({QStringLiteral("Statistic"), QStringLiteral("Value")}, m_tabs);
    m_trades =
        MakeTable({QStringLiteral("#"), QStringLiteral("Side"), QStringLiteral("Size"),
                   QStringLiteral("Entry"), QStringLiteral("Entry price"), QStringLiteral("Exit"),
                   QStringLiteral("Exit price"), QStringLiteral("P/L"), QStringLiteral("Return %"),
                   QStringLiteral("Days"), QStringLiteral("Commission")},
                  m_tabs);
    QStringList listHeaders = {QStringLiteral("Symbol"), QStringLiteral("Name")};
    for (const char* column : BacktestTableColumns()) {
        listHeaders << QString::fromLatin1(column);
    }
    m_listTable = MakeTable(listHeaders, m_tabs);
    m_tabs->addTab(m_statistics, QStringLiteral("Stat&istics"));
    m_tabs->addTab(m_trades, QStringLiteral("Tra&des"));
    m_tabs->addTab(m_listTable, QStringLiteral("Securities &Tested"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_heading);
    layout->addWidget(m_tabs, 1);

    // A row the user selects (a click, the arrow keys) or activates again (Enter, a double
    // click); not the current cell a table takes on when the focus comes to it, as it does when
    // the tab it is on comes to the front.
    const auto chosen = [this](QTableWidget* table, void (BacktestResults::*signal)(int)) {
        const auto tell = [this, table, signal](const QTableWidgetItem* cell) {
            // The cell may be in any column; the index sits in column 0 of the cell's current row,
            // wherever sorting has moved it.
            const QTableWidgetItem* item = cell != nullptr ? table->item(cell->row(), 0) : nullptr;
            if (item != nullptr) {
                emit(this->*signal)(item->data(kIndexRole).toInt());
            }
        };
        connect(table, &QTableWidget::itemSelectionChanged, this, [table, tell] {
            const QList<QTableWidgetItem*> selected = table->selectedItems();
            // A selection cleared, as by a refill, tells nothing.
            tell(selected.isEmpty() ? nullptr : selected.front());
        });
        // Activation lets the row already selected be chosen again, which a selection change alone
        // would not report.
        connect(table, &QTableWidget::itemActivated, this, tell);
    };
    chosen(m_trades, &BacktestResults::TradeChosen);
    chosen(m_listTable, &BacktestResults::ListRowChosen);
}

void BacktestResults::ShowSecurity(BacktestShown shown) {
    m_shown = std::move(shown);
    const BacktestShown& result = *m_shown;
    const BacktestPrices& prices = result.prices;
    // The period is the bars' first and last moments, so a result is expected to have at least one
    // bar.
    QString heading =
        QStringLiteral("%1  %2: %3 from %4 to %5, %6")
            .arg(QString::fromStdString(result.symbol), QString::fromStdString(result.name),
                 BacktestPeriodText(result.period),
                 QString::fromStdString(BacktestTimeText(prices.times.front(), false)),
                 QString::fromStdString(BacktestTimeText(prices.times.back(), false)),
                 QLatin1String(BacktestFillLabel(result.settings.fill)));
    m_heading->setText(heading);
    FillStatistics();
    FillTrades();
}

void BacktestResults::FillStatistics() {
    const BacktestShown& result = *m_shown;
    const std::vector<BacktestStatisticLine> lines =
        BacktestStatisticLines(result.statistics, result.prices.intraday);
    m_statistics->setRowCount(static_cast<int>(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int row = static_cast<int>(i);
        m_statistics->setItem(row, 0, new QTableWidgetItem(QLatin1String(lines[i].name)));
        m_statistics->setItem(row, 1, StatisticItem(lines[i]));
    }
    m_statistics->resizeColumnsToContents();
}

void BacktestResults::FillTrades() {
    const BacktestShown& result = *m_shown;
    const bool intraday = result.prices.intraday;
    const std::vector<BacktestTrade>& trades = result.run.trades;
    // Sorting is off while filling, so setItem cannot move rows mid-loop; the index in the first
    // cell then equals the trade's position.
    m_trades->setSortingEnabled(false);
    m_trades->clearContents();
    m_trades->setRowCount(static_cast<int>(trades.size()));
    for (std::size_t i = 0; i < trades.size(); ++i) {
        const BacktestTrade& trade = trades[i];
        const int row = static_cast<int>(i);
        const auto time = [intraday](BacktestTime moment) {
            return QString::fromStdString(BacktestTimeText(moment, intraday));
        };
        // Rounded up: an exit 36 hours after entry gives 1.5, shown as 2 days; the same moment
        // gives 0.
        const double days =
            std::ceil(static_cast<double>(trade.exitTime - trade.entryTime) / kSecondsPerDay);
        QTableWidgetItem* cells[] = {
            IndexedItem(NumberItem(row + 1, QString::number(row + 1)), row),
            new QTableWidgetItem(trade.size > 0 ? QStringLiteral("Long") : QStringLiteral("Short")),
            NumberItem(trade.size, QString::number(trade.size, 'f', 0)),
            new QTableWidgetItem(time(trade.entryTime)),
            NumberItem(trade.entryPrice, ShownValue(trade.entryPrice)),
            new QTableWidgetItem(time(trade.exitTime)),
            NumberItem(trade.exitPrice, ShownValue(trade.exitPrice)),
            NumberItem(trade.pnl, ShownValue(trade.pnl)),
            NumberItem(100.0 * trade.returnFraction, ShownValue(100.0 * trade.returnFraction)),
            NumberItem(days, QString::number(days, 'f', 0)),
            NumberItem(trade.commission, ShownValue(trade.commission)),
        };
        for (int column = 0; column < static_cast<int>(std::size(cells)); ++column) {
            m_trades->setItem(row, column, cells[column]);
        }
    }
    // Sorting is back on with no column chosen, so the rows keep trade order until a header is
    // clicked.
    m_trades->setSortingEnabled(true);
    m_trades->sortByColumn(-1, Qt::AscendingOrder);
    m_trades->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_trades->resizeColumnsToContents();
}

// Only successful rows are kept, so the indices the table carries are positions in m_list, not in
// rows; failures appear only in the dialog's message.
void BacktestResults::ShowList(std::vector<BacktestListRow> rows, const QString& heading) {
    m_list.clear();
    for (BacktestListRow& row : rows) {
        if (row.outcome.ok) {
            m_list.push_back(std::move(row));
        }
    }
    m_heading->setText(heading);
    FillList();
    m_tabs->setCurrentWidget(m_listTable);
}

void BacktestResults::FillList() {
    m_listTable->setSortingEnabled(false);
    m_listTable->clearContents();
    m_listTable->setRowCount(static_cast<int>(m_list.size()));
    const std::span<const char* const> columns = BacktestTableColumns();
    for (std::size_t i = 0; i < m_list.size(); ++i) {
        const BacktestListRow& security = m_list[i];
        const int row = static_cast<int>(i);
        m_listTable->setItem(
            row, 0,
            IndexedItem(new QTableWidgetItem(QString::fromStdString(security.symbol)), row));
        m_listTable->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(security.name)));
        const std::vector<BacktestStatisticLine> lines =
            BacktestStatisticLines(security.outcome.statistics, security.outcome.intraday);
        // Columns are matched to statistic lines by name; a column with no matching line stays
        // empty.
        for (std::size_t c = 0; c < columns.size(); ++c) {
            for (const BacktestStatisticLine& line : lines) {
                if (std::string_view(line.name) == columns[c]) {
                    m_listTable->setItem(row, 2 + static_cast<int>(c), StatisticItem(line));
                }
            }
        }
    }
    m_listTable->setSortingEnabled(true);
    m_listTable->sortByColumn(-1, Qt::AscendingOrder);
    m_listTable->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_listTable->resizeColumnsToContents();
}

// The data indices in the order the table shows them now, after any sorting; a row with no first
// cell is skipped.
std::vector<int> BacktestResults::ShownOrder(const QTableWidget& table) const {
    std::vector<int> order;
    for (int row = 0; row < table.rowCount(); ++row) {
        if (const QTableWidgetItem* item = table.item(row, 0)) {
            order.push_back(item->data(kIndexRole).toInt());
        }
    }
    return order;
}

// Empty when no security's result has been shown.
std::string BacktestResults::StatisticsCsv() const {
    return m_shown ? BacktestStatisticsCsv(m_shown->statistics, m_shown->prices.intraday)
                   : std::string();
}

std::string BacktestResults::TradesCsv() const {
    return m_shown ? BacktestTradesCsv(m_shown->run, m_shown->prices.intraday) : std::string();
}

std::string BacktestResults::EquityCsv() const {
    return m_shown ? BacktestEquityCsv(m_shown->prices, m_shown->run) : std::string();
}

// Writes rows in the order shown, so a sorted table saves sorted; the header is written even when
// the list is empty.
std::string BacktestResults::ListCsv() const {
    std::string csv = BacktestTableHeader();
    for (const int index : ShownOrder(*m_listTable)) {
        const BacktestListRow& row = m_list[static_cast<std::size_t>(index)];
        csv += BacktestTableRow(row.symbol, row.name, row.outcome.statistics, row.outcome.intraday);
    }
    return csv;
}
