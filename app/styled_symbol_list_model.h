#pragma once

#include "lists/symbol_list_model.h"

class CBars;

// The symbol table the engine holds, as the symbol list takes it.
SymbolTable SymbolTableOf(const CBars& bars);

// The symbol list's model as the window shows it: the rows of the engine's table, a watch list's
// symbol that is not in the directory greyed and in italics, a change up green and down red.
class StyledSymbolListModel : public SymbolListModel {
    Q_OBJECT

public:
    using SymbolListModel::SymbolListModel;

    using SymbolListModel::SetTable;
    // The symbol table of `bars`; every data file is read again.
    void SetTable(const CBars& bars) { SetTable(SymbolTableOf(bars)); }
    // Whether the rows stand for the table `bars` holds now (its directory and its rows).
    bool ShowsTableOf(const CBars& bars) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
