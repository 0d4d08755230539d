#pragma once

#include <array>
#include <span>

#include "chart/chart_colors.h"
#include "quotes/word_table.h"

// How the bars are drawn. High-Low-Close is the chart's own bar; the others are asked for.
enum class ChartStyle {
    kHighLowClose = 0,
    kOhlc = 1,
    kCandles = 2,
    kHollowCandles = 3,
    kHeikinAshi = 4,
    kLine = 5,
};
inline constexpr ChartStyle kLastStyle = ChartStyle::kLine;

// How prices become heights: in proportion (the chart's own), in proportion to their logarithm
// (equal ratios take equal heights), or in proportion with the labels in percent of the close of
// the first bar shown.
enum class PriceScale { kLinear = 0, kLogarithmic = 1, kPercent = 2 };

// The three colourable elements that follow the ten of the colour list: rising and falling bars,
// and the grid.
enum class LookColorIndex { Up, Down, Grid };
inline constexpr int kLookColorCount = 3;
using LookColorSet = std::array<int, kLookColorCount>;
inline constexpr std::array<const char*, kLookColorCount> kLookElementNames = {"Up", "Down",
                                                                               "Grid"};
// Green up, red down and a dark blue grid on the black screen; blue up, red down and a yellow
// grid, faint on white, on paper.
inline constexpr LookColorSet kDefaultScreenLookColors = {2, 4, 1};
inline constexpr LookColorSet kDefaultPrintLookColors = {1, 4, 6};

// The looks of a chart beyond its viewing options: the style, the scale, the axis labels and the
// grid, whether High-Low-Close and OHLC bars take the up and down colours, and those colours (a
// palette index per look element). A default-made value is the chart as it has always looked.
struct ChartLooks {
    ChartStyle style = ChartStyle::kHighLowClose;
    PriceScale scale = PriceScale::kLinear;
    bool axisLabels = false;
    bool grid = false;
    bool colorByDirection = false;
    LookColorSet colors = kDefaultScreenLookColors;

    ColorRef Color(LookColorIndex element) const {
        return PaletteColor(colors[static_cast<std::size_t>(element)]);
    }
    friend bool operator==(const ChartLooks&, const ChartLooks&) = default;
};

// The words of the styles and the scales, in the order of their menus: what the command line, the
// menus and the lists call each one.
std::span<const ChoiceWords<ChartStyle>> StyleWords();
std::span<const ChoiceWords<PriceScale>> ScaleWords();

// A style or scale from its stored number; the default for anything unknown.
ChartStyle StyleFromNumber(int number);
PriceScale ScaleFromNumber(int number);

// A bar is up when its close is at or above its open: a flat bar is up.
inline bool IsUpBar(float open, float close) {
    return close >= open;
}
