#include "export/series_csv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <deque>

#include "chart/bars.h"
#include "quotes/csv_writer.h"
#include "quotes/dates.h"

namespace {

constexpr std::string_view kSeriesColumns[] = {"date",  "time",   "open",    "high", "low",
                                               "close", "volume", "openint", "ma1",  "ma2"};

void AddNumber(CsvLineWriter& line, bool present, float value) {
    if (!present) {
        line.Field({});
        return;
    }
    // The text of printf's %.9g, which to_chars gives several times faster: a whole directory's
    // dump spends most of its time here.
    char text[64];
    const std::to_chars_result written = std::to_chars(
        text, text + sizeof text, static_cast<double>(value), std::chars_format::general, 9);
    line.Field(written.ec == std::errc() ? std::string_view(text, written.ptr)
                                         : std::string_view());
}

// An average that overflowed the single precision the chart keeps it in has no value.
void AddAverage(CsvLineWriter& line, const CsvAverage& average, int bar) {
    const auto index = static_cast<std::size_t>(bar);
    const float value = index < average.values.size() ? average.values[index] : 0.0f;
    AddNumber(line,
              bar >= average.firstValue && index < average.values.size() && std::isfinite(value),
              value);
}

void AddStudy(CsvLineWriter& line, const CsvStudyColumn& column, int bar) {
    const auto index = static_cast<std::size_t>(bar);
    if (index >= column.values.size() || !std::isfinite(column.values[index])) {
        line.Field({});
        return;
    }
    if (column.price) {
        AddNumber(line, true, static_cast<float>(column.values[index]));
        return;
    }
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%.10g", column.values[index]);
    line.Field(std::string_view(
        text, static_cast<std::size_t>(std::clamp<int>(length, 0, sizeof text - 1))));
}

// The header: the fixed columns, then a column per study line. A study's name holds its
// parameters ("bb_upper(20,2)"), which the writer quotes.
void AddHeader(std::string& out, std::span<const CsvStudyColumn> studies) {
    CsvLineWriter line(out);
    for (const std::string_view column : kSeriesColumns) {
        line.Field(column);
    }
    for (const CsvStudyColumn& column : studies) {
        line.Field(column.name);
    }
    line.End();
}

}  // namespace

CsvAverage AverageColumn(std::span<const float> values, int length) {
    return {values, std::max(0, length - 1)};
}

std::string SeriesCsv(const ShownBars& bars, CsvAverage ma1, CsvAverage ma2, int from, int end,
                      std::span<const CsvStudyColumn> studies) {
    std::string out;
    AddHeader(out, studies);
    CsvLineWriter line(out);
    end = std::min(end, bars.Count());
    for (int bar = std::max(from, 0); bar < end; ++bar) {
        const PriceBar& row = bars.rows[static_cast<std::size_t>(bar)];
        // A record without a date (or with one no day number holds) has an empty date.
        line.Field(row.date != 0 ? IsoDate(row.date) : std::string());
        line.Field(ClockTime(bars.SecondsOf(bar), true));
        AddNumber(line, bars.Has(kOpenField), row.open);
        AddNumber(line, bars.Has(kHighField), row.high);
        AddNumber(line, bars.Has(kLowField), row.low);
        AddNumber(line, bars.Has(kCloseField), row.close);
        AddNumber(line, bars.Has(kVolumeField), row.volume);
        AddNumber(line, bars.Has(kOpenInterestField), row.openInterest);
        AddAverage(line, ma1, bar);
        AddAverage(line, ma2, bar);
        for (const CsvStudyColumn& column : studies) {
            AddStudy(line, column, bar);
        }
        line.End();
    }
    return out;
}

std::string HistoryCsv(const ChartHistory& history, const ViewOptions& options, int from, int end,
                       std::span<const CsvStudyColumn> more) {
    // Every study of the set has its columns, empty for a study the security's records cannot
    // give (OBV without volume): a script finds the same columns in every file.
    std::deque<std::string> leftOutNames;
    std::vector<CsvStudyColumn> studies;
    const ChartStudies& set = history.StudySet();
    const std::vector<const ComputedStudy*> computed = ComputedStudiesOfSet(set, history.Studies());
    for (std::size_t i = 0; i < set.size(); ++i) {
        if (computed[i] != nullptr) {
            for (const StudyLine& line : computed[i]->lines) {
                studies.push_back({line.name, line.values});
            }
            continue;
        }
        for (std::string& name : StudyLineNames(set[i].choice)) {
            studies.push_back({leftOutNames.emplace_back(std::move(name)), {}});
        }
    }
    studies.insert(studies.end(), more.begin(), more.end());
    return SeriesCsv(history.Show(history.BarCount() - 1, options),
                     AverageColumn(history.MA1(), options.ma1Length),
                     AverageColumn(history.MA2(), options.ma2Length), from, end, studies);
}

std::string LoadedSeriesCsv(const CBars& bars) {
    const ShownBars* shown = bars.Shown();
    if (shown == nullptr) {
        std::string header;
        AddHeader(header, {});
        return header;
    }
    const auto count = shown->rows.size();
    return SeriesCsv(*shown, AverageColumn({bars.MA1().data, count}, bars.GetMA1Length()),
                     AverageColumn({bars.MA2().data, count}, bars.GetMA2Length()));
}
