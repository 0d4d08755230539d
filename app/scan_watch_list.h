#pragma once

#include <QString>
#include <QStringList>

class CRelativeStrengthDialog;
class CScanDialog;
class QWidget;
class SymbolListDock;
class WatchLists;

// Make Watch List of Tools > Scan and Tools > Relative Strength: the table's securities, in the
// order it shows them, become a watch list of the open directory, shown in the symbol list.

// Makes the list `name` of `symbols` and shows it. False, with `error`, when the name is taken or
// the list cannot be kept.
bool MakeWatchListOfSymbols(const QStringList& symbols, WatchLists& lists,
                            SymbolListDock& symbolList, const QString& name,
                            QString* error = nullptr);
// The scan's result as a list.
bool MakeWatchListFromScan(const CScanDialog& scan, WatchLists& lists, SymbolListDock& symbolList,
                           const QString& name, QString* error = nullptr);

// Connects the dialog's Make Watch List button: it asks for a name (the first free one of "Scan",
// "Scan (2)", ..., or of "Relative Strength"), then makes the list; a refusal is told in a message
// box over the dialog.
void ConnectMakeWatchList(CScanDialog& scan, WatchLists& lists, SymbolListDock& symbolList);
void ConnectMakeWatchList(CRelativeStrengthDialog& table, WatchLists& lists,
                          SymbolListDock& symbolList);
