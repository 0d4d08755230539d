/*
 * Builds and searches a list of "symbol<TAB>name" lines for the table's securities, in table order
 * or sorted by symbol or by name. BuildSymbolLines walks every row, records the line of the
 * current security, and either appends each line or inserts it in place with InsertSorted. LineKey
 * gives the part of a line that a sort order compares, and FindLineStartingWith finds the first
 * line beginning with typed text, ignoring ASCII case.
 */
#include "dialogs/symbol_list.h"

#include <algorithm>

#include "chart/bars.h"
#include "quotes/ascii_case.h"

std::string LineKey(const std::string& line, int sortOrder) {
    const std::size_t tab = line.find('\t');
    // Order 1 keys on the text before the first tab, or on the whole line when there is none; any
    // other order keys on the text after it, or on an empty string. For "IBM<TAB>Intl", order 1
    // gives "IBM".
    if (sortOrder == 1) {
        return line.substr(0, tab);
    }
    return tab == std::string::npos ? std::string() : line.substr(tab + 1);
}

void InsertSorted(std::vector<std::string>& lines, const std::string& line, const std::string& key,
                  int sortOrder) {
    // The new line goes before the first line with a greater key, so lines with equal keys stay in
    // table order.
    const auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& existing) {
        return CompareIgnoringAsciiCase(LineKey(existing, sortOrder), key) > 0;
    });
    lines.insert(at, line);
}

SymbolLines BuildSymbolLines(const CBars& bars, int sortOrder) {
    SymbolLines result;
    for (int row = 0; row < bars.GetSymbolCount(); ++row) {
        const std::string symbol = bars.GetSymbol(row);
        const std::string name = bars.GetName(row);
        const std::string line = symbol + '\t' + name;
        // When the current index matches no row, currentLine is left empty.
        if (row == bars.GetCurrentIndex()) {
            result.currentLine = line;
        }
        if (sortOrder == 0) {
            result.lines.push_back(line);
        } else {
            InsertSorted(result.lines, line, sortOrder == 1 ? symbol : name, sortOrder);
        }
    }
    return result;
}

int FindLineStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    // An empty prefix matches nothing rather than the first line.
    if (prefix.empty()) {
        return -1;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Matching is against the start of the whole line, which is the symbol; lines shorter than
        // the prefix are skipped.
        if (lines[i].size() >= prefix.size() &&
            CompareIgnoringAsciiCase(lines[i].substr(0, prefix.size()), prefix) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
