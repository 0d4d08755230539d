#pragma once

#include <QSize>
#include <string>

#include "chart/chart_history.h"
#include "chart/chart_viewport.h"

class CBars;

// The view's way through the history of the security on show: the period, scrolling back in time
// and zooming. It keeps the viewport with the security it belongs to; another security starts at
// its newest bars with the same period and zoom. Sizes are the chart's layout size.
class ChartNavigator {
public:
    explicit ChartNavigator(CBars& bars) : m_bars(bars) {}

    // What the chart shows: the engine's own chart while the user has taken it nowhere (or when
    // the whole file cannot be read), else the history's bars.
    ChartWindow Window(QSize layout);

    const ChartViewport& Viewport() const { return m_viewport; }
    BarPeriod Period() const { return m_viewport.period; }
    // A new period keeps the date of the newest bar shown.
    void SetPeriod(BarPeriod period, QSize layout);

    // Positive `bars` go back in time.
    void ScrollBy(int bars, QSize layout);
    // A page is the bars the chart shows, less one so that one bar stays in view.
    void ScrollPages(int pages, QSize layout);
    void ScrollToOldest(QSize layout);
    void ScrollToNewest();
    // Moves so that the newest bar shown is `back` bars before the newest (a drag).
    void ScrollTo(int back, QSize layout);
    void ZoomBy(int steps, QSize layout);
    // The stored spacing and the newest bars.
    void ResetZoom();

    // The bars a chart of `layout` shows at the current spacing.
    int VisibleBars(QSize layout) const;

private:
    // The viewport of the security on show (a new security: its newest bars).
    void FollowSecurity();
    // The history at the viewport's period; false when the file cannot be read.
    bool HistoryReady();

    CBars& m_bars;
    ChartViewport m_viewport;
    ChartHistory m_history;
    std::string m_security;  // the MASTER path and symbol the viewport is on
};
