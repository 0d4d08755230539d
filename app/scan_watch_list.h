#pragma once

#include <QString>

class CScanDialog;
class SymbolListDock;
class WatchLists;

// Tools > Scan's Make Watch List: the scan's result, in the order its table shows, becomes a
// watch list of the open directory, shown in the symbol list.

// Makes the list `name` of the scan's result and shows it. False, with `error`, when the name is
// taken or the list cannot be kept.
bool MakeWatchListFromScan(const CScanDialog& scan, WatchLists& lists, SymbolListDock& symbolList,
                           const QString& name, QString* error = nullptr);

// Connects the dialog's Make Watch List button: it asks for a name (the first free one of "Scan",
// "Scan (2)", ...), then makes the list; a refusal is told in a message box over the dialog.
void ConnectMakeWatchList(CScanDialog& scan, WatchLists& lists, SymbolListDock& symbolList);
