/*
 * Builds and searches the lines of a go-to list: each line is a symbol, a tab and its name, listed
 * by row, by symbol or by name, with the row each line came from. The search functions take these
 * lines and return an index into them, or -1 when nothing matches or the search text is empty.
 */
#include "dialogs/goto_lines.h"

#include <algorithm>
#include <numeric>

#include "chart/bars.h"
#include "quotes/ascii_case.h"

SymbolLines BuildSymbolLines(const CBars& bars, int sortOrder) {
    const int count = bars.GetSymbolCount();
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) {
        lines.push_back(std::string(bars.GetSymbol(row)) + '\t' + bars.GetName(row));
    }
    SymbolLines result;
    // An out-of-range current index leaves currentLine empty.
    if (bars.GetCurrentIndex() >= 0 && bars.GetCurrentIndex() < count) {
        result.currentLine = lines[static_cast<std::size_t>(bars.GetCurrentIndex())];
    }
    // Order 0 keeps the directory's order, so line i is row i; 1 sorts by symbol and any other
    // value by name.
    if (sortOrder == 0) {
        result.lines = std::move(lines);
        result.rows.resize(result.lines.size());
        std::iota(result.rows.begin(), result.rows.end(), 0);
        return result;
    }
    // Inserting each line before the first greater one is a stable sort by key; sorting the rows
    // at once keeps that order with n log n comparisons instead of n squared.
    std::vector<std::string_view> keys;
    keys.reserve(lines.size());
    for (int row = 0; row < count; ++row) {
        keys.push_back(sortOrder == 1 ? std::string_view(bars.GetSymbol(row))
                                      : std::string_view(bars.GetName(row)));
    }
    std::vector<std::size_t> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    // Rows whose keys are equal ignoring ASCII case keep their directory order.
    std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) {
        return CompareIgnoringAsciiCase(keys[a], keys[b]) < 0;
    });
    result.lines.reserve(lines.size());
    for (std::size_t row : order) {
        result.lines.push_back(std::move(lines[row]));
        result.rows.push_back(static_cast<int>(row));
    }
    return result;
}

int FindLineStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    if (prefix.empty()) {
        return -1;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (StartsWithIgnoringAsciiCase(lines[i], prefix)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int FindLineWithSymbol(const std::vector<std::string>& lines, const std::string& symbol) {
    if (symbol.empty()) {
        return -1;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Compares the symbol part, up to the tab, exactly and with case; a line without a tab is
        // compared whole.
        if (lines[i].compare(0, lines[i].find('\t'), symbol) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int FindTypedLine(const std::vector<std::string>& lines, const std::string& typed, bool byName,
                  int from) {
    const int count = static_cast<int>(lines.size());
    if (typed.empty() || count == 0) {
        return -1;
    }
    from = from < 0 ? 0 : from % count;  // past the last line is the first
    for (int step = 0; step < count; ++step) {
        const int row = (from + step) % count;
        std::string_view line = lines[static_cast<std::size_t>(row)];
        const std::size_t tab = line.find('\t');
        if (byName) {
            // By name, a line without a tab is searched as an empty name.
            line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
        } else {
            line = line.substr(0, tab);
        }
        if (StartsWithIgnoringAsciiCase(line, typed)) {
            return row;
        }
    }
    return -1;
}
