#pragma once

#include <climits>
#include <span>
#include <string>
#include <string_view>

#include "chart/chart_history.h"
#include "chart/shown_bars.h"
#include "chart/view_options.h"

class CBars;

// Bars as CSV (RFC 4180, quotes/csv_writer.h), as `--dump` prints them and File > Export Data
// saves them: the header line "date,time,open,high,low,close,volume,openint,ma1,ma2" with a column
// per study line after it, then one line per bar, oldest first, with the date as YYYY-MM-DD, the
// time as HH:MM:SS and the numbers in their shortest exact form. A field the records do not hold
// is an empty cell, and so is a moving average that has no value yet.

// One moving average of the bars: a value per bar, the first `firstValue` of them not yet made.
struct CsvAverage {
    std::span<const float> values;
    int firstValue = 0;
};
// The average of `length` over `values`, which has a value from bar length - 1 on.
CsvAverage AverageColumn(std::span<const float> values, int length);

// A study's line as a column after the averages: its name ("bb_upper(20,2)") and a value per
// bar, NaN (an empty cell) where it has none; written with ten significant digits.
struct CsvStudyColumn {
    std::string_view name;
    std::span<const double> values;
    bool price = false;  // a price of the files: written as the close column writes its prices
};

// The header and a line for each of the bars from `from` up to (not including) `end` of `bars`,
// with the two averages of the same bars and a column per study line.
std::string SeriesCsv(const ShownBars& bars, CsvAverage ma1, CsvAverage ma2, int from = 0,
                      int end = INT_MAX, std::span<const CsvStudyColumn> studies = {});

// The same for the bars of a whole history, with its averages of the lengths `options` give, a
// column for each line of its studies (the engine's study set) and then the columns `more`.
std::string HistoryCsv(const ChartHistory& history, const ViewOptions& options, int from = 0,
                       int end = INT_MAX, std::span<const CsvStudyColumn> more = {});

// The header and every loaded row of `bars` with both averages; just the header when no series is
// loaded.
std::string LoadedSeriesCsv(const CBars& bars);
