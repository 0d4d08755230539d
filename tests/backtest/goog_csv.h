#pragma once

// goog.csv, the reference engine's GOOG daily prices, read for the suites that reproduce its
// results: from the prices as written and through a quote directory written from them.

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/csv.h"
#include "tools/quote_writer.h"

struct GoogRow {
    QuoteBar quote;      // the prices rounded to float32, as a quote file holds them
    double open, close;  // as written
};

// The rows of goog.csv at `path`; none when the file is not there.
inline std::vector<GoogRow> ReadGoog(const std::string& path) {
    std::ifstream file(path);
    std::vector<GoogRow> rows;
    std::string line;
    std::getline(file, line);  // ",Open,High,Low,Close,Volume"
    while (std::getline(file, line)) {
        const std::vector<std::string> cells = CsvCells(line);
        if (cells.size() != 6) {
            continue;
        }
        GoogRow row{};
        row.quote.year = std::stoi(cells[0].substr(0, 4));
        row.quote.month = std::stoi(cells[0].substr(5, 2));
        row.quote.day = std::stoi(cells[0].substr(8, 2));
        row.open = std::strtod(cells[1].c_str(), nullptr);
        row.close = std::strtod(cells[4].c_str(), nullptr);
        row.quote.open = static_cast<float>(row.open);
        row.quote.high = std::strtof(cells[2].c_str(), nullptr);
        row.quote.low = std::strtof(cells[3].c_str(), nullptr);
        row.quote.close = static_cast<float>(row.close);
        row.quote.volume = std::strtof(cells[5].c_str(), nullptr);
        rows.push_back(row);
    }
    return rows;
}

// A security of the rows, as a quote directory holds it (24-byte records: date, open, high, low,
// close, volume).
inline WrittenSecurity GoogSecurity(const std::vector<GoogRow>& rows) {
    WrittenSecurity security;
    security.symbol = "GOOG";
    security.name = "GOOGLE";
    security.recordLength = 24;
    for (const GoogRow& row : rows) {
        security.bars.push_back(row.quote);
    }
    return security;
}
