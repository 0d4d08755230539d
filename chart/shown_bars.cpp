#include "chart/shown_bars.h"

#include <algorithm>

OverlayLine AverageOverlay(std::span<const float> values, int length, ChartColorIndex color,
                           const char* label) {
    OverlayLine line;
    line.values = values;
    line.firstValue = std::max(0, length - 1);
    // A length below 1 has no average; the second-bar floor keeps a segment from reaching back
    // before the first bar.
    line.firstSegment = std::max(1, length + 1);
    line.color = color;
    line.label = label;
    return line;
}

void DescribeFrom(const PriceSeries& series, ShownBars& bars) {
    for (int role = 0; role < kFieldRoleCount; ++role) {
        bars.fields[static_cast<std::size_t>(role)] =
            SeriesHasField(series, static_cast<FieldRole>(role));
    }
    bars.intraday = SeriesPeriod(series) == kPeriodIntraday;
}
