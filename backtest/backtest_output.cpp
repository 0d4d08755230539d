/*
 * Formats backtest results as text: numbers, moments and day counts, a list of named statistic
 * lines, and CSV for statistics, trades, equity and a table with one row per security.
 * BacktestStatisticLines fixes the order of the statistics. The statistics CSV writes all of those
 * lines, while the table picks only the kTableColumns names from them, so a table column gets a
 * value only when some line has exactly its name. Every CSV function appends through CsvLineWriter
 * into a string that it returns.
 */
#include "backtest/backtest_output.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "backtest/backtest_calendar.h"
#include "backtest/backtest_drawdown.h"
#include "quotes/csv_writer.h"

namespace {

std::string OptionalNumber(const std::optional<double>& value) {
    // An absent value becomes an empty field rather than a number.
    return value ? BacktestNumberText(*value) : std::string();
}

std::string OptionalDays(const std::optional<std::int64_t>& days) {
    return days ? BacktestDaysText(*days) : std::string();
}

// Each name must match a BacktestStatisticLine name exactly, because BacktestTableRow finds them
// with strcmp; a name with no match gives an empty cell.
constexpr const char* kTableColumns[] = {"Start",
                                         "End",
                                         "Return [%]",
                                         "Buy & Hold Return [%]",
                                         "Return (Ann.) [%]",
                                         "Sharpe Ratio",
                                         "Max. Drawdown [%]",
                                         "# Trades",
                                         "Win Rate [%]",
                                         "Profit Factor",
                                         "Exposure Time [%]",
                                         "Equity Final [$]"};

}  // namespace

std::string BacktestNumberText(double value) {
    // NaN is written as an empty field, just like an absent optional.
    if (std::isnan(value)) {
        return {};
    }
    // Zero is handled apart from the rest so that -0.0, which compares equal to 0.0, prints as "0"
    // instead of "-0".
    if (value == 0.0) {
        return "0";
    }
    char text[32];
    // to_chars with no format gives the shortest text that reads back to the same double, so 0.1
    // is written as "0.1".
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

std::string BacktestTimeText(BacktestTime time, bool intraday) {
    std::string text = IsoDate(DateOf(time));
    if (intraday) {
        text += ' ';
        // The time of day is the moment's remainder within its day. For example, 10 × 86,400 +
        // 3,600 gives day 10 with 3,600 seconds passed to ClockTime.
        text += ClockTime(static_cast<int>(time % kSecondsPerDay), true);
    }
    return text;
}

std::string BacktestDaysText(std::int64_t days) {
    return std::to_string(days) + " days";
}

std::vector<BacktestStatisticLine> BacktestStatisticLines(const BacktestStatistics& stats,
                                                          bool intraday) {
    std::vector<BacktestStatisticLine> lines = {
        {"Start", BacktestTimeText(stats.start, intraday)},
        {"End", BacktestTimeText(stats.end, intraday)},
        {"Duration", BacktestDaysText(stats.durationDays)},
        {"Exposure Time [%]", BacktestNumberText(stats.exposurePct)},
        {"Equity Final [$]", BacktestNumberText(stats.equityFinal)},
        {"Equity Peak [$]", BacktestNumberText(stats.equityPeak)},
    };
    // The commissions line appears only when it is nonzero, so a run without costs has one line
    // fewer.
    if (stats.commissions != 0.0) {
        lines.push_back({"Commissions [$]", BacktestNumberText(stats.commissions)});
    }
    // Optional statistics still produce a line when they are absent, with an empty value, so these
    // lines always come in the same order.
    const BacktestStatisticLine rest[] = {
        {"Return [%]", BacktestNumberText(stats.returnPct)},
        {"Buy & Hold Return [%]", BacktestNumberText(stats.buyAndHoldPct)},
        {"Return (Ann.) [%]", OptionalNumber(stats.returnAnnualPct)},
        {"Volatility (Ann.) [%]", OptionalNumber(stats.volatilityAnnualPct)},
        {"CAGR [%]", OptionalNumber(stats.cagrPct)},
        {"Sharpe Ratio", OptionalNumber(stats.sharpe)},
        {"Sortino Ratio", OptionalNumber(stats.sortino)},
        {"Calmar Ratio", OptionalNumber(stats.calmar)},
        {"Alpha [%]", OptionalNumber(stats.alphaPct)},
        {"Beta", OptionalNumber(stats.beta)},
        {"Max. Drawdown [%]", BacktestNumberText(stats.maxDrawdownPct)},
        {"Avg. Drawdown [%]", OptionalNumber(stats.avgDrawdownPct)},
        {"Max. Drawdown Duration", OptionalDays(stats.maxDrawdownDays)},
        {"Avg. Drawdown Duration", OptionalDays(stats.avgDrawdownDays)},
        {"# Trades", std::to_string(stats.trades)},
        {"Win Rate [%]", OptionalNumber(stats.winRatePct)},
        {"Best Trade [%]", OptionalNumber(stats.bestTradePct)},
        {"Worst Trade [%]", OptionalNumber(stats.worstTradePct)},
        {"Avg. Trade [%]", OptionalNumber(stats.avgTradePct)},
        {"Max. Trade Duration", OptionalDays(stats.maxTradeDays)},
        {"Avg. Trade Duration", OptionalDays(stats.avgTradeDays)},
        {"Profit Factor", OptionalNumber(stats.profitFactor)},
        {"Expectancy [%]", OptionalNumber(stats.expectancyPct)},
        {"SQN", OptionalNumber(stats.sqn)},
        {"Kelly Criterion", OptionalNumber(stats.kelly)},
    };
    lines.insert(lines.end(), std::begin(rest), std::end(rest));
    return lines;
}

std::string BacktestStatisticsCsv(const BacktestStatistics& stats, bool intraday) {
    std::string out;
    CsvLineWriter csv(out);
    csv.Field("statistic");
    csv.Field("value");
    csv.End();
    for (const BacktestStatisticLine& line : BacktestStatisticLines(stats, intraday)) {
        csv.Field(line.name);
        csv.Field(line.value);
        csv.End();
    }
    return out;
}

std::string BacktestTradesCsv(const BacktestRun& run, bool intraday) {
    // Each row below writes eleven fields, after the header line taken from kBacktestTradesHeader.
    std::string out = kBacktestTradesHeader;
    out += '\n';
    CsvLineWriter csv(out);
    for (const BacktestTrade& trade : run.trades) {
        csv.Field(BacktestNumberText(trade.size));
        csv.Field(std::to_string(trade.entryBar));
        csv.Field(std::to_string(trade.exitBar));
        csv.Field(BacktestNumberText(trade.entryPrice));
        csv.Field(BacktestNumberText(trade.exitPrice));
        csv.Field(BacktestNumberText(trade.pnl));
        csv.Field(BacktestNumberText(trade.returnFraction));
        csv.Field(BacktestTimeText(trade.entryTime, intraday));
        csv.Field(BacktestTimeText(trade.exitTime, intraday));
        // The duration is the calendar time from entry to exit, rounded up to whole days. An entry
        // at 10:00 and an exit at 15:00 on the same day give "1 days"; an exit at the entry moment
        // gives "0 days".
        csv.Field(BacktestDaysText(CeilDays(trade.exitTime - trade.entryTime)));
        csv.Field(BacktestNumberText(trade.commission));
        csv.End();
    }
    return out;
}

std::string BacktestEquityCsv(const BacktestPrices& prices, const BacktestRun& run) {
    std::vector<double> drawdowns;
    // Drawdowns are recomputed from the run's equity for the third column. prices.times is indexed
    // by equity position, so it needs at least as many moments as there are equity values.
    Drawdowns(run.equity, drawdowns);
    std::string out = kBacktestEquityHeader;
    out += '\n';
    CsvLineWriter csv(out);
    for (std::size_t i = 0; i < run.equity.size(); ++i) {
        csv.Field(BacktestTimeText(prices.times[i], prices.intraday));
        csv.Field(BacktestNumberText(run.equity[i]));
        csv.Field(BacktestNumberText(drawdowns[i]));
        csv.End();
    }
    return out;
}

std::span<const char* const> BacktestTableColumns() {
    // The span views the static array, so it stays valid for the whole run of the program.
    return kTableColumns;
}

// Symbol and name come first, then the columns in kTableColumns order, the same order
// BacktestTableRow writes its fields in.
std::string BacktestTableHeader() {
    std::string out;
    CsvLineWriter csv(out);
    csv.Field("symbol");
    csv.Field("name");
    for (const char* column : kTableColumns) {
        csv.Field(column);
    }
    csv.End();
    return out;
}

std::string BacktestTableRow(std::string_view symbol, std::string_view name,
                             const BacktestStatistics& stats, bool intraday) {
    std::string out;
    CsvLineWriter csv(out);
    csv.Field(symbol);
    csv.Field(name);
    // The statistic lines are built once per row, and each of the twelve columns is then found
    // among them by a linear search.
    const std::vector<BacktestStatisticLine> lines = BacktestStatisticLines(stats, intraday);
    for (const char* column : kTableColumns) {
        const auto line = std::find_if(
            lines.begin(), lines.end(),
            [column](const BacktestStatisticLine& l) { return std::strcmp(l.name, column) == 0; });
        // A column with no line of its name gets an empty field, which keeps the row's fields
        // aligned with BacktestTableHeader.
        csv.Field(line != lines.end() ? std::string_view(line->value) : std::string_view());
    }
    csv.End();
    return out;
}
