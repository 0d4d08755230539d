#pragma once

#include <QString>
#include <QStringList>

#include "cli/history_request.h"

// --scan EXPR [--column LABEL=EXPR]... [--rank LABEL]... [--period P] [--end DATE]
// [--sort LABEL[:desc]] MASTER
struct ScanCommand {
    QString masterPath;
    QString condition;
    QStringList columns;  // "label = expression"
    QString sort;         // empty: the table's order
    QStringList ranks;    // --rank LABEL: the columns ranked among the securities listed
    HistoryRequest history;
};

// Scans every security of the directory and prints the matches as CSV (symbol, name, date, close
// and the columns), in the table's order unless sorted. Returns 0 when every security was read
// (whether or not any matched), 2 for a bad condition, column or sort label (told before anything
// is read, with the place of the error), 1 when MASTER or some security could not be read (each
// told on standard error after the table).
int RunScanCommand(const ScanCommand& command);
