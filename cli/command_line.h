#pragma once

#include <QString>
#include <string>
#include <vector>

#include "cli/backtest_command.h"
#include "cli/render.h"
#include "cli/scan_command.h"

class QCoreApplication;

// What the program is asked to do.
enum class RunMode {
    kWindow,       // the window, with a MASTER file or none
    kList,         // --list MASTER
    kDump,         // --dump SYMBOL MASTER
    kRender,       // --render OUT ... MASTER
    kScan,         // --scan EXPR ... MASTER
    kBacktest,     // --backtest --buy EXPR ... MASTER
    kInformation,  // --help or --version
};

// The mode the arguments ask for, read before Qt sees them: it decides which application object
// runs (the window needs Qt Widgets, rendering Qt Gui without a display, the rest Qt Core).
RunMode PeekRunMode(int argc, char** argv);

struct CommandLine {
    RunMode mode = RunMode::kWindow;
    QString masterPath;    // empty: the window opens without a quote directory
    QString dumpSymbol;    // --dump SYMBOL: the security whose records are printed
    QString dumpFolder;    // --dump DIR --all: the folder the files go to
    bool dumpAll = false;  // --dump DIR --all
    ScanCommand scan;
    BacktestCommand backtest;
    RenderRequest render;
    HistoryRequest history;  // --period and --end, for --dump, --render, --scan and --backtest
    bool showSplash = true;
    QString formulasFolder;                   // --formulas DIR, or the user's Formulas folder
    std::vector<std::string> inlineFormulas;  // the names of --formula's, in their order
};

// Parses the arguments of `app` (--help and --version print and end the program here). False
// after saying why on standard error: the caller exits with status 2.
bool ParseCommandLine(const QCoreApplication& app, CommandLine& line);
