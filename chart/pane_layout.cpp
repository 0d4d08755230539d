/*
 * Computes the geometry and texts of the study panes. StudyPaneBands splits height between the
 * price and equal pane bands. StudyPaneRange finds a pane's scale over the bars in view, and
 * PaneValueLabel shortens a value for the pane's margin.
 */
#include "chart/pane_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

std::string Formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

PaneBands StudyPaneBands(int chartHeight, int priceHeight, int panes) {
    PaneBands bands;
    if (panes <= 0) {
        return bands;
    }
    // A fifth of the chart each, while the price keeps at least half of it.
    const int room = std::max(0, priceHeight - (chartHeight + 1) / 2);
    bands.band = std::min(chartHeight / 5, room / panes);
    // Too low a band drops every pane: the count stays 0, so the panes are all drawn or none.
    if (bands.band < kMinPaneBand) {
        bands.band = 0;
        return bands;
    }
    bands.count = panes;
    return bands;
}

std::pair<double, double> StudyPaneRange(const StudyPane& pane, int first, int last) {
    if (pane.fixedScale) {
        return {pane.scaleLow, pane.scaleHigh};
    }
    // The infinities start the scan, so low > high afterwards means no finite value was seen.
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const PaneLine& line : pane.lines) {
        const int end = std::min(last, static_cast<int>(line.values.size()) - 1);
        for (int bar = std::max(first, 0); bar <= end; ++bar) {
            const double value = line.values[static_cast<std::size_t>(bar)];
            if (std::isfinite(value)) {
                low = std::min(low, value);
                high = std::max(high, value);
            }
            // A histogram is drawn from zero, so zero is kept inside the range.
            if (line.histogram && std::isfinite(value)) {
                low = std::min(low, 0.0);
                high = std::max(high, 0.0);
            }
        }
    }
    if (low > high) {
        return {0.0, 0.0};  // nothing to draw
    }
    for (double guide : pane.guides) {
        low = std::min(low, guide);
        high = std::max(high, guide);
    }
    // A flat range is padded by 5 % of its value. For example 50 gives 47.5 to 52.5, and a flat
    // zero gives −1 to 1.
    if (high - low <= std::abs(high) * 1e-9) {
        const double pad = high != 0.0 ? std::abs(high) * 0.05 : 1.0;
        low -= pad;
        high += pad;
    }
    return {low, high};
}

std::string PaneValueLabel(double value) {
    const double size = std::fabs(value);
    if (!std::isfinite(value)) {
        return "";
    }
    if (size >= 1e9) {
        return Formatted("%.2fG", value / 1e9);
    }
    if (size >= 1e6) {
        return Formatted("%.2fM", value / 1e6);
    }
    if (size >= 1e4) {
        return Formatted("%.1fK", value / 1e3);
    }
    // Whole numbers below 10,000 print without decimals, such as "70". Otherwise 12500 becomes
    // "12.5K".
    if (size >= 100.0 || value == std::round(value)) {
        return Formatted("%.0f", value);
    }
    if (size >= 1.0) {
        return Formatted("%.2f", value);
    }
    return Formatted("%.4f", value);
}
