#pragma once

#include <QCommandLineOption>
#include <QStringList>
#include <string>

#include "cli/backtest_command.h"

class QCommandLineParser;

// The options of --backtest on the command line. --list NAME names a watch list there, while
// --list alone is the mode that prints the symbol table: BacktestArguments tells them apart
// before the parser sees them.
struct BacktestOptions {
    BacktestOptions();

    QCommandLineOption backtest;
    QCommandLineOption buy;
    QCommandLineOption sell;
    QCommandLineOption shortSell;
    QCommandLineOption cover;
    QCommandLineOption cash;
    QCommandLineOption commission;
    QCommandLineOption spread;
    QCommandLineOption fill;
    QCommandLineOption from;
    QCommandLineOption trades;
    QCommandLineOption equity;
    QCommandLineOption watchList;  // --list NAME after BacktestArguments; not in the help

    void AddTo(QCommandLineParser& parser) const;
    // Whether an option that goes with --backtest alone is given.
    bool AnyGiven(const QCommandLineParser& parser) const;
};

// The program's arguments with a backtest's --list NAME (or --list=NAME) given as the watch list
// option; the arguments unchanged without --backtest.
QStringList BacktestArguments(QStringList arguments);

// Reads a backtest's options into `command` (the MASTER path, --symbol, --all, --period and --end
// are the caller's). False with the reason in `refusal` for an option that is not a number, a
// date or a fill, for no choice or more than one of the securities (--symbol, --all, --list), and
// for --trades or --equity with more than one security.
bool ReadBacktestOptions(const QCommandLineParser& parser, const BacktestOptions& options,
                         BacktestCommand& command, std::string& refusal);
