#pragma once

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "chart/chart_layout.h"

// When the bars lie closer than a unit apart (the whole history in one view), several fall on
// the same x: the chart then draws one column per x, summing up the bars there, so that a paint
// costs in proportion to the chart's width rather than to the bars in view. At a unit or more per
// bar every column is one bar and the chart is drawn bar by bar as always.

// One column of the chart: its x and the run of bars at it, oldest first.
struct BarColumn {
    int x = 0;
    int first = 0;
    int last = 0;
    int Count() const { return last - first + 1; }
    bool Holds(int bar) const { return bar >= first && bar <= last; }
    friend bool operator==(const BarColumn&, const BarColumn&) = default;
};

// The columns of the bars `layout` shows, left to right; none without bars.
std::vector<BarColumn> ColumnGrid(const ChartLayout& layout);
// The column at logical x, the nearest one to it within half a unit; null outside the bars.
const BarColumn* ColumnAt(std::span<const BarColumn> grid, double x);

// What a column draws of its bars: the highest high and the lowest low, the first bar's open as
// the styles draw it and the last bar's close, the sum of the volumes. With `hideBadData` bad bars
// take no part (a column of bad bars alone is not drawn), nor do missing or negative volumes;
// values that are not finite never do.
struct ColumnBars {
    float high = 0.0f;
    float low = 0.0f;
    float open = 0.0f;
    float close = 0.0f;
    float volume = 0.0f;
    int firstDrawn = -1;  // the first and last bar that take part; -1 for none
    int lastDrawn = -1;
    bool Drawn() const { return firstDrawn >= 0; }
};
std::vector<ColumnBars> ReduceBars(const ChartColumns& columns, bool hasOpen,
                                   std::span<const BarColumn> grid, bool hideBadData);

// A line's point at a column: its value at the column's last bar (NaN where that bar has none,
// which breaks the line there) and the lowest and highest of its values at the column's bars, so
// that a spike between two columns' last bars still shows.
struct ColumnValue {
    double last = NAN;
    double low = NAN;
    double high = NAN;
};
template <typename Value>
ColumnValue ReduceLine(std::span<const Value> values, const BarColumn& column) {
    ColumnValue reduced;
    const int end = std::min(column.last, static_cast<int>(values.size()) - 1);
    for (int bar = column.first; bar <= end; ++bar) {
        const double value = values[static_cast<std::size_t>(bar)];
        if (!std::isfinite(value)) {
            continue;
        }
        if (!(value >= reduced.low)) {
            reduced.low = value;
        }
        if (!(value <= reduced.high)) {
            reduced.high = value;
        }
    }
    if (end == column.last) {
        reduced.last = values[static_cast<std::size_t>(end)];
    }
    return reduced;
}
