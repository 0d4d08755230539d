#include "chart/chart_looks.h"

#include "quotes/ascii_case.h"

namespace {

constexpr struct {
    ChartStyle style;
    const char* name;
    const char* keyword;
} kStyles[] = {
    {ChartStyle::kHighLowClose, "High-Low-Close", "hlc"},
    {ChartStyle::kOhlc, "OHLC Bars", "ohlc"},
    {ChartStyle::kCandles, "Candlesticks", "candle"},
    {ChartStyle::kHollowCandles, "Hollow Candles", "hollow"},
    {ChartStyle::kHeikinAshi, "Heikin-Ashi", "heikin-ashi"},
    {ChartStyle::kLine, "Line", "line"},
};

constexpr struct {
    PriceScale scale;
    const char* name;
    const char* keyword;
} kScales[] = {
    {PriceScale::kLinear, "Linear", "linear"},
    {PriceScale::kLogarithmic, "Logarithmic", "log"},
    {PriceScale::kPercent, "Percent", "percent"},
};

}  // namespace

const char* StyleName(ChartStyle style) {
    for (const auto& known : kStyles) {
        if (known.style == style) {
            return known.name;
        }
    }
    return "";
}

const char* StyleKeyword(ChartStyle style) {
    for (const auto& known : kStyles) {
        if (known.style == style) {
            return known.keyword;
        }
    }
    return "";
}

bool ParseStyle(std::string_view text, ChartStyle& style) {
    for (const auto& known : kStyles) {
        if (EqualsIgnoringAsciiCase(text, known.keyword)) {
            style = known.style;
            return true;
        }
    }
    return false;
}

const char* ScaleName(PriceScale scale) {
    for (const auto& known : kScales) {
        if (known.scale == scale) {
            return known.name;
        }
    }
    return "";
}

const char* ScaleKeyword(PriceScale scale) {
    for (const auto& known : kScales) {
        if (known.scale == scale) {
            return known.keyword;
        }
    }
    return "";
}

bool ParseScale(std::string_view text, PriceScale& scale) {
    for (const auto& known : kScales) {
        if (EqualsIgnoringAsciiCase(text, known.keyword)) {
            scale = known.scale;
            return true;
        }
    }
    return false;
}

ChartStyle StyleFromNumber(int number) {
    return number >= 0 && number <= static_cast<int>(kLastStyle) ? static_cast<ChartStyle>(number)
                                                                 : ChartStyle::kHighLowClose;
}

PriceScale ScaleFromNumber(int number) {
    return number >= 0 && number <= static_cast<int>(kLastScale) ? static_cast<PriceScale>(number)
                                                                 : PriceScale::kLinear;
}
