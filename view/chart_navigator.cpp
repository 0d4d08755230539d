/*
 * Keeps the viewport in step with the security on show and with the history read at the viewport's
 * period, and turns the view's scroll, zoom and period requests into viewport changes clamped to
 * the bars that exist. Most entry points call FollowSecurity first, so a change of security sends
 * the viewport to its newest bars before anything reads it. HistoryReady then brings m_history up
 * to the current period. Window returns an empty ChartWindow while the viewport does not deviate,
 * so the engine's own chart is drawn; otherwise it returns the history's bars.
 */
#include "view/chart_navigator.h"

#include <algorithm>

#include "chart/bars.h"
#include "chart/chart_layout.h"

void ChartNavigator::FollowSecurity() {
    const char* path = m_bars.GetMasterPath();
    const char* symbol = m_bars.GetSymbol(m_bars.GetCurrentIndex());
    // The path and symbol are joined with a newline, so a null path or symbol counts as empty, and
    // a change in either one counts as another security.
    std::string security =
        std::string(path != nullptr ? path : "") + '\n' + (symbol != nullptr ? symbol : "");
    if (security != m_security) {
        m_security = std::move(security);
        m_viewport.ScrollToNewest();
    }
}

bool ChartNavigator::HistoryReady() {
    FollowSecurity();
    // FollowSecurity runs first, so for a new security the viewport is reset before the history is
    // read.
    return m_history.Update(m_bars, m_viewport.period);
}

int ChartNavigator::VisibleBars(QSize layout) const {
    return ChartViewport::VisibleBars(layout.width() - ChartGeometry::kRightMargin,
                                      m_viewport.Spacing(m_bars.GetBarSpace()));
}

ChartWindow ChartNavigator::Window(QSize layout) {
    FollowSecurity();
    if (!m_viewport.Deviates() || !HistoryReady()) {
        return {};
    }
    // The file may have shrunk, or the window grown, since the last step.
    m_viewport.Clamp(m_history.BarCount(), VisibleBars(layout));
    return {&m_history, m_viewport.End(m_history.BarCount()), m_viewport.zoomSpacing};
}

void ChartNavigator::SetPeriod(BarPeriod period, QSize layout) {
    if (period == m_viewport.period) {
        return;
    }
    DayNumber newestShown = 0;
    // Only a viewport scrolled back needs its date kept; at the newest bars (back 0) the new
    // period starts at its newest bar too.
    if (m_viewport.back > 0 && HistoryReady() && m_history.BarCount() > 0) {
        newestShown =
            m_history.Bars()[static_cast<std::size_t>(m_viewport.End(m_history.BarCount()))].date;
    }
    m_viewport.period = period;
    if (newestShown != 0 && HistoryReady()) {
        // A negative result is raised to the oldest bar, 0. For example, with 500 bars and end
        // 120, back becomes 500 - 1 - 120 = 379.
        const int end = std::max(m_history.LastBarOnOrBefore(newestShown), 0);
        m_viewport.back = m_history.BarCount() - 1 - end;
        m_viewport.Clamp(m_history.BarCount(), VisibleBars(layout));
    }
}

void ChartNavigator::ScrollBy(int bars, QSize layout) {
    if (HistoryReady()) {
        m_viewport.ScrollBy(bars, m_history.BarCount(), VisibleBars(layout));
    }
}

void ChartNavigator::ScrollPages(int pages, QSize layout) {
    // A page is one bar fewer than the chart shows, and never less than one: with 60 visible bars,
    // pages = 2 scrolls 118 bars back.
    ScrollBy(pages * std::max(1, VisibleBars(layout) - 1), layout);
}

void ChartNavigator::ScrollToOldest(QSize layout) {
    if (HistoryReady()) {
        m_viewport.ScrollToOldest(m_history.BarCount(), VisibleBars(layout));
    }
}

void ChartNavigator::ScrollToNewest() {
    m_viewport.ScrollToNewest();
}

void ChartNavigator::ScrollTo(int back, QSize layout) {
    ScrollBy(back - m_viewport.back, layout);
}

void ChartNavigator::ZoomBy(int steps, QSize layout) {
    FollowSecurity();
    m_viewport.ZoomBy(steps, m_bars.GetBarSpace());
    if (m_viewport.Deviates() && HistoryReady()) {
        m_viewport.Clamp(m_history.BarCount(), VisibleBars(layout));
    }
}

void ChartNavigator::ResetZoom() {
    m_viewport.Reset();
}
