/*
 * Turns bars and their two moving averages into CSV text: SeriesCsv starts from the header and has
 * AppendCsvLine add one line per bar, while LoadedSeriesCsv takes the rows and averages the engine
 * is showing.
 */
#include "chart/series_csv.h"

#include <algorithm>
#include <cstdio>

#include "chart/bars.h"

namespace {

void AppendCsvLine(std::string& out, const PriceBar& bar, float ma1, float ma2) {
    const std::string date = IsoDate(bar.date);
    const std::string time = ClockTime(SecondsOfDay(bar.time), true);
    char text[256];
    const int length =
        std::snprintf(text, sizeof text, "%s,%s,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g\n",
                      date.c_str(), time.c_str(), bar.open, bar.high, bar.low, bar.close,
                      bar.volume, bar.openInterest, ma1, ma2);
    if (length > 0) {
        // snprintf returns the length it wanted, so a longer line is cut to the 255 characters the
        // buffer holds; a negative return appends nothing.
        out.append(text, static_cast<std::size_t>(std::min<int>(length, sizeof text - 1)));
    }
}

}  // namespace

std::string SeriesCsv(std::span<const PriceBar> rows, std::span<const float> ma1,
                      std::span<const float> ma2) {
    std::string out = kSeriesCsvHeader;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // ma1 and ma2 are indexed like rows, so each must hold at least rows.size() values.
        AppendCsvLine(out, rows[i], ma1[i], ma2[i]);
    }
    return out;
}

std::string LoadedSeriesCsv(const CBars& bars) {
    const ShownBars* shown = bars.Shown();
    if (shown == nullptr) {
        return kSeriesCsvHeader;
    }
    const auto count = shown->rows.size();
    return SeriesCsv(shown->rows, {bars.MA1().data, count}, {bars.MA2().data, count});
}
