#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "quotes/price_series.h"
#include "studies/study_choice.h"
#include "studies/study_lines.h"
#include "tests/support/csv.h"

// What the studies' tests share: TA-Lib's regression series, and study texts read.

inline constexpr FieldPresence kAllFields{true, true, true, true, true, true, true, true};

inline StudyChoice Parsed(std::string_view text) {
    StudyChoice study;
    std::string error;
    EXPECT_TRUE(ParseStudyText(text, study, error)) << error;
    return study;
}

// TA-Lib's 252-bar daily regression series (index,open,high,low,close,volume), the cells of each
// row of the CSV file the tests are given; none when the file is not there.
inline std::vector<std::vector<std::string>> ReferenceRows() {
    std::ifstream file(GRAFTON_STUDIES_REFERENCE_CSV);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(file, line);
    while (std::getline(file, line)) {
        std::vector<std::string> cells = CsvCells(line);
        if (cells.size() == 6) {
            rows.push_back(std::move(cells));
        }
    }
    return rows;
}

// The series as a quote file's bars hold it, in single precision.
inline std::vector<PriceBar> ReferenceSeries() {
    std::vector<PriceBar> bars;
    for (const std::vector<std::string>& cells : ReferenceRows()) {
        PriceBar bar{};
        bar.open = std::stof(cells[1]);
        bar.high = std::stof(cells[2]);
        bar.low = std::stof(cells[3]);
        bar.close = std::stof(cells[4]);
        bar.volume = std::stof(cells[5]);
        bars.push_back(bar);
    }
    return bars;
}

// The series in double precision, as TA-Lib's own tests compute over it.
inline StudyInput ReferenceInput() {
    StudyInput input;
    for (const std::vector<std::string>& cells : ReferenceRows()) {
        input.high.values.push_back(std::stod(cells[2]));
        input.low.values.push_back(std::stod(cells[3]));
        input.close.values.push_back(std::stod(cells[4]));
        input.volume.values.push_back(std::stod(cells[5]));
    }
    return input;
}
