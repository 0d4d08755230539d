/*
 * Keeps the history of the security on show and rebuilds only what a change needs. Update rereads
 * the file when its directory, key, path or stamp differ, or remakes the period bars when only the
 * period changes. It then brings averages, drawings, studies, backtest and comparison up to date
 * in that order, each step skipping its work when its input is the one it last built from.
 * MakeBars resets those remembered inputs, so everything follows new bars. Show and ShowComparison
 * hand out spans over the stored vectors, which stay valid only until the next rebuild; m_version
 * rises when the file, bars, drawings or compared securities change.
 */
#include "chart/chart_history.h"

#include <algorithm>
#include <utility>

#include "chart/bars.h"
#include "quotes/moving_average.h"
#include "studies/study_table.h"

ChartHistory::ChartHistory() = default;

void ChartHistory::Clear() {
    ++m_version;
    m_file = SecurityHistory();
    m_loaded = false;
    m_bars.clear();
    m_seconds.clear();
    m_ma1.clear();
    m_ma2.clear();
    // -1 makes the next MakeAverages compute again for any other lengths.
    m_ma1Length = m_ma2Length = -1;
    m_studies.clear();
    m_studiesFor.reset();
    m_backtest.reset();
    m_backtestFor.reset();
    m_drawings.reset();
    m_drawingsFor.reset();
    m_placed.clear();
    // With no drawings, line() in a formula reads none.
    m_lineSource.Choose(nullptr, m_period, false);
    m_comparisonSet.reset();
    m_comparisonFor.reset();
    m_comparison = Comparison();
    m_comparisonProblems.clear();
}

// Returns false, with everything cleared, when no series is loaded or the file cannot be read;
// `problem` gets the reader's message.
bool ChartHistory::Update(const CBars& bars, BarPeriod period, std::string* problem) {
    if (!bars.IsSeriesLoaded()) {
        Clear();
        return false;
    }
    const PriceSeries& series = bars.Series();
    // The stamp taken at the last read is compared with the file's stamp now, so a file rewritten
    // under the same path is read again.
    const bool sameFile = m_loaded && m_file.directory == series.directory &&
                          m_file.key == series.key && m_file.dataFile == series.dataFile &&
                          FileStamp::OfPath(m_file.dataFile) == m_stamp;
    if (!sameFile) {
        Clear();
        // The entry the series was read from: the security on show, never another of its symbol.
        const SecurityRow security{series.key, {}, series.location};
        if (ReadSecurityHistory(m_file, series.directory, security, problem) != kQuoteOk) {
            // Cleared again so nothing of the failed read stays in m_file.
            Clear();
            return false;
        }
        m_stamp = FileStamp::OfPath(m_file.dataFile);
        m_loaded = true;
        m_described.description = m_file.description;
        m_period = period;
        MakeBars();
    } else if (period != m_period) {
        m_period = period;
        MakeBars();
    }
    // These run on every Update. Drawings come before studies because MakeDrawings resets
    // m_studiesFor, so MakeStudies then recomputes with the new line source.
    MakeAverages(bars.GetMA1Length(), bars.GetMA2Length());
    MakeDrawings(bars.DrawingsOnShow());
    MakeStudies(bars.Studies());
    MakeBacktest(bars.BacktestOnShow());
    MakeComparison(bars.ComparisonOnShow());
    return true;
}

bool ChartHistory::Intraday() const {
    // Intraday records drawn at a daily or longer period give bars that are not intraday.
    return (m_period == BarPeriod::kAsStored || PeriodMinutes(m_period) > 0) &&
           SeriesPeriod(m_described) == kPeriodIntraday;
}

void ChartHistory::MakeBars() {
    ++m_version;
    const bool intraday = SeriesPeriod(m_described) == kPeriodIntraday;
    m_bars = MakePeriodBars(m_file.records, m_period, intraday,
                            SeriesHasField(m_described, kVolumeField));
    m_storedInterval = intraday ? IntervalName(StoredIntervalMinutes(m_file.records)) : "";
    // m_seconds either matches m_bars one to one or is empty; Show checks the sizes before using
    // it.
    if (PeriodBarsAreRecords(m_period, intraday)) {
        m_seconds = m_file.seconds;
    } else {
        m_seconds.clear();
    }
    m_ma1Length = m_ma2Length = -1;  // the averages follow the bars
    m_studiesFor.reset();            // and so do the studies
    m_backtestFor.reset();           // and the backtest's place among them
    m_drawingsFor.reset();           // and the drawings'
    m_comparisonFor.reset();         // and the compared securities' bars
}

void ChartHistory::MakeDrawings(std::shared_ptr<const SecurityDrawings> drawings) {
    m_drawings = std::move(drawings);
    // The shared pointers are compared, not their contents: a new set object is always placed
    // again, and the same one is left alone.
    if (m_drawings == m_drawingsFor) {
        return;
    }
    if (m_drawings != nullptr) {
        const BarTimeline timeline(m_bars, m_period, Intraday(), m_seconds);
        PlaceDrawings(m_drawings->set, timeline, m_placed);
    } else {
        m_placed.clear();
    }
    // line() of a formula on the chart reads the drawings as they are now.
    m_lineSource.Choose(m_drawings != nullptr ? &m_drawings->set : nullptr, m_period,
                        SeriesPeriod(m_described) == kPeriodIntraday);
    // Studies are recomputed because a formula's line() may read the drawings just chosen.
    m_studiesFor.reset();
    m_drawingsFor = m_drawings;
    ++m_version;
}

void ChartHistory::MakeComparison(std::shared_ptr<const ChartComparisonSet> set) {
    m_comparisonSet = std::move(set);
    if (m_comparisonSet == nullptr) {
        m_comparisonFor.reset();
        // With no set the compared securities go, but the chart side given by an earlier SetChart
        // stays.
        m_comparison.SetCompared({});
        m_comparisonProblems.clear();
        return;
    }
    // Pinning or unpinning the base reads nothing again.
    ChartComparisonSet unpinned = *m_comparisonSet;
    unpinned.pinnedBase = 0;
    // The set's operator== compares directory, pinned base and symbols only, so a changed row
    // under the same symbol is not read again.
    if (m_comparisonFor == unpinned) {
        return;
    }
    m_comparison.SetChart(m_bars, m_seconds, m_period, Intraday());
    std::vector<ComparedSecurity> securities;
    m_comparisonProblems.clear();
    for (const ChartComparedSecurity& compared : m_comparisonSet->securities) {
        ComparedSecurity security;
        std::string problem;
        // A security that fails to read is skipped and its message kept, so compared indices count
        // only the securities read.
        if (ReadComparedSecurity(m_comparisonSet->directory, compared.row, compared.symbol,
                                 m_period, Intraday(), security, problem)) {
            securities.push_back(std::move(security));
        } else {
            m_comparisonProblems.push_back(compared.symbol + ": " + problem);
        }
    }
    m_comparison.SetCompared(std::move(securities));
    m_comparisonFor = std::move(unpinned);
    ++m_version;
}

void ChartHistory::ShowComparison(ShownBars& shown, int firstInView) {
    // Nothing is added when there is no set, none was read, or no bars are shown.
    if (m_comparisonSet == nullptr || m_comparison.ComparedCount() == 0 || shown.Count() == 0) {
        return;
    }
    const int count = shown.Count();
    // firstInView 500 with 300 bars shown gives 299; a negative value gives 0.
    const int first = std::clamp(firstInView, 0, count - 1);
    ShownComparison comparison;
    comparison.comparison = &m_comparison;
    comparison.pinnedDate = m_comparisonSet->pinnedBase;
    // Unpinned, the base is the first bar in view, so the lines' percentages move as the view
    // scrolls.
    comparison.base = comparison.pinnedDate != 0 ? m_comparison.BaseAtDate(comparison.pinnedDate)
                                                 : m_comparison.BaseAtBar(first);
    comparison.chartBase = m_comparison.ChartBaseClose(comparison.base);
    if (comparison.pinnedDate != 0) {
        // -1 when the pinned date lies before the first bar.
        comparison.pinnedBar = LastBarOnOrBefore(comparison.pinnedDate);
    }
    const int compared = m_comparison.ComparedCount();
    // The overlays hold spans into m_comparedLines, so these vectors must outlive the ShownBars;
    // the next call's resize invalidates them.
    m_comparedLines.resize(static_cast<std::size_t>(compared));
    for (int index = 0; index < compared; ++index) {
        std::vector<float>& values = m_comparedLines[static_cast<std::size_t>(index)];
        values.resize(m_bars.size());
        // From the bar before the first in view, which the scale and the first segment reach.
        const int from = std::max(first - 1, 0);
        m_comparison.FillLine(index, comparison.base, comparison.chartBase, from, count, values);
        OverlayLine line;
        line.values = std::span<const float>(values).first(static_cast<std::size_t>(count));
        line.firstValue = from;
        line.firstSegment = from + 1;
        line.studyLine = true;  // gaps where it has no bar, and a scale that takes it in
        line.compared = true;
        line.ownColor = ComparedLineColor(index);
        // The label points into the Comparison's own record of the security, valid until it is set
        // again.
        line.label = m_comparison.Compared(index).symbol.c_str();
        // The index in shown.overlays is recorded because these lines come after the averages and
        // study lines already there.
        comparison.overlays.push_back(static_cast<int>(shown.overlays.size()));
        shown.overlays.push_back(line);
    }
    shown.comparison = std::move(comparison);
}

void ChartHistory::MakeBacktest(std::shared_ptr<const ChartBacktest> backtest) {
    m_backtest = std::move(backtest);
    // Aligned once per backtest object; MakeBars resets m_backtestFor so new bars align it again.
    if (m_backtest != nullptr && m_backtest != m_backtestFor) {
        AlignBacktest(*m_backtest, m_bars, m_seconds, m_aligned);
        m_backtestFor = m_backtest;
    }
}

void ChartHistory::MakeAverages(int ma1Length, int ma2Length) {
    // The size check also catches bars rebuilt under unchanged lengths.
    if (ma1Length == m_ma1Length && ma2Length == m_ma2Length && m_ma1.size() == m_bars.size()) {
        return;
    }
    std::vector<float> closes(m_bars.size());
    std::transform(m_bars.begin(), m_bars.end(), closes.begin(),
                   [](const PriceBar& bar) { return bar.close; });
    m_ma1.resize(m_bars.size());
    m_ma2.resize(m_bars.size());
    MovingAverage(closes, m_ma1, ma1Length);
    MovingAverage(closes, m_ma2, ma2Length);
    m_ma1Length = ma1Length;
    m_ma2Length = ma2Length;
}

FieldPresence ChartHistory::Fields() const {
    FieldPresence fields{};
    for (int role = 0; role < kFieldRoleCount; ++role) {
        fields[static_cast<std::size_t>(role)] =
            SeriesHasField(m_described, static_cast<FieldRole>(role));
    }
    return fields;
}

const ChartStudies& ChartHistory::StudySet() const {
    // Before any study set is computed, an empty set is returned.
    static const ChartStudies kNone;
    return m_studiesFor ? *m_studiesFor : kNone;
}

void ChartHistory::MakeStudies(const ChartStudies& studies) {
    // MakeBars and MakeDrawings reset m_studiesFor, which forces this computation even for the
    // same studies.
    if (m_studiesFor == studies) {
        return;
    }
    m_studyInput.lineSource = &m_lineSource;
    ComputeChartStudies(studies, m_bars, Fields(), m_studyInput, m_studies);
    m_studiesFor = studies;
}

int ChartHistory::LastBarOnOrBefore(DayNumber date) const {
    // Needs the bars sorted by date. With dates 10, 11, 13 and date 12, upper_bound lands on index
    // 2 and the result is 1; a date before every bar gives -1.
    const auto after =
        std::upper_bound(m_bars.begin(), m_bars.end(), date,
                         [](DayNumber d, const PriceBar& bar) { return d < bar.date; });
    return static_cast<int>(after - m_bars.begin()) - 1;
}

namespace {

std::pair<DayNumber, PackedTime> WhenOf(const PriceBar& bar) {
    return {bar.date, bar.time};
}

}  // namespace

// The pairs compare by date first, then time, so the search orders bars by their full moment.
int ChartHistory::LastBarAtOrBefore(DayNumber date, PackedTime time) const {
    const auto after =
        std::upper_bound(m_bars.begin(), m_bars.end(), std::pair(date, time),
                         [](const auto& when, const PriceBar& bar) { return when < WhenOf(bar); });
    return static_cast<int>(after - m_bars.begin()) - 1;
}

// Returns BarCount() when every bar is earlier.
int ChartHistory::FirstBarAtOrAfter(DayNumber date, PackedTime time) const {
    const auto at =
        std::lower_bound(m_bars.begin(), m_bars.end(), std::pair(date, time),
                         [](const PriceBar& bar, const auto& when) { return WhenOf(bar) < when; });
    return static_cast<int>(at - m_bars.begin());
}

ShownBars ChartHistory::Show(int end, const ViewOptions& options) const {
    // `end` is the last bar index shown: -1 gives no bars, and anything past the end gives all of
    // them.
    const int count = std::clamp(end + 1, 0, BarCount());
    ShownBars shown;
    shown.rows = std::span<const PriceBar>(m_bars.data(), static_cast<std::size_t>(count));
    if (m_seconds.size() == m_bars.size()) {
        shown.seconds = std::span(m_seconds).first(static_cast<std::size_t>(count));
    }
    DescribeFrom(m_described, shown);
    shown.intraday = Intraday();
    shown.period = m_period;
    // The tick periods are days for intraday bars, years for monthly and longer bars, and months
    // otherwise.
    shown.ticks = shown.intraday                    ? PeriodTicks::kDays
                  : m_period >= BarPeriod::kMonthly ? PeriodTicks::kYears
                                                    : PeriodTicks::kMonths;
    // A minute period of records that are not intraday draws the records themselves.
    const bool minutesOfDays = PeriodMinutes(m_period) > 0 && !shown.intraday;
    shown.periodName = minutesOfDays ? "" : PeriodName(m_period);
    // The drawing's title falls back on this interval when periodName is empty.
    if (shown.intraday && m_period == BarPeriod::kAsStored) {
        shown.storedInterval = m_storedInterval;
    }
    const auto column = [count](const std::vector<float>& average) {
        return std::span<const float>(average.data(), static_cast<std::size_t>(count));
    };
    // The averages come first among the overlays, then over-price studies and the backtest;
    // ShowComparison appends the compared lines afterwards.
    if (options.showMA1) {
        shown.overlays.push_back(
            AverageOverlay(column(m_ma1), m_ma1Length, ChartColorIndex::MovingAverage1, "MA1"));
    }
    if (options.showMA2) {
        shown.overlays.push_back(
            AverageOverlay(column(m_ma2), m_ma2Length, ChartColorIndex::MovingAverage2, "MA2"));
    }
    ShowStudies(shown, count);
    if (m_backtest != nullptr) {
        ShowBacktest(*m_backtest, m_aligned, count, shown);
    }
    if (m_drawings != nullptr) {
        shown.drawings = m_placed;
        shown.selectedDrawing = m_drawings->selected;
    }
    return shown;
}

void ChartHistory::ShowStudies(ShownBars& shown, int count) const {
    const auto size = static_cast<std::size_t>(count);
    for (const ComputedStudy& study : m_studies) {
        const StudyRow& row = StudyRowOf(study.study.choice.kind);
        const auto color = [&study](std::size_t line) { return study.study.colors[line]; };
        // Studies placed over the price become overlays; all others get a pane of their own.
        if (row.placement.overPrice) {
            // Bollinger's three lines are read out together under the study's title.
            for (std::size_t line = 0; line < study.overlayValues.size(); ++line) {
                OverlayLine overlay;
                overlay.values = std::span<const float>(study.overlayValues[line]).first(size);
                overlay.firstValue = study.lines[line].firstValue;
                // The first segment joins firstValue to the bar after it.
                overlay.firstSegment = overlay.firstValue + 1;
                overlay.label = line == 0 ? study.title.c_str() : "";
                overlay.readout = row.outputs[line].readout.c_str();
                overlay.palette = color(line);
                overlay.studyLine = true;
                shown.overlays.push_back(overlay);
            }
            continue;
        }
        StudyPane pane;
        pane.title = study.title.c_str();
        for (std::size_t line = 0; line < study.lines.size(); ++line) {
            PaneLine paneLine;
            // first(size) assumes each study line holds at least `count` values.
            paneLine.values = std::span<const double>(study.lines[line].values).first(size);
            paneLine.palette = color(line);
            paneLine.histogram = row.outputs[line].style == StudyLineStyle::kHistogram;
            paneLine.readout = row.outputs[line].readout.c_str();
            pane.lines.push_back(paneLine);
        }
        pane.guides = row.placement.levels;
        pane.fixedScale = row.placement.fixedScale;
        pane.scaleLow = row.placement.low;
        pane.scaleHigh = row.placement.high;
        shown.panes.push_back(std::move(pane));
    }
}
