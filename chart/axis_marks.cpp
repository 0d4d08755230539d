#include "chart/axis_marks.h"

#include "chart/chart_scene.h"
#include "chart/price_labels.h"
#include "platform/device_context.h"

namespace {

using namespace ChartGeometry;

constexpr int kMinLabelGap = 2 * kScaleTextHeight;
constexpr double kDateCharWidth = 6.5;  // a character of the screen's font, in logical units
constexpr int kDateTickDepth = 3;       // below the chart's bottom edge
constexpr int kDateTextGap = 2;         // from the tick to its label

void DottedLine(DeviceContext& dc, int x0, int y0, int x1, int y1) {
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

std::string TextOf(const ChartScene& scene, double price) {
    return scene.Scale() == PriceScale::kPercent ? PercentText(price, scene.PercentBase())
                                                 : PriceText(price);
}

std::vector<double> RoundValues(const ChartScene& scene, std::span<const int> taken) {
    const ChartRange& range = scene.Range();
    const ScaleMap& map = scene.Price().map;
    if (scene.Scale() == PriceScale::kPercent) {
        return RoundPercentLabels(map, range.minLow, range.maxHigh, scene.PercentBase(),
                                  kMinLabelGap, taken);
    }
    return RoundPriceLabels(map, range.minLow, range.maxHigh, kMinLabelGap, taken);
}

}  // namespace

bool UsesScaleLabels(const ChartScene& scene) {
    return scene.Scale() != PriceScale::kLinear || scene.Picture().looks.axisLabels;
}

std::vector<MarginLabel> ScaleLabels(const ChartScene& scene, int newest) {
    std::vector<MarginLabel> labels;
    const ChartRange& range = scene.Range();
    if (!scene.HasBars() || !range.hasBars || newest < 0) {
        return labels;
    }
    const ChartLayout& layout = scene.Layout();
    const ScaleMap& map = scene.Price().map;
    const float lastClose = scene.Columns().Close(newest);
    const float fraction = map.Fraction(lastClose);
    const int top = layout.height - kTextTop;
    const int base = scene.Price().bottom;  // above the study panes, when there are any
    std::vector<int> taken{map.Position(lastClose)};
    labels.push_back(
        {map.Position(lastClose), TA_LEFT | TA_BASELINE, TextOf(scene, lastClose), true});
    if (ShowsHighestPrice(fraction)) {
        labels.push_back({top, TA_LEFT | TA_TOP, TextOf(scene, range.maxHigh), false});
        taken.push_back(top - kScaleTextHeight);
    }
    if (ShowsLowestPrice(fraction)) {
        labels.push_back({base, TA_LEFT | TA_BASELINE, TextOf(scene, range.minLow), false});
        taken.push_back(base);
    }
    for (double value : RoundValues(scene, taken)) {
        const int level = map.Position(static_cast<float>(value));
        const std::string text = scene.Scale() == PriceScale::kPercent
                                     ? PercentText(value, scene.PercentBase())
                                     : RoundLabelText(value);
        labels.push_back({level, TA_LEFT | TA_BASELINE, text, false});
    }
    return labels;
}

std::vector<double> GridPrices(const ChartScene& scene) {
    if (!scene.HasBars() || !scene.Range().hasBars) {
        return {};
    }
    return RoundValues(scene, {});
}

std::vector<DateTick> SceneDateTicks(const ChartScene& scene) {
    const ShownBars* bars = scene.Picture().bars;
    if (bars == nullptr || !scene.HasBars()) {
        return {};
    }
    return ChooseDateTicks(*bars, scene.Layout(), kDateCharWidth);
}

void DrawGrid(DeviceContext& dc, const ChartScene& scene, const std::vector<double>& prices,
              const std::vector<DateTick>& ticks, ColorRef color) {
    const ChartLayout& layout = scene.Layout();
    const ChartPane& pane = scene.Price();
    const Pen pen{PS_DOT, 0, color};
    const Pen* previous = dc.SelectObject(&pen);
    for (double price : prices) {
        const int level = pane.map.Position(static_cast<float>(price));
        DottedLine(dc, kInset + 1, level, layout.AxisX(), level);
    }
    for (const DateTick& tick : ticks) {
        const int x = layout.BarX(tick.bar);
        DottedLine(dc, x, kInset + 1, x, layout.height - kAxisTop);
    }
    dc.SelectObject(previous);
}

void DrawDateRow(DeviceContext& dc, const ChartScene& scene, const std::vector<DateTick>& ticks,
                 const Pen& tickPen, ColorRef textColor) {
    const ChartLayout& layout = scene.Layout();
    const Pen* previous = dc.SelectObject(&tickPen);
    dc.SetTextColor(textColor);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    for (const DateTick& tick : ticks) {
        const int x = layout.BarX(tick.bar);
        dc.MoveTo(x, 0);
        dc.LineTo(x, -kDateTickDepth);
        dc.TextOut(x + kDateTextGap, 0, tick.text);
    }
    dc.SelectObject(previous);
}
