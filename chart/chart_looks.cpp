/*
 * Holds the names of each chart style and price scale in menu order, and turns a stored number
 * back into a style or scale.
 */
#include "chart/chart_looks.h"

namespace {

// Rows run in menu order; only the High-Low-Close row and the linear row below carry a trailing
// description, which marks them as the default.
constexpr ChoiceWords<ChartStyle> kStyleWords[] = {
    {ChartStyle::kHighLowClose, "hlc", "High-Low-Close", "&High-Low-Close",
     "high-low bars with a close tick, the default"},
    {ChartStyle::kOhlc, "ohlc", "OHLC Bars", "&OHLC Bars"},
    {ChartStyle::kCandles, "candle", "Candlesticks", "&Candlesticks"},
    {ChartStyle::kHollowCandles, "hollow", "Hollow Candles", "Hollo&w Candles"},
    {ChartStyle::kHeikinAshi, "heikin-ashi", "Heikin-Ashi", "H&eikin-Ashi"},
    {ChartStyle::kLine, "line", "Line", "&Line"},
};

constexpr ChoiceWords<PriceScale> kScaleWords[] = {
    {PriceScale::kLinear, "linear", "Linear", "&Linear", "the default"},
    {PriceScale::kLogarithmic, "log", "Logarithmic", "L&ogarithmic"},
    {PriceScale::kPercent, "percent", "Percent", "&Percent"},
};

}  // namespace

std::span<const ChoiceWords<ChartStyle>> StyleWords() {
    return kStyleWords;
}

std::span<const ChoiceWords<PriceScale>> ScaleWords() {
    return kScaleWords;
}

// The number is cast to the enum and looked up among the rows by value; where no row matches, as
// for 9, the chart's own High-Low-Close comes back.
ChartStyle StyleFromNumber(int number) {
    const auto* row = FindValue(StyleWords(), static_cast<ChartStyle>(number));
    return row != nullptr ? row->value : ChartStyle::kHighLowClose;
}

PriceScale ScaleFromNumber(int number) {
    const auto* row = FindValue(ScaleWords(), static_cast<PriceScale>(number));
    return row != nullptr ? row->value : PriceScale::kLinear;
}
