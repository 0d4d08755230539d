// The price pane's scale and the panes of the studies under it.

#include <algorithm>
#include <cmath>

#include "chart/chart_scene.h"
#include "chart/pane_layout.h"

void ChartScene::LayOutPanes() {
    const ShownBars* bars = m_picture.bars;
    const bool drawn = bars != nullptr && m_hasBars && m_range.hasBars;
    const bool logarithmic = m_scale == PriceScale::kLogarithmic && drawn;
    // The studies' lines over the price (Bollinger's bands reach beyond the bars) widen its scale;
    // the moving averages of the options never have. A logarithmic scale has no place for a value
    // at or below zero.
    float low = m_range.minLow, high = m_range.minLow + m_range.range;
    if (drawn) {
        for (const OverlayLine& line : bars->overlays) {
            if (!line.studyLine) {
                continue;
            }
            const int end = std::min(m_layout.last, static_cast<int>(line.values.size()) - 1);
            // Bars before a line's first value hold none (a compared line fills only those near
            // the view).
            for (int bar = std::max({m_layout.first - 1, line.firstValue, 0}); bar <= end; ++bar) {
                const float value = line.values[static_cast<std::size_t>(bar)];
                if (std::isfinite(value) && (value < low || value > high) &&
                    (!logarithmic || value > 0.0f)) {
                    low = std::min(low, value);
                    high = std::max(high, value);
                    m_widened = true;
                }
            }
        }
    }
    const int count = bars != nullptr && m_hasBars ? static_cast<int>(bars->panes.size()) : 0;
    ChartPane& price = m_panes.front();
    const PaneBands bands = StudyPaneBands(m_layout.chartHeight, price.height, count);
    const int base = price.bottom;
    price.bottom = base + bands.band * bands.count;
    price.height -= bands.band * bands.count;
    m_scaleLow = m_widened ? low : m_range.minLow;
    m_scaleHigh = m_widened ? high : m_range.maxHigh;
    // The price keeps its scale whatever panes are shown; the linear map keeps the arithmetic it
    // has always had for each case, so that its charts stay as they were.
    if (logarithmic) {
        price.map =
            ScaleMap::Logarithmic(static_cast<float>(m_scaleLow), static_cast<float>(m_scaleHigh),
                                  price.height, price.bottom);
    } else if (m_widened || bands.count > 0) {
        price.map = ScaleMap(low, high - low, price.height, price.bottom);
    } else {
        price.map = ScaleMap(m_range.minLow, m_range.range, price.height, price.bottom);
    }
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
        const auto [paneLow, paneHigh] = StudyPaneRange(
            bars->panes[static_cast<std::size_t>(index)], m_layout.first - 1, m_layout.last);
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
