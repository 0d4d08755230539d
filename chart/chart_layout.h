#pragma once

#include <cmath>
#include <span>
#include <string>

#include "chart/scale_map.h"
#include "chart/shown_bars.h"

// The arithmetic of the chart: where everything goes for a layout size W x H in logical units
// (y growing upward from the bottom edge), which bars are shown, the price and volume ranges,
// how a value becomes a height, and the label texts. Plain functions of their inputs.
//
// Bands: month ticks y 0..5, bottom axis at y 5, volume area from y 6 up to Hv + 5, separator at
// Hv + 4, price area from Hv + 5 up to H - 15, right axis at x = P + 5, title band above H - 15,
// labels right of the axis from x = P + 7.
namespace ChartGeometry {

inline constexpr int kInset = 5;            // the bottom axis's y, the plot's left and base
inline constexpr int kRightMargin = 55;     // W - P: room for the price labels
inline constexpr int kHeightMargin = 20;    // H - T: the title band and the month-tick band
inline constexpr float kPriceShare = 0.8f;  // of T, for prices when volume is shown
inline constexpr int kTextTop = 3;          // dates and title hang down from H - 3
inline constexpr int kAxisTop = 16;         // the right axis ends at H - 16
inline constexpr int kLabelGap = 7;         // labels start at P + 7; the first date at x = 7
inline constexpr int kVolumeBase = 6;       // volume bars rise from y = 6
inline constexpr int kCloseTickLength = 2;  // a close tick covers x and x + 1
inline constexpr int kMonthTickHeight = 5;  // from y = 0 to y = 5
inline constexpr int kMonthTickWidth = 3;   // logical units: the tick scales with the target
inline constexpr int kTitleWithName = 350;  // beyond this xLast the name follows the symbol
inline constexpr int kTitleGap = 5;         // between symbol and name
inline constexpr float kHighestLabelLimit = 0.95f;  // of the range, see ShowsHighestPrice
inline constexpr float kLowestLabelLimit = 0.05f;

}  // namespace ChartGeometry

struct ChartLayout {
    int width = 0;         // W
    int height = 0;        // H
    int plotWidth = 0;     // P = W - 55
    int chartHeight = 0;   // T = H - 20
    int priceHeight = 0;   // Hp: 80 % of T with volume shown, else T
    int volumeHeight = 0;  // Hv = T - Hp
    // s, the distance between bars: whole units as the options give it, a fraction where the bars
    // are to fill the width exactly (Fit History) or lie several to a unit (a zoom past one bar a
    // unit: the chart then draws columns, see chart/column_reduction.h).
    double spacing = 1.0;
    int fit = 0;       // P / s, whole bars
    int barCount = 0;  // n
    int first = 0;     // the oldest bar shown: max(n - fit + 1, 0)
    int last = -1;     // the newest bar shown, -1 when none fits
    int xLast = 0;     // its x

    bool HasBars() const { return last >= first && last >= 0; }
    // s + 5 + (bar - first) * s, to the nearest unit.
    int BarX(int bar) const {
        return ChartGeometry::kInset + static_cast<int>(std::lround((bar - first + 1) * spacing));
    }
    // The spacing in whole units, for what is drawn a whole number of units wide (candles).
    int WholeSpacing() const { return static_cast<int>(spacing); }
    // The level of price height h: Hv + h + 5.
    int PriceLevel(int priceHeightOfValue) const {
        return volumeHeight + priceHeightOfValue + ChartGeometry::kInset;
    }
    // The right axis's x, P + 5, and where the labels right of it start, P + 7.
    int AxisX() const { return plotWidth + ChartGeometry::kInset; }
    int LabelX() const { return plotWidth + ChartGeometry::kLabelGap; }
};

// The narrowest spacing a chart is laid out at: a million bars across a thousand units.
inline constexpr double kLeastSpacing = 1e-3;

// How many bars a chart laid out `width` units wide shows at `barSpacing`: one fewer than fit, the
// plot width P = W - 55 over the spacing (0 or less counts as 1, a fraction stays, down to
// kLeastSpacing); none when fewer than two fit.
int VisibleBarCount(int width, double barSpacing);

// The layout of `barCount` bars with `barSpacing` (as VisibleBarCount takes it) on W x H. The bars
// shown run from `first` at x = s + 5, one every s units, while they stay left of the right axis;
// none when fewer than two would fit.
ChartLayout ComputeChartLayout(int width, int height, double barSpacing, int barCount,
                               bool showVolume);

// A bar is bad for the hide-bad-data option when its high, low or close is not a positive finite
// number, or its low lies above its high.
bool IsBadBar(float high, float low, float close);

// The columns a chart's range and bars come from. A security whose records have no HIGH and LOW
// takes its closes for both (its bars reduce to their close ticks); one without VOL has no volume.
struct ChartColumns {
    std::span<const PriceBar> rows;
    bool hasHighLow = true;
    bool hasVolume = true;

    float High(int bar) const { return hasHighLow ? Row(bar).high : Row(bar).close; }
    float Low(int bar) const { return hasHighLow ? Row(bar).low : Row(bar).close; }
    float Close(int bar) const { return Row(bar).close; }
    float Volume(int bar) const { return Row(bar).volume; }

private:
    const PriceBar& Row(int bar) const { return rows[static_cast<std::size_t>(bar)]; }
};
ChartColumns ColumnsOf(const ShownBars& bars);

struct ChartRange {
    float minLow = 0.0f;
    float maxHigh = 0.0f;
    float maxVolume = 0.0f;
    float range = 0.0f;    // maxHigh - minLow
    bool hasBars = false;  // false when hiding bad data left no bar at all
};

// The price and volume range of the bars shown. Normally bar `first` only seeds the search and
// the range comes from the later bars: the lowest low once one of them is valid (high, low and
// close non-zero), the highest high once one passes the spike test (high below 100 times that
// low). With `hideBadData` bad bars take no part at all, nor do negative volumes (a volume the
// file lacks reads -1). Values that are not finite are ignored.
// A security without volume has a maxVolume of 0.
ChartRange FindChartRange(const ChartColumns& columns, const ChartLayout& layout, bool hideBadData);

// The fixed price labels stay clear of the last-close label: the highest price shows while the
// last close lies below 95 % of the range, the lowest while it lies above 5 %.
inline bool ShowsHighestPrice(float lastCloseFraction) {
    return lastCloseFraction < 0.95f;
}
inline bool ShowsLowestPrice(float lastCloseFraction) {
    return lastCloseFraction > 0.05f;
}

// "%6.2f", and below 1 the digits a penny price needs ("0.00560"), as the round labels write it.
std::string PriceLabel(float price);
// Thousands as "%3dK", else "%3d"; past 999999K in millions ("4135M"), past 999999M in billions.
std::string VolumeLabel(float maxVolume);

// Day numbers of the same month, by the first two characters of the type 9 date.
bool SameMonth(DayNumber a, DayNumber b);
bool SameYear(DayNumber a, DayNumber b);

// The widths, in logical units, of the texts along the top edge: the first and the last date
// shown, the symbol, the name (with the period, when one is chosen) and the symbol alone with the
// period (the title of a narrow chart).
struct TopEdgeWidths {
    double firstDate = 0.0;
    double lastDate = 0.0;
    double symbol = 0.0;
    double name = 0.0;
    double symbolAlone = 0.0;
};
// Whether the texts along the top edge, placed as the chart has always placed them (the first
// date from x = 7, the last date ending under the newest bar, the title about the middle of the
// bars), would run into each other or out of the chart: then they are spread over the chart's
// width instead.
bool TopEdgeCrowded(const ChartLayout& layout, const TopEdgeWidths& widths);

// The bar under logical x: the shown bar whose x is nearest, within half a spacing; -1 when x is
// outside the bars.
int BarIndexAt(const ChartLayout& layout, double x);
