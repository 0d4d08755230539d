#pragma once

#include <string>
#include <vector>

class CBars;

// The lines of the Go To Chart list: each row of the symbol table as symbol, tab, name, in
// master-file order (sort order 0), by symbol (1) or by name (any other value).
//
// Keys compare with A to Z folded to a to z, then as unsigned bytes, a prefix ordering before the
// longer text (CompareIgnoringAsciiCase). The order is the one inserting each row in table order
// before the first line whose key is greater gives: lines with equal keys keep their table order.

struct SymbolLines {
    std::vector<std::string> lines;
    std::vector<int> rows;    // each line's row of the table: the security it charts
    std::string currentLine;  // the line of the engine's current row
};
SymbolLines BuildSymbolLines(const CBars& bars, int sortOrder);

// The first line that begins with `prefix`, compared without regard to case; -1 when none does
// or `prefix` is empty.
int FindLineStartingWith(const std::vector<std::string>& lines, const std::string& prefix);

// The first line whose symbol (the text before its tab) is exactly `symbol`; -1 when none is or
// `symbol` is empty.
int FindLineWithSymbol(const std::vector<std::string>& lines, const std::string& symbol);

// Type-ahead: the line that `typed` leads to, searching from row `from` on and wrapping round,
// for the first line whose symbol (or, `byName`, whose name) begins with `typed`, compared without
// regard to case; -1 when none does or `typed` is empty.
int FindTypedLine(const std::vector<std::string>& lines, const std::string& typed, bool byName,
                  int from);
