// The labels right of the axes: placed once per scene, for the drawing and the margin font alike.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chart/chart_scene.h"
#include "chart/pane_layout.h"
#include "chart/price_labels.h"
#include "platform/gdi_types.h"

namespace {

using namespace ChartGeometry;

constexpr int kMinLabelGap = 2 * kScaleTextHeight;

}  // namespace

bool ChartScene::UsesScaleLabels() const {
    return m_scale != PriceScale::kLinear || m_picture.looks.axisLabels;
}

void ChartScene::PlaceLabels() {
    if (!m_hasBars) {
        return;
    }
    const bool hide = m_picture.options.hideBadData != 0;
    for (int bar = m_layout.last; bar >= m_layout.first && m_newestDrawn < 0; --bar) {
        if (!hide || !IsBadBar(m_columns.High(bar), m_columns.Low(bar), m_columns.Close(bar))) {
            m_newestDrawn = bar;
        }
    }
    PlacePriceLabels();
    PlacePaneLabels();
    if (m_picture.looks.grid && m_range.hasBars) {
        m_gridPrices = RoundValues({});
    }
}

std::vector<double> ChartScene::RoundValues(const std::vector<int>& taken) const {
    const ScaleMap& map = Price().map;
    if (m_scale == PriceScale::kPercent) {
        return RoundPercentLabels(map, m_scaleLow, m_scaleHigh, m_percentBase, kMinLabelGap, taken);
    }
    return RoundPriceLabels(map, m_scaleLow, m_scaleHigh, kMinLabelGap, taken);
}

void ChartScene::PlacePriceLabels() {
    if (!m_range.hasBars || m_newestDrawn < 0) {
        return;
    }
    const ScaleMap& map = Price().map;
    const bool scaleLabels = UsesScaleLabels();
    // The three labels of the linear scale as the chart has always written them; on a labelled
    // scale with the digits a price needs, or in percent.
    const auto text = [this, scaleLabels](float price) {
        if (!scaleLabels) {
            return PriceLabel(price);
        }
        return m_scale == PriceScale::kPercent ? PercentText(price, m_percentBase)
                                               : PriceText(price);
    };
    const float lastClose = m_columns.Close(m_newestDrawn);
    const int closeLevel = map.Position(lastClose);
    m_priceLabels.push_back({closeLevel, TA_LEFT | TA_BASELINE, text(lastClose), true});
    std::vector<int> taken{closeLevel};
    // The highest price hangs from the top edge and the lowest stands on the pane's bottom while
    // they are the scale's ends, each shown while the last close keeps clear of it.
    const int top = m_layout.height - kTextTop;
    int highest = top, lowest = Price().bottom;  // where their texts are anchored
    int highestFoot = top - kScaleTextHeight;    // the unit the highest price's text stands on
    bool showHighest = false, showLowest = false;
    if (!m_widened) {
        const float fraction = map.Fraction(lastClose);
        showHighest = ShowsHighestPrice(fraction);
        showLowest = ShowsLowestPrice(fraction);
    } else {
        // A line beyond the bars has moved the ends: each price stands at its own height, the
        // highest hanging as far above its level as it does from the top edge, and keeps a text's
        // height clear of the labels before it.
        const int paneTop = Price().bottom + Price().height;
        highestFoot = map.Position(m_range.maxHigh);
        highest = highestFoot + (top - paneTop);
        lowest = map.Position(m_range.minLow);
        const auto clear = [](int a, int b) { return std::abs(a - b) >= kScaleTextHeight; };
        showHighest = clear(highestFoot, closeLevel);
        showLowest = clear(lowest, closeLevel) && (!showHighest || clear(lowest, highestFoot));
    }
    if (showHighest) {
        m_priceLabels.push_back({highest, TA_LEFT | TA_TOP, text(m_range.maxHigh), false});
        taken.push_back(highestFoot);
    }
    if (showLowest) {
        m_priceLabels.push_back({lowest, TA_LEFT | TA_BASELINE, text(m_range.minLow), false});
        taken.push_back(lowest);
    }
    PlaceComparedLabels(taken);
    if (scaleLabels) {
        for (double value : RoundValues(taken)) {
            const int level = map.Position(static_cast<float>(value));
            const std::string round = m_scale == PriceScale::kPercent
                                          ? PercentText(value, m_percentBase)
                                          : RoundLabelText(value);
            m_priceLabels.push_back({level, TA_LEFT | TA_BASELINE, round, false});
        }
    }
    if (m_picture.options.showVolume && m_columns.hasVolume) {
        m_volumeLabel.push_back(
            {m_layout.PriceLevel(0), TA_LEFT | TA_TOP, VolumeLabel(m_range.maxVolume), false});
    }
}

void ChartScene::PlaceComparedLabels(std::vector<int>& taken) {
    const ShownBars* bars = m_picture.bars;
    if (bars == nullptr || !bars->comparison || m_scale != PriceScale::kPercent) {
        return;
    }
    const ShownComparison& comparison = *bars->comparison;
    const ScaleMap& map = Price().map;
    std::vector<MarginLabel> labels;
    for (std::size_t index = 0; index < comparison.overlays.size(); ++index) {
        const OverlayLine& line =
            bars->overlays[static_cast<std::size_t>(comparison.overlays[index])];
        for (int bar = m_layout.last; bar >= std::max(m_layout.first, line.firstValue); --bar) {
            const float value = line.values[static_cast<std::size_t>(bar)];
            if (std::isfinite(value)) {
                labels.push_back({map.Position(value), TA_LEFT | TA_BASELINE,
                                  PercentText(value, m_percentBase), false, -1, line.ownColor,
                                  line.label});
                break;
            }
        }
    }
    // Highest first, each moved down until it keeps a text's height clear of the labels placed
    // before it (the last close's among them).
    std::stable_sort(labels.begin(), labels.end(),
                     [](const MarginLabel& a, const MarginLabel& b) { return a.y > b.y; });
    for (MarginLabel& label : labels) {
        for (bool moved = true; moved;) {
            moved = false;
            for (const int other : taken) {
                if (std::abs(label.y - other) < kScaleTextHeight) {
                    label.y = other - kScaleTextHeight;
                    moved = true;
                }
            }
        }
        taken.push_back(label.y);
    }
    m_comparedLabels = std::move(labels);
}

void ChartScene::PlacePaneLabels() {
    const ShownBars* bars = m_picture.bars;
    if (bars == nullptr) {
        return;
    }
    const auto add = [this](const ChartPane& pane, double value, bool hangs) {
        m_paneLabels.push_back({pane.map.Position(static_cast<float>(value)),
                                TA_LEFT | (hangs ? TA_TOP : TA_BASELINE), PaneValueLabel(value),
                                false, pane.study});
    };
    for (const ChartPane& pane : m_panes) {
        if (pane.kind != ChartPane::Kind::kStudy || pane.map.Range() == 0.0f) {
            continue;
        }
        const StudyPane& study = bars->panes[static_cast<std::size_t>(pane.study)];
        const double low = pane.map.Minimum();
        const double high = low + static_cast<double>(pane.map.Range());
        const bool roomForTwo = pane.height >= kTwoLabelHeight;
        if (study.fixedScale && !study.guides.empty()) {
            // The upper level alone where the two would run into each other.
            for (std::size_t i = roomForTwo ? 0 : study.guides.size() - 1; i < study.guides.size();
                 ++i) {
                add(pane, study.guides[i], false);
            }
            continue;
        }
        add(pane, high, true);
        if (roomForTwo) {
            add(pane, low, false);
        }
    }
}
