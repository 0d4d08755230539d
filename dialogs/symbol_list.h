#pragma once

#include <string>
#include <vector>

class CBars;

// The lines of the Go To Chart list: each row of the symbol table as symbol, tab, name, in
// master-file order (sort order 0), by symbol (1) or by name (any other value).

// Keys compare with A to Z folded to a to z, then as unsigned bytes, a prefix ordering before the
// longer text (CompareIgnoringAsciiCase).

// The sort key of a line: its symbol (text before the first tab) for order 1, else its name
// (text after the first tab, trailing blanks included).
std::string LineKey(const std::string& line, int sortOrder);

// Inserts `line` before the first line whose key is greater than `key`, or at the end: lines
// with equal keys keep the order they were inserted in.
void InsertSorted(std::vector<std::string>& lines, const std::string& line, const std::string& key,
                  int sortOrder);

struct SymbolLines {
    std::vector<std::string> lines;
    std::string currentLine;  // the line of the engine's current row
};
SymbolLines BuildSymbolLines(const CBars& bars, int sortOrder);

// The first line that begins with `prefix`, compared without regard to case; -1 when none does
// or `prefix` is empty.
int FindLineStartingWith(const std::vector<std::string>& lines, const std::string& prefix);
