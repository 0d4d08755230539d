// The panes of the studies under the price.

#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/chart_scene.h"
#include "chart/pane_drawing.h"

namespace {

// The lowest and highest value of the pane's lines over the bars in view, its guides included
// (MACD's zero); an oscillator's fixed scale. A flat or empty range is widened so that the lines
// lie in the middle.
std::pair<double, double> PaneRange(const StudyPane& pane, int first, int last) {
    if (pane.fixedScale) {
        return {pane.scaleLow, pane.scaleHigh};
    }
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
    if (high - low <= std::abs(high) * 1e-9) {
        const double pad = high != 0.0 ? std::abs(high) * 0.05 : 1.0;
        low -= pad;
        high += pad;
    }
    return {low, high};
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
    if (bands.band < kMinPaneBand) {
        bands.band = 0;
        return bands;
    }
    bands.count = panes;
    return bands;
}

void ChartScene::AddStudyPanes() {
    const ShownBars* bars = m_picture.bars;
    if (bars == nullptr || !m_hasBars) {
        return;
    }
    // The studies' lines over the price (Bollinger's bands reach beyond the bars) widen its scale;
    // the moving averages of the options never have.
    float low = m_range.minLow, high = m_range.minLow + m_range.range;
    bool widened = false;
    for (const OverlayLine& line : bars->overlays) {
        if (!line.studyLine || !m_range.hasBars) {
            continue;
        }
        const int end = std::min(m_layout.last, static_cast<int>(line.values.size()) - 1);
        for (int bar = std::max(m_layout.first - 1, 0); bar <= end; ++bar) {
            const float value = line.values[static_cast<std::size_t>(bar)];
            if (std::isfinite(value) && (value < low || value > high)) {
                low = std::min(low, value);
                high = std::max(high, value);
                widened = true;
            }
        }
    }
    const int count = static_cast<int>(bars->panes.size());
    const PaneBands bands = StudyPaneBands(m_layout.chartHeight, m_panes.front().height, count);
    if (bands.count == 0 && !widened) {
        return;
    }
    ChartPane& price = m_panes.front();
    const int base = price.bottom;
    price.bottom = base + bands.band * bands.count;
    price.height -= bands.band * bands.count;
    price.map = ScaleMap(low, high - low, price.height, price.bottom);
    if (bands.count == 0) {
        return;
    }
    std::vector<ChartPane> studies;
    for (int index = 0; index < count; ++index) {
        const int bandBottom = base + (count - 1 - index) * bands.band;
        ChartPane pane;
        pane.kind = ChartPane::Kind::kStudy;
        pane.study = index;
        pane.bottom = bandBottom + kPaneGapBelow;
        pane.height = bands.band - kPaneGapBelow - kPaneGapAbove;
        const auto [paneLow, paneHigh] = PaneRange(bars->panes[static_cast<std::size_t>(index)],
                                                   m_layout.first - 1, m_layout.last);
        pane.map = ScaleMap(static_cast<float>(paneLow), static_cast<float>(paneHigh - paneLow),
                            pane.height, pane.bottom);
        studies.push_back(pane);
    }
    m_panes.insert(m_panes.begin() + 1, studies.begin(), studies.end());
}

const ChartPane* ChartScene::StudyPaneAt(int index) const {
    for (const ChartPane& pane : m_panes) {
        if (pane.kind == ChartPane::Kind::kStudy && pane.study == index) {
            return &pane;
        }
    }
    return nullptr;
}
