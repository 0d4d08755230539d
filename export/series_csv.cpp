#include "export/series_csv.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "chart/bars.h"
#include "quotes/dates.h"

#include <charconv>

namespace {

void AppendNumber(std::string& out, bool present, float value) {
    out += ',';
    if (present) {
        // The text of printf's %.9g, which to_chars gives several times faster: a whole
        // directory's dump spends most of its time here.
        char text[64];
        const std::to_chars_result written = std::to_chars(
            text, text + sizeof text, static_cast<double>(value), std::chars_format::general, 9);
        if (written.ec == std::errc()) {
            out.append(text, written.ptr);
        }
    }
}

void AppendAverage(std::string& out, const CsvAverage& average, int bar) {
    const auto index = static_cast<std::size_t>(bar);
    AppendNumber(out, bar >= average.firstValue && index < average.values.size(),
                 index < average.values.size() ? average.values[index] : 0.0f);
}

void AppendStudy(std::string& out, const CsvStudyColumn& column, int bar) {
    out += ',';
    const auto index = static_cast<std::size_t>(bar);
    if (index < column.values.size() && std::isfinite(column.values[index])) {
        char text[64];
        const int length = std::snprintf(text, sizeof text, "%.10g", column.values[index]);
        if (length > 0) {
            out.append(text, static_cast<std::size_t>(std::min<int>(length, sizeof text - 1)));
        }
    }
}

}  // namespace

CsvAverage AverageColumn(std::span<const float> values, int length) {
    return {values, std::max(0, length - 1)};
}

std::string SeriesCsv(const ShownBars& bars, CsvAverage ma1, CsvAverage ma2, int from, int end,
                      std::span<const CsvStudyColumn> studies) {
    std::string out = kSeriesCsvHeader;
    if (!studies.empty()) {
        out.pop_back();
        for (const CsvStudyColumn& column : studies) {
            out += ',';
            out += column.name;
        }
        out += '\n';
    }
    end = std::min(end, bars.Count());
    for (int bar = std::max(from, 0); bar < end; ++bar) {
        const PriceBar& row = bars.rows[static_cast<std::size_t>(bar)];
        out += IsoDate(row.date);
        out += ',';
        out += ClockTime(bars.SecondsOf(bar), true);
        AppendNumber(out, bars.Has(kOpenField), row.open);
        AppendNumber(out, bars.Has(kHighField), row.high);
        AppendNumber(out, bars.Has(kLowField), row.low);
        AppendNumber(out, bars.Has(kCloseField), row.close);
        AppendNumber(out, bars.Has(kVolumeField), row.volume);
        AppendNumber(out, bars.Has(kOpenInterestField), row.openInterest);
        AppendAverage(out, ma1, bar);
        AppendAverage(out, ma2, bar);
        for (const CsvStudyColumn& column : studies) {
            AppendStudy(out, column, bar);
        }
        out += '\n';
    }
    return out;
}

std::string HistoryCsv(const ChartHistory& history, const ViewOptions& options, int from, int end) {
    std::vector<CsvStudyColumn> studies;
    for (const ComputedStudy& study : history.Studies()) {
        for (const StudyLine& line : study.lines) {
            studies.push_back({line.name, line.values});
        }
    }
    return SeriesCsv(history.Show(history.BarCount() - 1, options),
                     AverageColumn(history.MA1(), options.ma1Length),
                     AverageColumn(history.MA2(), options.ma2Length), from, end, studies);
}

std::string LoadedSeriesCsv(const CBars& bars) {
    const ShownBars* shown = bars.Shown();
    if (shown == nullptr) {
        return kSeriesCsvHeader;
    }
    const auto count = shown->rows.size();
    return SeriesCsv(*shown, AverageColumn({bars.MA1().data, count}, bars.GetMA1Length()),
                     AverageColumn({bars.MA2().data, count}, bars.GetMA2Length()));
}
