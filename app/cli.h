#pragma once

#include <QString>

// The command line's modes that need no window. Each returns the process exit status and prints
// its failures to standard error with the file name and the reason.

// The symbol table of a MASTER file, one "Symbol i of n" line per row.
int RunList(const QString& masterPath);

// The loaded series of one security as CSV, oldest row first.
int RunDump(const QString& symbol, const QString& masterPath);
