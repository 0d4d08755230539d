#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "chart/chart_history.h"
#include "chart/chart_picture.h"
#include "platform/gdi_types.h"
#include "quotes/period_bars.h"

class CBars;

// The one owner of what the chart of the security on show shows: the period it is drawn at, a bar
// spacing of the session (the zoom) and how far back in time it looks. Untouched, the chart is
// the engine's own; any change draws it from the whole history. Another security starts at its
// newest bars with the same period and zoom. The window, the slide show, printing, export and the
// command line all draw what it hands out. Sizes are the chart's layout size.
class ChartNavigator {
public:
    static constexpr int kMinSpacing = 1;
    static constexpr int kMaxSpacing = 20;

    // Listens to the engine, which must outlive it.
    explicit ChartNavigator(CBars& bars);
    ~ChartNavigator();
    ChartNavigator(const ChartNavigator&) = delete;
    ChartNavigator& operator=(const ChartNavigator&) = delete;

    // The bars a chart laid out on `layout` shows: the engine's own while the user has taken the
    // chart nowhere and chosen no study (or when the whole file cannot be read), else the
    // history's bars through the newest one in view, with its studies. Made again only when the
    // engine, the position or the layout's width has changed; null while no security is loaded.
    const ShownBars* Shown(Size layout);
    // The engine's picture of what Shown shows, at the spacing in use.
    ChartPicture Picture(Size layout, bool printing);

    BarPeriod Period() const { return m_period; }
    // The session's bar spacing; 0 while it is the stored one.
    int ZoomSpacing() const { return m_zoomSpacing; }
    // The spacing the bars are drawn at, in whole units.
    int Spacing() const;
    // The same to the fraction of a unit Fit History may give it.
    double ExactSpacing() const;
    // Bars between the newest bar and the newest one in view.
    int BarsBehindNewest() const { return m_behind; }
    // Whether the chart is the engine's own.
    bool Untouched() const;

    // A new period keeps the date of the newest bar in view.
    void SetPeriod(BarPeriod period, Size layout);
    // Positive `bars` go back in time; the view stays within the history: the newest bar at most,
    // and the oldest bar at the left edge at least (a history shorter than the chart does not
    // scroll).
    void ScrollBy(int bars, Size layout);
    // A page is the bars the chart shows, less one so that one bar stays in view.
    void ScrollPages(int pages, Size layout);
    void ScrollToOldest(Size layout);
    void ScrollToNewest();
    // Moves so that the newest bar in view is `behind` bars before the newest (a drag).
    void ScrollTo(int behind, Size layout);
    // Makes the newest bar in view the last one on or before `date` (none when every bar is
    // later), however few bars that leaves: the command line's --end. False when the file cannot
    // be read (`problem` says why).
    bool ScrollToDate(DayNumber date, std::string* problem = nullptr);
    // Scrolls so that the bars from moment `first` to moment `last` (ChartMoment: a trade's entry
    // and exit) are in view, in the middle where the history allows, narrowing the bars as far as
    // it takes for them to fit (to 1 unit; beyond that the last of them are in view).
    void ShowSpan(std::int64_t first, std::int64_t last, Size layout);
    // Wider (positive steps) or narrower, within 1 to 20 units (or the wider spacing of a fit),
    // from the stored spacing when the session has none; the newest bar in view stays. Narrower
    // than a unit a bar, each step doubles the bars a unit (the chart draws columns of them) until
    // the whole history is in view.
    void ZoomBy(int steps, Size layout);
    // The same around logical x `x` (the mouse): the bar there stays there, as far as the
    // history reaches.
    void ZoomAt(int steps, Size layout, double x);
    // The stored spacing and the newest bars again; the period stays.
    void ResetZoom();
    // The spacing that shows the whole history at the period in a chart of `layout`, filling its
    // width exactly (a fraction of a unit where needed, many bars a unit for a long history),
    // drawn from the history even where that spacing is the stored one. It stays for the
    // session, like a zoom, until the next zoom or ResetZoom.
    void FitHistory(Size layout);

    // The bars a chart of `layout` shows at the spacing in use.
    int VisibleBars(Size layout) const;

    // The whole history at the period; null when there is no security or its file cannot be read
    // (`problem` says why).
    const ChartHistory* History(std::string* problem = nullptr);

private:
    // The history at the period; false when the file cannot be read.
    bool HistoryReady(std::string* problem = nullptr);
    // Keeps the position within the history.
    void Clamp(Size layout);
    // After a reload of the security on show, the newest bar in view is again the one of the
    // same date and time: new bars move only a chart that shows the newest.
    void KeepDatesInView();
    void Moved() { ++m_revision; }

    CBars& m_bars;
    int m_listener = 0;
    BarPeriod m_period = BarPeriod::kAsStored;
    int m_zoomSpacing = 0;
    // Fit History's spacing, or a zoom's of several bars a unit; 0 while a whole one is in use.
    double m_fittedSpacing = 0.0;
    int m_behind = 0;
    std::optional<int> m_pinnedEnd;  // ScrollToDate's bar: kept, never clamped
    // The date and time of the newest bar in view when the chart was last made, and whether the
    // security has been read again since.
    std::optional<std::pair<DayNumber, PackedTime>> m_newestInView;
    bool m_reloaded = false;
    ChartHistory m_history;

    // What Shown last made, and for what.
    unsigned m_revision = 0;
    struct ShownKey {
        unsigned generation = 0;
        unsigned revision = 0;
        int width = -1;
        friend bool operator==(const ShownKey&, const ShownKey&) = default;
    };
    std::optional<ShownKey> m_shownFor;
    bool m_showsEngine = true;
    ShownBars m_shown;
};
