#include "chart/chart_navigator.h"

#include <algorithm>
#include <cmath>

#include "chart/bars.h"
#include "chart/chart_backtest.h"
#include "chart/chart_layout.h"

ChartNavigator::ChartNavigator(CBars& bars) : m_bars(bars) {
    m_listener = m_bars.AddSecurityListener([this](SecurityChange change) {
        if (change == SecurityChange::kAnother) {
            m_behind = 0;
            m_pinnedEnd.reset();
            m_newestInView.reset();
            Moved();
        } else {
            m_reloaded = true;
        }
    });
}

ChartNavigator::~ChartNavigator() {
    m_bars.RemoveSecurityListener(m_listener);
}

int ChartNavigator::Spacing() const {
    if (m_fittedSpacing > 0.0) {
        return std::max(kMinSpacing, static_cast<int>(m_fittedSpacing));
    }
    return m_zoomSpacing != 0 ? m_zoomSpacing : m_bars.GetBarSpace();
}

double ChartNavigator::ExactSpacing() const {
    return m_fittedSpacing > 0.0 ? m_fittedSpacing : Spacing();
}

bool ChartNavigator::Untouched() const {
    return m_period == BarPeriod::kAsStored && m_zoomSpacing == 0 && m_fittedSpacing == 0.0 &&
           m_behind == 0 && !m_pinnedEnd;
}

int ChartNavigator::VisibleBars(Size layout) const {
    return VisibleBarCount(layout.cx, ExactSpacing());
}

bool ChartNavigator::HistoryReady(std::string* problem) {
    const unsigned before = m_history.Version();
    const bool ready = m_history.Update(m_bars, m_period, problem);
    if (m_history.Version() != before) {
        // The bars on show point into the history: a file read again under them (changed on
        // disk before the engine heard of it, or gone) leaves them pointing at nothing.
        m_shownFor.reset();
    }
    return ready;
}

const ChartHistory* ChartNavigator::History(std::string* problem) {
    return HistoryReady(problem) ? &m_history : nullptr;
}

void ChartNavigator::Clamp(Size layout) {
    if (m_pinnedEnd) {
        return;
    }
    const int visible = std::max(VisibleBars(layout), 1);
    m_behind = std::clamp(m_behind, 0, std::max(0, m_history.BarCount() - visible));
}

const ShownBars* ChartNavigator::Shown(Size layout) {
    // Studies, a backtest's panes, drawings and compared securities are made over the whole
    // history: a chart with them is drawn from it.
    if ((Untouched() && m_bars.Studies().empty() && m_bars.BacktestOnShow() == nullptr &&
         m_bars.DrawingsOnShow() == nullptr && m_bars.ComparisonOnShow() == nullptr) ||
        !m_bars.IsSeriesLoaded()) {
        return m_bars.Shown();
    }
    const ShownKey key{m_bars.Generation(), m_revision, layout.cx};
    if (m_shownFor != key) {
        m_showsEngine = !HistoryReady();
        if (!m_showsEngine) {
            if (m_reloaded) {
                KeepDatesInView();
            }
            // The file may have shrunk, or the window grown, since the last step.
            Clamp(layout);
            const int end = m_pinnedEnd ? *m_pinnedEnd : m_history.BarCount() - 1 - m_behind;
            m_shown = m_history.Show(end, m_bars.GetViewOptions());
            // The first bar in view, as the chart's layout will find it.
            m_history.ShowComparison(m_shown, m_shown.Count() - VisibleBars(layout));
            m_newestInView.reset();
            if (m_behind > 0 && m_shown.Count() > 0) {
                const PriceBar& newest = m_shown.rows.back();
                m_newestInView = std::pair(newest.date, newest.time);
            }
        }
        m_reloaded = false;
        m_shownFor = ShownKey{m_bars.Generation(), m_revision, layout.cx};
    }
    return m_showsEngine ? m_bars.Shown() : &m_shown;
}

ChartPicture ChartNavigator::Picture(Size layout, bool printing) {
    ChartPicture picture = m_bars.Picture(printing);
    picture.bars = Shown(layout);
    picture.options.barSpace = Spacing();
    picture.fittedSpacing = m_fittedSpacing;
    return picture;
}

void ChartNavigator::SetPeriod(BarPeriod period, Size layout) {
    if (period == m_period) {
        return;
    }
    DayNumber newestInView = 0;
    if (m_behind > 0 && HistoryReady() && m_history.BarCount() > 0) {
        const int end = std::max(0, m_history.BarCount() - 1 - m_behind);
        newestInView = m_history.Bars()[static_cast<std::size_t>(end)].date;
    }
    m_period = period;
    if (newestInView != 0 && HistoryReady()) {
        const int end = std::max(m_history.LastBarOnOrBefore(newestInView), 0);
        m_behind = m_history.BarCount() - 1 - end;
        Clamp(layout);
    }
    Moved();
}

void ChartNavigator::ScrollBy(int bars, Size layout) {
    if (HistoryReady()) {
        m_pinnedEnd.reset();
        m_behind += bars;
        Clamp(layout);
        Moved();
    }
}

void ChartNavigator::ScrollPages(int pages, Size layout) {
    ScrollBy(pages * std::max(1, VisibleBars(layout) - 1), layout);
}

void ChartNavigator::ScrollToOldest(Size layout) {
    if (HistoryReady()) {
        m_pinnedEnd.reset();
        m_behind = m_history.BarCount();
        Clamp(layout);
        Moved();
    }
}

void ChartNavigator::ScrollToNewest() {
    m_behind = 0;
    m_pinnedEnd.reset();
    Moved();
}

void ChartNavigator::ScrollTo(int behind, Size layout) {
    ScrollBy(behind - m_behind, layout);
}

bool ChartNavigator::ScrollToDate(DayNumber date, std::string* problem) {
    if (!HistoryReady(problem)) {
        return false;
    }
    m_pinnedEnd = m_history.LastBarOnOrBefore(date);
    Moved();
    return true;
}

void ChartNavigator::ShowSpan(std::int64_t first, std::int64_t last, Size layout) {
    if (!HistoryReady() || m_history.BarCount() == 0) {
        return;
    }
    const int count = m_history.BarCount();
    const auto bar = [this, count](std::int64_t moment) {
        return std::min(count - 1,
                        FirstRowAtOrAfter(m_history.Bars(), m_history.Seconds(), moment));
    };
    const int from = std::min(bar(first), bar(last));
    const int to = std::max(bar(first), bar(last));
    const int span = to - from + 1;
    // The span and a bar either side, at the widest spacing that shows them.
    int spacing = Spacing();
    while (spacing > kMinSpacing && VisibleBarCount(layout.cx, spacing) < span + 2) {
        --spacing;
    }
    if (spacing != Spacing()) {
        m_zoomSpacing = spacing == m_bars.GetBarSpace() ? 0 : spacing;
    }
    const int visible = std::max(1, VisibleBars(layout));
    const int end = std::min(count - 1, to + std::max(1, (visible - span) / 2));
    m_pinnedEnd.reset();
    m_behind = count - 1 - end;
    Clamp(layout);
    Moved();
}

void ChartNavigator::ZoomBy(int steps, Size layout) {
    const double exact = ExactSpacing();
    if ((exact < 1.0 || (steps < 0 && Spacing() <= kMinSpacing)) && HistoryReady()) {
        // Past one bar a unit each step doubles the bars a unit, or halves them on the way back,
        // as far as the whole history in view.
        const int plot = std::max(1, layout.cx - ChartGeometry::kRightMargin);
        const double most = std::max(1.0, static_cast<double>(m_history.BarCount() + 1) / plot);
        double barsPerUnit = exact < 1.0 ? 1.0 / exact : 1.0;
        for (; steps < 0 && barsPerUnit < most; ++steps) {
            barsPerUnit = std::min(barsPerUnit * 2.0, most);
        }
        for (; steps > 0 && barsPerUnit > 1.0; --steps) {
            barsPerUnit = std::max(1.0, barsPerUnit / 2.0);
        }
        m_fittedSpacing = barsPerUnit > 1.0 ? 1.0 / barsPerUnit : 0.0;
        m_zoomSpacing = kMinSpacing == m_bars.GetBarSpace() ? 0 : kMinSpacing;
        if (m_fittedSpacing > 0.0 || steps <= 0) {
            Clamp(layout);
            Moved();
            return;
        }
        // Back at one bar a unit with steps left: wider from there.
    }
    const int stored = m_bars.GetBarSpace();
    // A wide fit of a short history narrows from where it is.
    const int spacing =
        std::clamp(Spacing() + steps, kMinSpacing, std::max(kMaxSpacing, Spacing()));
    m_zoomSpacing = spacing == stored ? 0 : spacing;
    m_fittedSpacing = 0.0;
    if (!Untouched() && HistoryReady()) {
        Clamp(layout);
    }
    Moved();
}

void ChartNavigator::KeepDatesInView() {
    if (!m_newestInView || m_behind == 0 || m_pinnedEnd) {
        return;
    }
    const auto [date, time] = *m_newestInView;
    const int end = std::max(0, m_history.LastBarAtOrBefore(date, time));
    m_behind = m_history.BarCount() - 1 - end;
}

void ChartNavigator::ZoomAt(int steps, Size layout, double x) {
    // The bar at x now, by its date and time: the chart as opened shows the engine's own rows.
    std::optional<std::pair<DayNumber, PackedTime>> kept;
    if (const ShownBars* shown = Shown(layout); shown != nullptr && shown->Count() > 0) {
        const ChartLayout before =
            ComputeChartLayout(layout.cx, layout.cy, ExactSpacing(), shown->Count(), false);
        if (const int bar = BarIndexAt(before, x); bar >= 0) {
            const PriceBar& row = shown->rows[static_cast<std::size_t>(bar)];
            kept = std::pair(row.date, row.time);
        }
    }
    ZoomBy(steps, layout);
    if (!kept || Untouched() || !HistoryReady()) {
        return;
    }
    const int at = m_history.FirstBarAtOrAfter(kept->first, kept->second);
    if (at >= m_history.BarCount()) {
        return;
    }
    // The bars in view run from end - fit + 2 to end, bar i at x = s + 5 + (i - first) * s.
    const double spacing = ExactSpacing() > 0.0 ? ExactSpacing() : 1.0;
    const int fit = VisibleBarCount(layout.cx, spacing) + 1;
    const int fromFirst =
        static_cast<int>(std::lround((x - spacing - ChartGeometry::kInset) / spacing));
    const int end = at + fit - 2 - fromFirst;
    m_behind = m_history.BarCount() - 1 - end;
    Clamp(layout);
    Moved();
}

void ChartNavigator::FitHistory(Size layout) {
    if (!HistoryReady()) {
        return;
    }
    // Bars shown: P / s - 1, the newest a spacing left of the axis, so the spacing that shows n
    // bars across the plot P is P / (n + 1).
    const int plot = layout.cx - ChartGeometry::kRightMargin;
    const int count = std::max(1, m_history.BarCount());
    double spacing = static_cast<double>(plot) / (count + 1);
    if (spacing < 1.0) {
        // Several bars a unit: the newest one a unit left of the axis, never rounded onto it.
        spacing = static_cast<double>(plot - 1) / count;
    }
    m_fittedSpacing = std::max(spacing, kLeastSpacing);
    m_zoomSpacing = 0;
    m_behind = 0;
    m_pinnedEnd.reset();
    Moved();
}

void ChartNavigator::ResetZoom() {
    m_zoomSpacing = 0;
    m_fittedSpacing = 0.0;
    m_behind = 0;
    m_pinnedEnd.reset();
    Moved();
}
