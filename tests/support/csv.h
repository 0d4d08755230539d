#pragma once

#include <string>
#include <vector>

// The cells of one line of the program's CSV (no quoting), empty cells kept: "a,,b," is four.
inline std::vector<std::string> CsvCells(const std::string& line) {
    std::vector<std::string> cells(1);
    for (char c : line) {
        if (c == ',') {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    return cells;
}
