#pragma once

#include <string>
#include <string_view>
#include <vector>

// The text of a watch list file: one symbol a line.
//
// Reading takes what people and other programs write: LF or CR LF line ends, a UTF-8 byte order
// mark, blanks around a symbol, blank lines, and CSV files, of which the first column is taken
// (quoted or not); a CSV's heading line ("Symbol", "Ticker") is left out. A symbol met twice is
// kept once, where it came first.
std::vector<std::string> ParseWatchListText(std::string_view text);

// One symbol a line, each line ended by LF.
std::string WatchListText(const std::vector<std::string>& symbols);
