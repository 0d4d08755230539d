#include "app/scan_watch_list.h"

#include <QMessageBox>
#include <string>
#include <vector>

#include "app/symbol_list_dock.h"
#include "app/watch_list_name_dialog.h"
#include "dialogs/scan_dialog.h"
#include "lists/watch_lists.h"
#include "quotes/text_encoding.h"

bool MakeWatchListFromScan(const CScanDialog& scan, WatchLists& lists, SymbolListDock& symbolList,
                           const QString& name, QString* error) {
    std::vector<std::string> symbols;
    for (const QString& symbol : scan.ResultSymbols()) {
        symbols.push_back(Utf8ToWindows1252(symbol.toStdString()));
    }
    if (!lists.Create(name, symbols, error)) {
        return false;
    }
    symbolList.ShowNewList(name);
    return true;
}

void ConnectMakeWatchList(CScanDialog& scan, WatchLists& lists, SymbolListDock& symbolList) {
    QObject::connect(
        &scan, &CScanDialog::WatchListWanted, &symbolList, [&scan, &lists, &symbolList] {
            bool ok = false;
            const QString name = AskWatchListName(&scan, QStringLiteral("Make Watch List"),
                                                  QStringLiteral("Name of the new watch list:"),
                                                  lists.FreeName(QStringLiteral("Scan")), &ok);
            QString error;
            if (ok && !MakeWatchListFromScan(scan, lists, symbolList, name.trimmed(), &error)) {
                QMessageBox::warning(&scan, QStringLiteral("Make Watch List"), error);
            }
        });
}
