/*
 * Scroll and zoom arithmetic in whole bars: `back` counts from the newest bar, End turns it into a
 * bar index, and each scroll ends in Clamp so that the view stays within the history.
 */
#include "chart/chart_viewport.h"

#include <algorithm>

int ChartViewport::End(int barCount) const {
    return std::max(0, barCount - 1 - back);
}

int ChartViewport::VisibleBars(int plotWidth, int spacing) {
    const int fit = plotWidth / std::max(1, spacing);
    return std::max(0, fit - 1);
}

void ChartViewport::Clamp(int barCount, int visible) {
    back = std::clamp(back, 0, std::max(0, barCount - std::max(visible, 1)));
}

void ChartViewport::ScrollBy(int bars, int barCount, int visible) {
    back += bars;
    Clamp(barCount, visible);
}

void ChartViewport::ScrollToOldest(int barCount, int visible) {
    back = barCount;
    Clamp(barCount, visible);
}

void ChartViewport::ZoomBy(int steps, int storedSpacing) {
    const int spacing = std::clamp(Spacing(storedSpacing) + steps, kMinSpacing, kMaxSpacing);
    // Reaching the stored spacing clears the override, so Deviates can turn false again.
    zoomSpacing = spacing == storedSpacing ? 0 : spacing;
}
