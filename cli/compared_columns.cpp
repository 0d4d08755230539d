/*
 * Resolves the securities named to --compare among a directory's rows into the comparison set the
 * engine takes, and lays a comparison out as named CSV columns. ComparedSetOf adds the names in
 * their order and stops at the first one that matches several rows or none. MakeComparedColumns
 * fills `names` and `values` in step, so that Columns can pair them by index. Index 0 is the
 * dumped security's "pct", and each compared security then adds its ".close" followed by its
 * ".pct".
 */
#include "cli/compared_columns.h"

#include <cmath>
#include <limits>

#include "chart/bars.h"
#include "chart/chart_history.h"
#include "quotes/security_table.h"
#include "quotes/series_reader.h"
#include "quotes/text_encoding.h"

bool ComparedSetOf(const CBars& bars, const std::vector<std::string>& names, DayNumber base,
                   ChartComparisonSet& set, std::string& problem) {
    const char* directory = bars.GetDirectory();
    // A null directory still leaves an empty string here, but it makes every name fail the check
    // below.
    set.directory = directory != nullptr ? directory : "";
    set.pinnedBase = base;
    const std::span<const SecurityRow> rows = bars.Rows();
    for (const std::string& asked : names) {
        const std::string name = Utf8ToWindows1252(asked);
        std::vector<int> fitting;
        const int row = FindNamedRow(rows, name, fitting);
        // Several matching rows are checked before no match. The message suggests the last of the
        // fitting rows as an example.
        if (!fitting.empty()) {
            problem = "--compare: " + SeveralRowsProblem(rows, name, fitting) +
                      "; ask for one of them, such as --compare " + RowName(rows, fitting.back());
            return false;
        }
        if (row < 0 || directory == nullptr) {
            problem = "--compare: " + NoSuchSecurityProblem(directory ? directory : "", name);
            return false;
        }
        set.securities.push_back({rows[static_cast<std::size_t>(row)], RowName(rows, row)});
    }
    return true;
}

std::vector<CsvStudyColumn> ComparedColumns::Columns() const {
    std::vector<CsvStudyColumn> columns;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A compared security's close is a price of its file; the rest are changes.
        const bool price = i > 0 && i % 2 == 1;
        columns.push_back({names[i], values[i], price});
    }
    return columns;
}

ComparedColumns MakeComparedColumns(const Comparison& comparison, CalendarKey base) {
    ComparedColumns columns;
    const int count = comparison.ChartBarCount();
    const auto size = static_cast<std::size_t>(count);
    columns.names.emplace_back("pct");
    // The vector is built with `count` zeros, and its reference is kept so the loop can fill it in
    // place.
    std::vector<double>& own = columns.values.emplace_back(size);
    for (int bar = 0; bar < count; ++bar) {
        own[static_cast<std::size_t>(bar)] = comparison.ChartPercentAt(bar, base);
    }
    // Each compared security pushes a name, then its values, twice. This keeps `names[i]` matching
    // `values[i]`.
    for (int index = 0; index < comparison.ComparedCount(); ++index) {
        const std::string& symbol = comparison.Compared(index).symbol;
        columns.names.push_back(symbol + ".close");
        std::vector<double> closes(size);
        std::vector<double> percents(size);
        for (int bar = 0; bar < count; ++bar) {
            closes[static_cast<std::size_t>(bar)] = comparison.ComparedCloseAt(index, bar);
            percents[static_cast<std::size_t>(bar)] =
                comparison.ComparedPercentAt(index, bar, base);
        }
        columns.values.push_back(std::move(closes));
        columns.names.push_back(symbol + ".pct");
        columns.values.push_back(std::move(percents));
    }
    return columns;
}
