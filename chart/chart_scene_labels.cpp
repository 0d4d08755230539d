// The labels right of the axes: placed once per scene, for the drawing and the margin font alike.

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
        return RoundPercentLabels(map, m_range.minLow, m_range.maxHigh, m_percentBase, kMinLabelGap, taken);
    }
    return RoundPriceLabels(map, m_range.minLow, m_range.maxHigh, kMinLabelGap, taken);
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
    const float fraction = map.Fraction(lastClose);
    const int top = m_layout.height - kTextTop;
    const int base = Price().bottom;  // above the study panes, when there are any
    const int closeLevel = map.Position(lastClose);
    m_priceLabels.push_back({closeLevel, TA_LEFT | TA_BASELINE, text(lastClose), true});
    std::vector<int> taken{closeLevel};
    if (ShowsHighestPrice(fraction)) {
        m_priceLabels.push_back({top, TA_LEFT | TA_TOP, text(m_range.maxHigh), false});
        taken.push_back(top - kScaleTextHeight);
    }
    if (ShowsLowestPrice(fraction)) {
        m_priceLabels.push_back({base, TA_LEFT | TA_BASELINE, text(m_range.minLow), false});
        taken.push_back(base);
    }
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

void ChartScene::PlacePaneLabels() {
    const ShownBars* bars = m_picture.bars;
    if (bars == nullptr) {
        return;
    }
    const auto add = [this](const ChartPane& pane, double value, bool hangs) {
        m_paneLabels.push_back({pane.map.Position(static_cast<float>(value)),
                                TA_LEFT | (hangs ? TA_TOP : TA_BASELINE), PaneValueLabel(value),
                                false});
    };
    for (const ChartPane& pane : m_panes) {
        if (pane.kind != ChartPane::Kind::kStudy || pane.map.Range() == 0.0f) {
            continue;
        }
        const StudyPane& study = bars->panes[static_cast<std::size_t>(pane.study)];
        const double low = pane.map.Minimum();
        const double high = low + static_cast<double>(pane.map.Range());
        const bool roomForTwo = pane.height >= kTwoLabelHeight;
        if (study.percentScale) {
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
