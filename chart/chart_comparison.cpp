/*
 * Formats the comparison's read-out texts, each percent going through ChangeText against the shown
 * base, and picks each compared line's colour.
 */
#include "chart/chart_comparison.h"

#include <cmath>
#include <cstdio>

#include "quotes/price_text.h"

namespace {

constexpr std::array<ColorRef, Comparison::kMaxCompared> kComparedColors = {
    Rgb(255, 140, 0), Rgb(30, 144, 255), Rgb(220, 50, 220),  Rgb(50, 190, 50),
    Rgb(230, 40, 40), Rgb(0, 180, 180),  Rgb(150, 110, 255), Rgb(190, 150, 30)};

}  // namespace

std::string ChangeText(double percent) {
    if (!std::isfinite(percent)) {
        return {};
    }
    // Rounding to hundredths comes first, so -0.004 becomes -0.0, which equals 0.0 and is written
    // "0%" rather than "-0.00%"; 3.214 gives "+3.21%".
    const double rounded = std::round(percent * 100.0) / 100.0;
    char text[64];
    std::snprintf(text, sizeof text, "%+.2f%%", rounded == 0.0 ? 0.0 : rounded);
    return rounded == 0.0 ? std::string("0%") : std::string(text);
}

std::string ComparedReadout(const ShownComparison& comparison, int index, int bar) {
    const Comparison& compared = *comparison.comparison;
    const float close = compared.ComparedCloseAt(index, bar);
    // A NaN close means the compared security has no bar of that date.
    if (!std::isfinite(close)) {
        return "no bar";
    }
    const std::string change = ChangeText(compared.ComparedPercentAt(index, bar, comparison.base));
    return (change.empty() ? std::string() : change + " ") + PriceReadout(close);
}

std::string ChartChangeReadout(const ShownComparison& comparison, int bar) {
    return ChangeText(comparison.comparison->ChartPercentAt(bar, comparison.base));
}

ColorRef ComparedLineColor(int index) {
    // Wraps past the eighth colour: index 9 gets the second.
    return kComparedColors[static_cast<std::size_t>(index) % kComparedColors.size()];
}
