/*
 * Turns the securities a scan or relative-strength table shows into a new watch list. Each
 * ConnectMakeWatchList joins the dialog's WatchListWanted signal to AskAndMakeWatchList. That
 * function proposes lists.FreeName of a base name, and once the user accepts a name it passes the
 * table's current symbols to MakeWatchListOfSymbols. MakeWatchListOfSymbols converts them to
 * Windows-1252, creates the list through WatchLists and then has the symbol list show it. The
 * connections use the symbol list as their context object, so they end when that dock is
 * destroyed.
 */
#include "app/scan_watch_list.h"

#include <QMessageBox>
#include <functional>
#include <string>
#include <vector>

#include "app/symbol_list_dock.h"
#include "app/watch_list_name_dialog.h"
#include "dialogs/relative_strength_dialog.h"
#include "dialogs/scan_dialog.h"
#include "lists/watch_lists.h"
#include "quotes/text_encoding.h"

namespace {

// Asks for the name of the new list, offering the first free one of `baseName`, and makes it of
// the symbols `symbols` gives then.
void AskAndMakeWatchList(QWidget* parent, const QString& baseName,
                         const std::function<QStringList()>& symbols, WatchLists& lists,
                         SymbolListDock& symbolList) {
    // ok stays false when the user cancels, and then no list is made.
    bool ok = false;
    const QString name = AskWatchListName(parent, QStringLiteral("Make Watch List"),
                                          QStringLiteral("Name of the new watch list:"),
                                          lists.FreeName(baseName), &ok);
    QString error;
    // symbols() is called only after a name is given, so the list holds what the table shows at
    // that moment; surrounding blanks are trimmed from the name.
    if (ok && !MakeWatchListOfSymbols(symbols(), lists, symbolList, name.trimmed(), &error)) {
        QMessageBox::warning(parent, QStringLiteral("Make Watch List"), error);
    }
}

}  // namespace

bool MakeWatchListOfSymbols(const QStringList& symbols, WatchLists& lists,
                            SymbolListDock& symbolList, const QString& name, QString* error) {
    // Symbols arrive as UTF-8 and are stored in the Windows-1252 encoding the engine's symbols
    // use.
    std::vector<std::string> stored;
    for (const QString& symbol : symbols) {
        stored.push_back(Utf8ToWindows1252(symbol.toStdString()));
    }
    // On failure Create fills error, and the symbol list is left as it was.
    if (!lists.Create(name, stored, error)) {
        return false;
    }
    symbolList.ShowNewList(name);
    return true;
}

bool MakeWatchListFromScan(const CScanDialog& scan, WatchLists& lists, SymbolListDock& symbolList,
                           const QString& name, QString* error) {
    return MakeWatchListOfSymbols(scan.ResultSymbols(), lists, symbolList, name, error);
}

void ConnectMakeWatchList(CScanDialog& scan, WatchLists& lists, SymbolListDock& symbolList) {
    // The lambda holds references to the dialog, the lists and the dock; the lists must outlive
    // the connection.
    QObject::connect(&scan, &CScanDialog::WatchListWanted, &symbolList,
                     [&scan, &lists, &symbolList] {
                         AskAndMakeWatchList(
                             &scan, QStringLiteral("Scan"),
                             [&scan] { return scan.ResultSymbols(); }, lists, symbolList);
                     });
}

void ConnectMakeWatchList(CRelativeStrengthDialog& table, WatchLists& lists,
                          SymbolListDock& symbolList) {
    // Same wiring as the scan's, with "Relative Strength" as the base of the proposed name.
    QObject::connect(&table, &CRelativeStrengthDialog::WatchListWanted, &symbolList,
                     [&table, &lists, &symbolList] {
                         AskAndMakeWatchList(
                             &table, QStringLiteral("Relative Strength"),
                             [&table] { return table.ResultSymbols(); }, lists, symbolList);
                     });
}
