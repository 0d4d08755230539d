#include "chart/bar_description.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "chart/bars.h"
#include "quotes/dates.h"

namespace {

void Append(std::string& text, const char* label, const std::string& value) {
    text += "  ";
    text += label;
    text += ' ';
    text += value;
}

}  // namespace

std::string PriceReadout(float value) {
    const double magnitude = std::fabs(static_cast<double>(value));
    int decimals = 2;
    if (std::isfinite(magnitude) && magnitude > 0.0) {
        decimals = std::clamp(3 - static_cast<int>(std::floor(std::log10(magnitude))), 2, 10);
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
    return buffer;
}

std::string DescribeBar(const ChartPicture& picture, int index) {
    const ShownBars* shown = picture.bars;
    if (shown == nullptr || index < 0 || index >= shown->Count()) {
        return {};
    }
    const PriceBar& bar = shown->rows[static_cast<std::size_t>(index)];
    std::string text;
    if (*shown->periodName != '\0') {
        text = std::string(shown->periodName) + "  ";  // "Weekly  2026-12-11 ..."
    }
    text += IsoDate(bar.date);
    if (shown->intraday) {
        text += ' ' + ClockTime(shown->SecondsOf(index), true);
    }
    const struct {
        FieldRole role;
        const char* label;
        float value;
    } prices[] = {{kOpenField, "O", bar.open},
                  {kHighField, "H", bar.high},
                  {kLowField, "L", bar.low},
                  {kCloseField, "C", bar.close}};
    for (const auto& price : prices) {
        if (shown->Has(price.role)) {
            Append(text, price.label, PriceReadout(price.value));
        }
    }
    if (shown->HasVolume()) {
        char volume[64];
        std::snprintf(volume, sizeof volume, "%.0f", static_cast<double>(bar.volume));
        Append(text, "Vol", volume);
    }
    for (const OverlayLine& line : shown->overlays) {
        if (index >= line.firstValue) {
            Append(text, line.label, PriceReadout(line.values[static_cast<std::size_t>(index)]));
        }
    }
    return text;
}

std::string DescribeBar(const CBars& bars, int index) {
    return DescribeBar(bars.Picture(false), index);
}
