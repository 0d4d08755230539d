#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart_backtest.h"
#include "chart/chart_studies.h"
#include "chart/placed_drawings.h"
#include "chart/security_drawings.h"
#include "chart/shown_bars.h"
#include "chart/view_options.h"
#include "quotes/file_stamp.h"
#include "quotes/period_bars.h"
#include "quotes/series_reader.h"

class CBars;

// The whole history of the security on show as bars of one period, with both moving averages
// computed over all of them: what a chart is drawn from once the user looks back in time, zooms
// or picks a period. The engine keeps its own last 800 days for the chart as opened.
class ChartHistory {
public:
    ChartHistory();

    // Makes this the history of the engine's current security at `period`, with averages of the
    // engine's lengths: the file is read again when the security or the file has changed, the
    // bars and averages are made again when the period or a length has. False when there is no
    // security loaded or its file cannot be read (`problem` then says why); the history is then
    // empty.
    bool Update(const CBars& bars, BarPeriod period, std::string* problem = nullptr);
    void Clear();
    // Changes whenever what the getters below return is made again (the file read again, the
    // bars remade, the drawings placed again): pictures that point into the history are then out
    // of date.
    unsigned Version() const { return m_version; }

    BarPeriod Period() const { return m_period; }
    int BarCount() const { return static_cast<int>(m_bars.size()); }
    const std::vector<PriceBar>& Bars() const { return m_bars; }
    // Each bar's time of day to the second where the bars are the records; else empty.
    const std::vector<std::int32_t>& Seconds() const { return m_seconds; }
    const std::vector<float>& MA1() const { return m_ma1; }
    const std::vector<float>& MA2() const { return m_ma2; }
    // The engine's studies over all the bars, those the security's fields allow, in the
    // engine's order; made again only when the bars or the study set change.
    const std::vector<ComputedStudy>& Studies() const { return m_studies; }
    // The engine's drawings of the security placed among all the bars; none without drawings.
    const std::vector<PlacedDrawing>& Drawings() const { return m_placed; }
    // The study set the studies were made for, those the security cannot have included.
    const ChartStudies& StudySet() const;
    // Which fields the security's records hold.
    FieldPresence Fields() const;
    // Whether the bars carry times (intraday records as stored).
    bool Intraday() const;
    // The file's records as read, with what the reading noticed (dates no day number holds).
    const SecurityHistory& File() const { return m_file; }
    // The newest bar dated on or before `date`; -1 when every bar is later.
    int LastBarOnOrBefore(DayNumber date) const;
    // The newest bar at or before `date` and `time`; -1 when every bar is later.
    int LastBarAtOrBefore(DayNumber date, PackedTime time) const;
    // The oldest bar at or after `date` and `time`; BarCount() when every bar is earlier.
    int FirstBarAtOrAfter(DayNumber date, PackedTime time) const;

    // The bars from the first through bar `end` (none below 0) as a chart shows them: with the
    // averages `options` show, the period's name for the title and its ticks. Valid until the
    // next Update or Clear.
    ShownBars Show(int end, const ViewOptions& options) const;
    // Adds the engine's comparison to `shown` (made by Show) with `firstInView` the first bar in
    // view: each compared security's line over the bars in view, measured from the pinned base or
    // from that bar. The lines are storage of the history's, valid until the next call.
    void ShowComparison(ShownBars& shown, int firstInView);
    // The securities compared, read at the period; none without a comparison. `ComparisonProblems`
    // names those that could not be read, with the reason.
    const Comparison& Compared() const { return m_comparison; }
    const std::vector<std::string>& ComparisonProblems() const { return m_comparisonProblems; }

private:
    void MakeBars();
    void MakeAverages(int ma1Length, int ma2Length);
    void MakeStudies(const ChartStudies& studies);
    // The studies' lines through bar count - 1: over the price and in panes.
    void ShowStudies(ShownBars& shown, int count) const;
    // The engine's backtest of the security lined up with the bars, once per change of either.
    void MakeBacktest(std::shared_ptr<const ChartBacktest> backtest);
    // The drawings of the security placed among the bars, once per change of either; the
    // formulas' line() reads them.
    void MakeDrawings(std::shared_ptr<const SecurityDrawings> drawings);
    // The compared securities read at the period and placed at the bars, once per change of
    // either.
    void MakeComparison(std::shared_ptr<const ChartComparisonSet> set);

    SecurityHistory m_file;
    std::optional<FileStamp> m_stamp;  // of the data file as read
    bool m_loaded = false;
    PriceSeries m_described;  // no rows: the file's description block, for its fields and period
    BarPeriod m_period = BarPeriod::kAsStored;
    std::vector<PriceBar> m_bars;
    std::vector<std::int32_t> m_seconds;  // of bars that are records; empty for others
    std::vector<float> m_ma1, m_ma2;
    int m_ma1Length = -1, m_ma2Length = -1;
    StudyInput m_studyInput;
    std::vector<ComputedStudy> m_studies;
    std::optional<ChartStudies> m_studiesFor;  // the set m_studies were made for
    const char* m_storedInterval = "";         // "1-minute": the interval of intraday records
    // The engine's backtest of the security on show, and the one m_aligned was made for.
    std::shared_ptr<const ChartBacktest> m_backtest, m_backtestFor;
    AlignedBacktest m_aligned;
    // The engine's drawings of the security on show, and the ones m_placed was made for.
    std::shared_ptr<const SecurityDrawings> m_drawings, m_drawingsFor;
    std::vector<PlacedDrawing> m_placed;
    unsigned m_version = 0;
    SetLineSource m_lineSource;
    std::shared_ptr<const ChartComparisonSet> m_comparisonSet;
    std::optional<ChartComparisonSet> m_comparisonFor;  // what m_comparison was made for
    Comparison m_comparison;
    std::vector<std::string> m_comparisonProblems;
    std::vector<std::vector<float>> m_comparedLines;  // per compared security, a value per bar
};
