#include "chart/bar_description.h"

#include <cstdio>
#include <cstring>

#include "chart/bars.h"
#include "chart/chart_layout.h"
#include "quotes/field_layout.h"
#include "quotes/master_format.h"

namespace {

// Whether the security's file holds a field: the description block of the last read carries
// the field layout's positions after the MASTER record.
bool HasField(const PriceSeries& series, FieldRole role) {
    const std::size_t offset = kDescriptionPositionsOffset + 2 * static_cast<std::size_t>(role);
    if (series.description.size() < offset + 2) {
        return true;
    }
    std::int16_t position;
    std::memcpy(&position, series.description.data() + offset, sizeof position);
    return position != 0;
}

void Append(std::string& text, const char* label, float value, const char* format) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, label, static_cast<double>(value));
    text += buffer;
}

}  // namespace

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
    const struct {
        FieldRole role;
        const char* label;
        const SeriesColumn<float>& column;
    } prices[] = {{kOpenField, "Open", series.open},
                  {kHighField, "High", series.high},
                  {kLowField, "Low", series.low},
                  {kCloseField, "Close", series.close}};
    for (const auto& price : prices) {
        if (HasField(series, price.role)) {
            Append(text, price.label, price.column[index], "   %s %.2f");
        }
    }
    if (HasField(series, kVolumeField)) {
        Append(text, "Volume", series.volume[index], "   %s %.0f");
    }
    if (bars.GetShowMA1() && index >= bars.GetMA1Length() - 1) {
        Append(text, "MA1", bars.MA1()[index], "   %s %.2f");
    }
    if (bars.GetShowMA2() && index >= bars.GetMA2Length() - 1) {
        Append(text, "MA2", bars.MA2()[index], "   %s %.2f");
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
