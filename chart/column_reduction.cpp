/*
 * Groups the bars in view into one column per x and sums each column up. ColumnGrid splits the
 * bars into runs that share a BarX, ColumnAt finds a run from a pointer's x by binary search, and
 * ReduceBars folds each run into one open, high, low, close and volume. Runs hold bar indices, so
 * a grid is read against the columns of the same layout.
 */
#include "chart/column_reduction.h"

#include <algorithm>

#include "chart/bar_styles.h"

std::vector<BarColumn> ColumnGrid(const ChartLayout& layout) {
    std::vector<BarColumn> grid;
    if (!layout.HasBars()) {
        return grid;
    }
    grid.reserve(static_cast<std::size_t>(
        std::min(layout.last - layout.first + 1, std::max(layout.plotWidth, 1))));
    // x grows with the bar: the last bar of a column is found by steps that double, then halve,
    // a few positions a column rather than one for every bar of a long history.
    for (int bar = layout.first; bar <= layout.last;) {
        const int x = layout.BarX(bar);
        int last = bar;
        int step = 1;
        // Relies on BarX never falling as the bar grows. For a run of five bars from b, steps 1
        // and 2 reach b+3 and step 4 overshoots; halving then tries b+7 and b+5, which fail, and
        // b+4, which joins.
        while (step <= layout.last - last && layout.BarX(last + step) == x) {
            last += step;
            step *= 2;
        }
        for (; step > 0; step /= 2) {
            if (step <= layout.last - last && layout.BarX(last + step) == x) {
                last += step;
            }
        }
        grid.push_back({x, bar, last});
        bar = last + 1;
    }
    return grid;
}

const BarColumn* ColumnAt(std::span<const BarColumn> grid, double x) {
    const auto after =
        std::lower_bound(grid.begin(), grid.end(), x,
                         [](const BarColumn& column, double at) { return column.x < at; });
    const BarColumn* nearest = nullptr;
    double distance = 0.5;
    // Only the first column at or right of x and the one before it can be nearest. The distance
    // starts at half a unit, and on a tie the left column wins because it is tried second.
    for (auto it : {after, after == grid.begin() ? grid.end() : after - 1}) {
        if (it != grid.end() && std::fabs(it->x - x) <= distance) {
            distance = std::fabs(it->x - x);
            nearest = &*it;
        }
    }
    return nearest;
}

namespace {

// A value that is not finite never becomes an extreme, and never stays one.
void Raise(float& extreme, float value) {
    if (std::isfinite(value) && (!std::isfinite(extreme) || value > extreme)) {
        extreme = value;
    }
}

void Lower(float& extreme, float value) {
    if (std::isfinite(value) && (!std::isfinite(extreme) || value < extreme)) {
        extreme = value;
    }
}

}  // namespace

std::vector<ColumnBars> ReduceBars(const ChartColumns& columns, bool hasOpen,
                                   std::span<const BarColumn> grid, bool hideBadData) {
    std::vector<ColumnBars> reduced(grid.size());
    for (std::size_t c = 0; c < grid.size(); ++c) {
        ColumnBars& out = reduced[c];
        double volume = 0.0;
        for (int bar = grid[c].first; bar <= grid[c].last; ++bar) {
            const float high = columns.High(bar), low = columns.Low(bar);
            if (hideBadData && IsBadBar(high, low, columns.Close(bar))) {
                continue;
            }
            // The first bar that takes part sets open, high and low, so Raise and Lower never
            // compare against the zero defaults.
            if (!out.Drawn()) {
                out.firstDrawn = bar;
                out.open = DrawnOpen(columns, hasOpen, bar);
                out.high = high;
                out.low = low;
            }
            Raise(out.high, high);
            Lower(out.low, low);
            out.lastDrawn = bar;
            const float barVolume = columns.Volume(bar);
            if (std::isfinite(barVolume) && !(hideBadData && barVolume < 0.0f)) {
                volume += barVolume;
            }
        }
        if (out.Drawn()) {
            out.close = columns.Close(out.lastDrawn);
            out.volume = static_cast<float>(volume);
        }
    }
    return reduced;
}
