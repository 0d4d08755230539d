#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "chart/chart_colors.h"
#include "chart/chart_comparison.h"
#include "chart/placed_drawings.h"
#include "quotes/format.h"
#include "quotes/period_bars.h"
#include "quotes/price_series.h"

// A line drawn over the bars (a moving average): one value per shown bar, each segment joining a
// bar's value to the previous bar's.
struct OverlayLine {
    std::span<const float> values;  // as many as the bars
    int firstValue = 0;             // the first bar whose value exists (the read-out shows it)
    int firstSegment = 1;           // the first bar a segment ends at
    ChartColorIndex color = ChartColorIndex::MovingAverage1;
    const char* label = "";  // "MA1" in the read-out
    // A study's line: a palette index of its own (-1: the element's colour), values that may be
    // missing (NaN: the bar has no value, and no segment reaches it), a read-out of the study's
    // and a price scale widened to take it in; the moving averages of the options are not.
    int palette = -1;
    bool studyLine = false;
    const char* readout = "";  // said before the value, after the label if any
    // A compared security's line: a colour of its own (0: none) and no read-out of its value in
    // the chart's prices (the read-out gives its own change and price instead).
    ColorRef ownColor = 0;
    bool compared = false;
};

// A line of a study drawn in a pane of its own under the price: one value per shown bar, NaN
// where a bar has none; a histogram rises from zero at each bar instead of joining them.
struct PaneLine {
    std::span<const double> values;  // as many as the bars
    int palette = 6;                 // a palette index
    bool histogram = false;
    const char* readout = "";  // said before the value in the read-out, if anything
};

// A pane under the price: a study's lines, its title ("RSI(14)"), the levels marked across it
// (RSI's 30 and 70) and, for an oscillator, the fixed scale it is drawn on whatever the values (0
// to 100 for RSI, another range where its row says so); else the scale is the values' own.
struct StudyPane {
    const char* title = "";
    std::vector<PaneLine> lines;
    std::vector<double> guides;
    bool fixedScale = false;
    double scaleLow = 0.0;
    double scaleHigh = 100.0;
};

// An order of a backtest filled at a bar: an arrow whose tip stands at the price it was filled at,
// pointing up for a purchase and down for a sale.
struct FillMark {
    int bar = 0;
    double price = 0.0;
    bool buy = true;
};

// The moving average of `length` over `values` as the chart draws it: its value exists from bar
// length - 1 on, its segments from bar length + 1 on (never before the second bar).
OverlayLine AverageOverlay(std::span<const float> values, int length, ChartColorIndex color,
                           const char* label);

// What the ticks under the bars mark.
enum class PeriodTicks { kMonths, kYears, kDays };

// The bars a chart shows, oldest first, with what describes them and the lines over them: a view
// into storage its maker keeps (the engine's series, or a whole history), valid until that maker
// changes. The chart draws the newest of them that fit; the read-out, the crosshair and the CSV
// writer read the same rows.
struct ShownBars {
    std::span<const PriceBar> rows;
    // Each row's time of day to the second, as the file stores it (a row's time keeps 2-second
    // units); empty for bars made of several records.
    std::span<const std::int32_t> seconds;
    // Which fields the security's records hold.
    std::array<bool, kFieldRoleCount> fields{true, true, true, true, true, true, true, true};
    // The bars carry times (intraday records as stored): the dates along the top edge and the
    // read-out give them, and the ticks below the bars mark the days.
    bool intraday = false;
    PeriodTicks ticks = PeriodTicks::kMonths;
    // The period the bars were made at (as stored for the engine's own).
    BarPeriod period = BarPeriod::kAsStored;
    const char* periodName = "";  // "Weekly": the title and the read-out say so
    // Intraday records as stored: the interval they lie apart ("1-minute"), which the title names.
    const char* storedInterval = "";
    std::vector<OverlayLine> overlays;
    // The studies drawn in panes under the price, top down; none for the chart as it has always
    // been.
    std::vector<StudyPane> panes;
    // The fills of a backtest of the security, in bar order; none without one.
    std::vector<FillMark> fills;
    // The user's drawings of the security, placed among these bars (positions are bar numbers,
    // beyond Count() - 1 for a point after the newest bar), and the one selected (an index into
    // the set; -1 for none).
    std::span<const PlacedDrawing> drawings;
    int selectedDrawing = -1;
    // The securities compared with this one: their lines are overlays in this security's prices,
    // drawn on a percent scale from comparison->chartBase; none without a comparison.
    std::optional<ShownComparison> comparison;

    int Count() const { return static_cast<int>(rows.size()); }
    // The time of day of bar `bar` in seconds: as stored, else from its packed time.
    int SecondsOf(int bar) const {
        const auto row = static_cast<std::size_t>(bar);
        return row < seconds.size() ? seconds[row] : SecondsOfDay(rows[row].time);
    }
    bool Has(FieldRole role) const { return fields[static_cast<std::size_t>(role)]; }
    // Without HIGH and LOW the range is the closes' and the bars reduce to their close ticks.
    bool HasHighLow() const { return Has(kHighField) || Has(kLowField); }
    // Without VOL there are no volume bars and no volume label.
    bool HasVolume() const { return Has(kVolumeField); }
};

// The fields and the intraday flag of `series`' last read (its description block).
void DescribeFrom(const PriceSeries& series, ShownBars& bars);
