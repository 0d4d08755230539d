#pragma once

#include <QString>
#include <string>

#include "cli/history_request.h"

// The command line's modes that need no window. Each returns the process exit status and prints
// its failures to standard error with the file name and the reason.

class CBars;
class ChartNavigator;

// Opens the quote directory of `masterPath` in `bars`: false, after saying why on standard error
// (the engine's own messages included), when the path is refused or MASTER cannot be read.
bool OpenMasterFromCommandLine(CBars& bars, const QString& masterPath);

// Makes the security a user names with `option` (--dump SYMBOL, --symbol SYMBOL) current in
// `bars` and loads it: its symbol in any letter case, SYMBOL#N among the securities of one symbol,
// or its data file (F12, F300.MWD). Returns 0 once loaded; 1 when no security has the name or its
// file cannot be read, 2 when several securities have it (each named, with how to ask for it),
// after saying so on standard error.
int LoadNamedSecurity(CBars& bars, const QString& asked, const char* option);

// The symbol table of a MASTER file, one "Symbol i of n" line per row.
int RunList(const QString& masterPath);

// Every bar of one security's whole file as CSV, oldest first, with averages over all of them:
// the records as stored, or the bars of the request's period; through its end date when it has
// one.
int RunDump(const QString& symbol, const QString& masterPath,
            const HistoryRequest& request = HistoryRequest());

// What --dump prints for the current security of `bars`: every bar of its whole file at the
// request's period (as stored without one) through its end date, read through `navigator` (on
// `bars`). False with the reason in `problem` when the history cannot be had.
bool DumpCurrentSecurity(CBars& bars, ChartNavigator& navigator, const HistoryRequest& request,
                         std::string& csv, std::string& problem);
