#include "app/styled_symbol_list_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include "chart/bars.h"

namespace {

// A watch list's symbol that is not in the directory: grey (the palette's disabled text is too
// faint to read on the list's alternating rows), in italics.
const QColor kMissingColor(112, 112, 112);
const QColor kRiseColor(0, 120, 0);
const QColor kFallColor(176, 0, 0);

const char* OrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

}  // namespace

SymbolTable SymbolTableOf(const CBars& bars) {
    SymbolTable table;
    table.directory = OrEmpty(bars.GetDirectory());
    table.entries.assign(bars.Rows().begin(), bars.Rows().end());
    return table;
}

bool StyledSymbolListModel::ShowsTableOf(const CBars& bars) const {
    const SymbolTable& table = Table();
    if (OrEmpty(bars.GetDirectory()) != table.directory ||
        bars.GetSymbolCount() != static_cast<int>(table.entries.size())) {
        return false;
    }
    for (int row = 0; row < bars.GetSymbolCount(); ++row) {
        const SymbolTable::Entry& mine = table.entries[static_cast<std::size_t>(row)];
        // A row of the same symbol and name may stand for another file now.
        if (mine.symbol != bars.GetSymbol(row) || mine.name != bars.GetName(row) ||
            RowFileName(mine) != RowFileName(bars.Rows()[static_cast<std::size_t>(row)])) {
            return false;
        }
    }
    return true;
}

QVariant StyledSymbolListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::ForegroundRole && role != Qt::FontRole) {
        return SymbolListModel::data(index, role);
    }
    const QVariant tone = SymbolListModel::data(index, kToneRole);
    if (!tone.isValid()) {
        return {};
    }
    const auto cell = static_cast<CellTone>(tone.toInt());
    if (role == Qt::FontRole) {
        if (cell != CellTone::kMissing) {
            return {};
        }
        QFont font;
        font.setItalic(true);
        return font;
    }
    switch (cell) {
        case CellTone::kMissing:
            return QBrush(kMissingColor);
        case CellTone::kRise:
            return QBrush(kRiseColor);
        case CellTone::kFall:
            return QBrush(kFallColor);
    }
    return {};
}
