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

std::string DescribeBar(const ChartPicture& picture, int index) {
    const PriceSeries* shown = picture.series;
    if (shown == nullptr || index < 0 || index >= shown->rowCount) {
        return {};
    }
    const PriceSeries& series = *shown;
    int year, month, day;
    SplitDate(series.date[index], year, month, day);
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", year == 0 ? 0 : year + 1900, month, day);
    std::string text;
    if (*picture.periodName != '\0') {
        text = std::string(picture.periodName) + "  ";  // "Weekly  2026-12-11 ..."
    }
    text += date;
    if (picture.intraday) {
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
    // An average is complete from history row length - 1 on.
    const ViewOptions& options = picture.options;
    const int row = picture.firstRow + index;
    if (options.showMA1 && picture.ma1 != nullptr && row >= options.ma1Length - 1) {
        Append(text, "MA1", PriceReadout((*picture.ma1)[index]));
    }
    if (options.showMA2 && picture.ma2 != nullptr && row >= options.ma2Length - 1) {
        Append(text, "MA2", PriceReadout((*picture.ma2)[index]));
    }
    return text;
}

std::string DescribeBar(const CBars& bars, int index) {
    return bars.IsSeriesLoaded() ? DescribeBar(bars.Picture(false), index) : std::string();
}

int BarIndexAtViewX(const ChartPicture& picture, int viewX, int viewWidth, int layoutWidth,
                    int layoutHeight) {
    if (picture.series == nullptr || viewWidth <= 0 || layoutWidth <= 0) {
        return -1;
    }
    const ChartLayout layout =
        ComputeChartLayout(layoutWidth, layoutHeight, picture.options.barSpace,
                           picture.series->rowCount, picture.options.showVolume != 0);
    // Device x = logical x * viewWidth / layoutWidth, so back again; +0.5 for the pixel's centre.
    const double logicalX = (viewX + 0.5) * layoutWidth / viewWidth;
    return BarIndexAt(layout, logicalX);
}

int BarIndexAtViewX(const CBars& bars, int viewX, int viewWidth, int layoutWidth,
                    int layoutHeight) {
    return bars.IsSeriesLoaded()
               ? BarIndexAtViewX(bars.Picture(false), viewX, viewWidth, layoutWidth, layoutHeight)
               : -1;
}
