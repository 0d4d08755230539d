#pragma once

#include <QString>

#include "backtest/backtest_bars.h"
#include "backtest/backtest_rule.h"
#include "backtest/backtest_settings.h"

// --backtest --buy EXPR [--sell EXPR] [--short EXPR] [--cover EXPR] [--cash N] [--commission F]
//     [--spread F] [--fill next-open|close] [--period P] [--from DATE] [--end DATE]
//     [--trades FILE] [--equity FILE] (--symbol S | --all | --list NAME) MASTER
struct BacktestCommand {
    QString masterPath;
    BacktestConditions conditions;
    BacktestSettings settings;
    BacktestRange range;
    QString symbol;      // one security
    bool all = false;    // every security of the directory
    QString watchList;   // the securities of this watch list of the directory
    QString tradesPath;  // with --symbol: the trades as CSV
    QString equityPath;  // with --symbol: the equity and drawdown of every bar as CSV
};

// With --symbol, prints the statistics as CSV lines `statistic,value` and writes the trades and
// the equity where asked; with --all or --list, prints a CSV table of one row per security tested
// (symbol, name and the main statistics), in the table's or the list's order, on both cores with a
// progress line on a terminal. Returns 0 when every security was tested; 2 for conditions or
// settings that make no backtest (told before anything is read, a bad condition with the place
// of the error); 1 when MASTER, the security, the watch list or some security of it cannot be
// read, or a file cannot be written (each told on standard error, after the table).
int RunBacktestCommand(const BacktestCommand& command);
