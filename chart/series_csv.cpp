#include "chart/series_csv.h"

#include <algorithm>
#include <cstdio>

#include "chart/bars.h"

void AppendCsvLine(std::string& out, const CsvBar& bar) {
    int year, month, day, hours, minutes, seconds;
    SplitDate(bar.date, year, month, day);
    SplitTime(bar.time, hours, minutes, seconds);
    char text[256];
    const int length =
        std::snprintf(text, sizeof text,
                      "%04d-%02d-%02d,%02d:%02d:%02d,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g\n",
                      year == 0 ? 0 : year + 1900, month, day, hours, minutes, seconds, bar.open,
                      bar.high, bar.low, bar.close, bar.volume, bar.openInterest, bar.ma1, bar.ma2);
    if (length > 0) {
        out.append(text, static_cast<std::size_t>(std::min<int>(length, sizeof text - 1)));
    }
}

std::string LoadedSeriesCsv(const CBars& bars) {
    std::string out = kSeriesCsvHeader;
    if (!bars.IsSeriesLoaded()) {
        return out;
    }
    const PriceSeries& series = bars.Series();
    for (int i = 0; i < series.rowCount; ++i) {
        AppendCsvLine(out, {series.date[i], series.time[i], series.open[i], series.high[i],
                            series.low[i], series.close[i], series.volume[i],
                            series.openInterest[i], bars.MA1()[i], bars.MA2()[i]});
    }
    return out;
}
