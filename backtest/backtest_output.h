#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backtest/backtest_bars.h"
#include "backtest/backtest_simulation.h"
#include "backtest/backtest_statistics.h"

// The results of a backtest as text: the statistics, the trades and the equity as CSV (through
// quotes/csv_writer.h, as every table Grafton writes), numbers in the shortest form that reads
// back to the same double.

// "51422.98999999996"; "inf" and "-inf"; 0 for -0; "" for NaN (no value).
std::string BacktestNumberText(double value);
// "2004-08-19", or "2004-08-19 09:35:00" for intraday bars.
std::string BacktestTimeText(BacktestTime time, bool intraday);
// "3116 days".
std::string BacktestDaysText(std::int64_t days);

// One statistic: its name as the reference engine prints it, and its value as text ("" for no
// value).
struct BacktestStatisticLine {
    const char* name;
    std::string value;
};

// Every statistic in the reference engine's order: Start, End, Duration, Exposure Time [%],
// Equity Final [$], Equity Peak [$], Commissions [$] (left out when 0), Return [%], Buy & Hold
// Return [%], Return (Ann.) [%], Volatility (Ann.) [%], CAGR [%], Sharpe Ratio, Sortino Ratio,
// Calmar Ratio, Alpha [%], Beta, Max. Drawdown [%], Avg. Drawdown [%], Max. Drawdown Duration,
// Avg. Drawdown Duration, # Trades, Win Rate [%], Best Trade [%], Worst Trade [%], Avg. Trade [%],
// Max. Trade Duration, Avg. Trade Duration, Profit Factor, Expectancy [%], SQN, Kelly Criterion.
// Dates carry the time of day for intraday bars.
std::vector<BacktestStatisticLine> BacktestStatisticLines(const BacktestStatistics& stats,
                                                          bool intraday);

// "statistic,value", then a line per statistic.
std::string BacktestStatisticsCsv(const BacktestStatistics& stats, bool intraday);

inline constexpr const char* kBacktestTradesHeader =
    "Size,EntryBar,ExitBar,EntryPrice,ExitPrice,PnL,ReturnPct,EntryTime,ExitTime,Duration,"
    "Commission";
// The header, then a line per trade in the order they were closed: ReturnPct is a fraction,
// Duration whole days rounded up ("22 days").
std::string BacktestTradesCsv(const BacktestRun& run, bool intraday);

inline constexpr const char* kBacktestEquityHeader = "Date,Equity,DrawdownPct";
// The header, then a line per bar: its date (and time for intraday bars), the equity at its close
// and the drawdown there, a fraction (0.25 is 25 % below the highest equity so far), as the
// reference engine's equity curve holds it.
std::string BacktestEquityCsv(const BacktestPrices& prices, const BacktestRun& run);

// A table of many securities' backtests, a row each: symbol, name and the main statistics,
// Start, End, Return [%], Buy & Hold Return [%], Return (Ann.) [%], Sharpe Ratio,
// Max. Drawdown [%], # Trades, Win Rate [%], Profit Factor, Exposure Time [%], Equity Final [$].
std::string BacktestTableHeader();
// The statistics of that table after the symbol and the name, by their names.
std::span<const char* const> BacktestTableColumns();
// A row of that table, the symbol and the name as UTF-8 text.
std::string BacktestTableRow(std::string_view symbol, std::string_view name,
                             const BacktestStatistics& stats, bool intraday);
