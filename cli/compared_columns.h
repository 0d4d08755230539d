#pragma once

#include <string>
#include <vector>

#include "chart/chart_comparison.h"
#include "compare/comparison.h"
#include "export/series_csv.h"

class CBars;
class ChartHistory;

// The securities of --compare as the user named them (a symbol in any letter case, SYMBOL#N, or a
// data file) among the rows of `bars`, with --base, as the engine is given them. False with the
// reason in `problem` when one of them names no security or several.
bool ComparedSetOf(const CBars& bars, const std::vector<std::string>& names, DayNumber base,
                   ChartComparisonSet& set, std::string& problem);

// The columns --dump adds with --compare: "pct" for the security dumped, then "SYMBOL.close" and
// "SYMBOL.pct" for each one compared, on the dumped security's bars (empty where a compared one
// has no bar of the same period), all measured from the base `base`. The columns' storage.
struct ComparedColumns {
    std::vector<std::string> names;
    std::vector<std::vector<double>> values;

    std::vector<CsvStudyColumn> Columns() const;
};
ComparedColumns MakeComparedColumns(const Comparison& comparison, CalendarKey base);
