// The labels right of the price axis name the price at their height, on every scale, whether a
// study's line over the price stays within the bars' range or leaves it, with and without panes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "chart/chart_drawing.h"
#include "chart/chart_scene.h"
#include "chart/price_labels.h"
#include "platform/recording_device_context.h"
#include "quotes/dates.h"

namespace {

using Call = RecordingDeviceContext::Call;

// Where a study's line over the price runs: within the bars, below their lowest low or above
// their highest high for a stretch in the middle of the chart.
enum class Line { kWithin, kBelow, kAbove };

// 150 daily bars rising from 250 to 330 and falling back to 290, with a line over the price and,
// when asked, an oscillator's pane under it; 800 x 420 without volume.
struct LineChart {
    LineChart(Line line, PriceScale scale, bool axisLabels, bool pane, float unit = 1.0f) {
        const int count = 150;
        for (int i = 0; i < count; ++i) {
            const float close = unit * (i <= 100 ? 250.0f + 0.8f * static_cast<float>(i)
                                                 : 330.0f - 0.8f * static_cast<float>(i - 100));
            const auto date = static_cast<DayNumber>(PackDate(2000, 1, 1) + i);
            rows.push_back({date, 0, close, close * 1.01f, close * 0.99f, close, 1000.0f, 0.0f});
            const float reach = line == Line::kBelow ? 0.8f : line == Line::kAbove ? 1.15f : 1.0f;
            values.push_back(i > 40 && i < 90 ? close * reach : close);
            oscillator.push_back(50.0 + 40.0 * std::sin(i / 7.0));
        }
        shown.rows = rows;
        OverlayLine overlay;
        overlay.values = values;
        overlay.studyLine = true;  // a study's line
        overlay.palette = 6;
        shown.overlays.push_back(overlay);
        if (pane) {
            StudyPane study;
            study.title = "RSI(14)";
            study.lines.push_back({oscillator, 5, false});
            study.guides = {30.0, 70.0};
            study.fixedScale = true;
            shown.panes.push_back(study);
        }
        picture.bars = &shown;
        picture.options.showVolume = 0;
        picture.looks.scale = scale;
        picture.looks.axisLabels = axisLabels;
    }
    ChartScene Scene() const { return ChartScene(picture, Size{800, 420}, Size{800, 420}); }

    std::vector<PriceBar> rows;
    std::vector<float> values;
    std::vector<double> oscillator;
    ShownBars shown;
    ChartPicture picture;
};

// The price a label names: its number, or on the percent scale the price at that change.
double PriceOf(const std::string& text, const ChartScene& scene) {
    if (!text.empty() && text.back() == '%') {
        return scene.PercentBase() * (1.0 + std::stod(text) / 100.0);
    }
    return std::stod(text);
}

// Half a unit of the label's last digit: how far the written price may lie from the true one.
double HalfLastDigit(const std::string& text, const ChartScene& scene) {
    const std::size_t point = text.find('.');
    const std::size_t end = text.find_first_not_of("0123456789", point + 1);
    const int decimals =
        point == std::string::npos
            ? 0
            : static_cast<int>((end == std::string::npos ? text.size() : end) - point - 1);
    const double half = 0.5 * std::pow(10.0, -decimals);
    return text.back() == '%' ? scene.PercentBase() * half / 100.0 : half;
}

struct Case {
    const char* name;
    PriceScale scale;
    bool axisLabels;
};
const Case kScales[] = {{"linear", PriceScale::kLinear, false},
                        {"linear with axis labels", PriceScale::kLinear, true},
                        {"logarithmic", PriceScale::kLogarithmic, false},
                        {"percent", PriceScale::kPercent, false}};

// The prices the labels right of the price axis name, drawn from `scene`, each checked to stand
// where its price lies: the unit its text stands on (the baseline, or for the label hanging from
// the top the unit as far below as the top edge's label hangs above the pane) is the unit the
// scale puts the price in, to the digits the label gives.
struct NamedPrice {
    double value;
    double slack;  // half a unit of the text's last digit
};
std::vector<NamedPrice> ExpectLabelsStandAtTheirPrices(const ChartScene& scene) {
    const ChartPane& price = scene.Price();
    const int hang =
        scene.Layout().height - ChartGeometry::kTextTop - (price.bottom + price.height);
    RecordingDeviceContext dc;
    DrawChartPicture(dc, {0, 0, 800, 420}, scene);
    std::vector<NamedPrice> named;
    for (const Call& text : dc.Of(RecordingDeviceContext::Kind::kText)) {
        if (text.from.x != scene.Layout().LabelX() || text.from.y < price.bottom) {
            continue;  // not a price label
        }
        const int foot = text.textAlign == (TA_LEFT | TA_TOP) ? text.from.y - hang : text.from.y;
        const double value = PriceOf(text.text, scene);
        const double slack = HalfLastDigit(text.text, scene);
        EXPECT_GE(value + slack, price.map.Value(foot) * (1 - 1e-6)) << text.text;
        EXPECT_LE(value - slack, price.map.Value(foot + 1) * (1 + 1e-6)) << text.text;
        named.push_back({value, slack});
    }
    return named;
}

TEST(MarginLabelsTest, EveryPriceLabelStandsAtThePriceItNames) {
    for (const Case& c : kScales) {
        for (Line line : {Line::kWithin, Line::kBelow, Line::kAbove}) {
            for (bool pane : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + " line " +
                             std::to_string(static_cast<int>(line)) + (pane ? " with a pane" : ""));
                const LineChart chart(line, c.scale, c.axisLabels, pane);
                const ChartScene scene = chart.Scene();
                ASSERT_EQ(scene.Scale(), c.scale);
                std::vector<double> named;
                for (const NamedPrice& label : ExpectLabelsStandAtTheirPrices(scene)) {
                    named.push_back(label.value);
                }
                EXPECT_GE(named.size(), 2u);
                // The round labels reach as far as the scale does, beyond the bars' range.
                if (scene.UsesScaleLabels() && line == Line::kBelow) {
                    EXPECT_LT(*std::min_element(named.begin(), named.end()),
                              scene.Range().minLow * (1 - 1e-6));
                }
                if (scene.UsesScaleLabels() && line == Line::kAbove) {
                    EXPECT_GT(*std::max_element(named.begin(), named.end()),
                              scene.Range().maxHigh * (1 + 1e-6));
                }
            }
        }
    }
}

// A penny stock's last close, highest and lowest price take the digits they need, with axis
// labels off as with them on: three significant digits, never "0.01" and "0.00" for prices of
// half a cent.
TEST(MarginLabelsTest, PennyPricesAreLabelledWithTheirDigits) {
    const LineChart chart(Line::kWithin, PriceScale::kLinear, false, false, 2.0e-5f);
    const std::vector<NamedPrice> named = ExpectLabelsStandAtTheirPrices(chart.Scene());
    EXPECT_EQ(named.size(), 3u);
    for (const NamedPrice& label : named) {
        EXPECT_LE(label.slack, label.value * 0.01) << label.value;
    }
}

// Without a line beyond the bars the highest price hangs from the top edge and the lowest stands
// on the pane's bottom, as they always have.
TEST(MarginLabelsTest, WithinTheBarsTheHighestAndLowestKeepTheEdges) {
    for (bool pane : {false, true}) {
        const LineChart chart(Line::kWithin, PriceScale::kLinear, false, pane);
        const ChartScene scene = chart.Scene();
        RecordingDeviceContext dc;
        DrawChartPicture(dc, {0, 0, 800, 420}, scene);
        const Call* highest = dc.FindText(PriceLabel(scene.Range().maxHigh));
        const Call* lowest = dc.FindText(PriceLabel(scene.Range().minLow));
        ASSERT_NE(highest, nullptr);
        ASSERT_NE(lowest, nullptr);
        EXPECT_EQ(highest->from.y, scene.Layout().height - ChartGeometry::kTextTop);
        EXPECT_EQ(lowest->from.y, scene.Price().bottom);
    }
}

// The price keeps its scale whatever panes are shown, and whatever line leaves the bars' range:
// on a logarithmic scale equal ratios take equal heights in the price pane.
TEST(MarginLabelsTest, ThePriceKeepsItsScaleUnderPanes) {
    for (const Case& c : kScales) {
        for (bool pane : {false, true}) {
            for (Line line : {Line::kWithin, Line::kBelow}) {
                SCOPED_TRACE(std::string(c.name) + (pane ? " with a pane" : "") +
                             (line == Line::kBelow ? ", a line below the bars" : ""));
                const LineChart chart(line, c.scale, c.axisLabels, pane);
                const ChartScene scene = chart.Scene();
                EXPECT_EQ(scene.Scale(), c.scale);
                EXPECT_EQ(scene.Panes().size(), pane ? 2u : 1u);
                const ScaleMap& map = scene.Price().map;
                EXPECT_EQ(map.IsLogarithmic(), c.scale == PriceScale::kLogarithmic);
                const double a = map.Value(scene.Price().bottom + 20);
                const double b = map.Value(scene.Price().bottom + 120);
                const double c2 = map.Value(scene.Price().bottom + 220);
                if (c.scale == PriceScale::kLogarithmic) {
                    EXPECT_NEAR(b / a, c2 / b, 1e-9);
                } else {
                    EXPECT_NEAR(b - a, c2 - b, 1e-6);
                }
            }
        }
    }
}

}  // namespace
