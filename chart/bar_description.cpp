#include "chart/bar_description.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "chart/bars.h"
#include "chart/chart_layout.h"
#include "quotes/field_layout.h"
#include "quotes/master_format.h"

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

std::string DescribeBar(const CBars& bars, int index) {
    const PriceSeries& series = bars.Series();
    if (!bars.IsSeriesLoaded() || index < 0 || index >= series.rowCount) {
        return {};
    }
    int year, month, day;
    SplitDate(series.date[index], year, month, day);
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", year == 0 ? 0 : year + 1900, month, day);
    std::string text = date;
    if (SeriesPeriod(series) == kPeriodIntraday) {
        int hours, minutes, seconds;
        SplitTime(series.time[index], hours, minutes, seconds);
        char time[16];
        std::snprintf(time, sizeof time, " %02d:%02d", hours, minutes);
        text += time;
    }
    const struct {
        FieldRole role;
        const char* label;
        const SeriesColumn<float>& column;
    } prices[] = {{kOpenField, "O", series.open},
                  {kHighField, "H", series.high},
                  {kLowField, "L", series.low},
                  {kCloseField, "C", series.close}};
    for (const auto& price : prices) {
        if (SeriesHasField(series, price.role)) {
            Append(text, price.label, PriceReadout(price.column[index]));
        }
    }
    if (SeriesHasField(series, kVolumeField)) {
        char volume[64];
        std::snprintf(volume, sizeof volume, "%.0f", static_cast<double>(series.volume[index]));
        Append(text, "Vol", volume);
    }
    if (bars.GetShowMA1() && index >= bars.GetMA1Length() - 1) {
        Append(text, "MA1", PriceReadout(bars.MA1()[index]));
    }
    if (bars.GetShowMA2() && index >= bars.GetMA2Length() - 1) {
        Append(text, "MA2", PriceReadout(bars.MA2()[index]));
    }
    return text;
}

int BarIndexAtViewX(const CBars& bars, int viewX, int viewWidth, int layoutWidth,
                    int layoutHeight) {
    if (!bars.IsSeriesLoaded() || viewWidth <= 0 || layoutWidth <= 0) {
        return -1;
    }
    const ChartLayout layout =
        ComputeChartLayout(layoutWidth, layoutHeight, bars.GetBarSpace(), bars.Series().rowCount,
                           bars.GetShowVolume() != 0);
    // Device x = logical x * viewWidth / layoutWidth, so back again; +0.5 for the pixel's centre.
    const double logicalX = (viewX + 0.5) * layoutWidth / viewWidth;
    return BarIndexAt(layout, logicalX);
}
