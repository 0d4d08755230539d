#pragma once

#include "quotes/period_bars.h"

// Where the user has taken the chart of the security on show: the period it is drawn at, a bar
// spacing of the session and how far back in time it looks. Untouched, the chart is the engine's
// own; any change draws it from the whole history.
class ChartViewport {
public:
    static constexpr int kMinSpacing = 1;
    static constexpr int kMaxSpacing = 20;

    BarPeriod period = BarPeriod::kAsStored;
    int zoomSpacing = 0;  // 0: the stored spacing
    int back = 0;         // bars between the newest bar and the newest one shown

    bool Deviates() const {
        return period != BarPeriod::kAsStored || zoomSpacing != 0 || back != 0;
    }
    int Spacing(int storedSpacing) const { return zoomSpacing != 0 ? zoomSpacing : storedSpacing; }
    // The newest bar shown of `barCount`.
    int End(int barCount) const;

    // The bars a chart of `plotWidth` logical units (the layout width less the label margin)
    // shows at `spacing`: one fewer than fit between the bars' start and the price axis.
    static int VisibleBars(int plotWidth, int spacing);

    // Keeps the view within the history: the newest bar at most, and the oldest bar at the left
    // edge at least (a history shorter than the chart does not scroll).
    void Clamp(int barCount, int visible);
    // Positive `bars` go back in time.
    void ScrollBy(int bars, int barCount, int visible);
    void ScrollToOldest(int barCount, int visible);
    void ScrollToNewest() { back = 0; }
    // Wider (positive steps) or narrower, within 1 to 20 units, from the stored spacing when the
    // session has none; the newest bar shown stays.
    void ZoomBy(int steps, int storedSpacing);
    // The stored spacing and the newest bar again; the period stays.
    void Reset() {
        zoomSpacing = 0;
        back = 0;
    }
};
