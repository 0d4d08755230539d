/*
 * Draws a chart's grid and its row of dates from the scene, and picks the date ticks that both
 * use. SceneDateTicks gives ChooseDateTicks a width function that measures with the device
 * context, so the ticks depend on the font selected when it is called. The same tick list then
 * goes to DrawGrid for the vertical lines and to DrawDateRow for the ticks and labels. Each
 * drawing function selects its pen and selects the previous one again before returning.
 */
#include "chart/axis_marks.h"

#include <map>
#include <string>

#include "chart/chart_scene.h"
#include "platform/device_context.h"

namespace {

using namespace ChartGeometry;

// Used only when the context cannot measure a text, so that a four-character text counts as 26
// units.
constexpr double kDateCharWidth = 6.5;  // a character of the screen's font, in logical units
constexpr int kDateTickDepth = 3;       // below the chart's bottom edge
constexpr int kDateTextGap = 2;         // from the tick to its label

void DottedLine(DeviceContext& dc, int x0, int y0, int x1, int y1) {
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

}  // namespace

std::vector<DateTick> SceneDateTicks(const ChartScene& scene, DeviceContext& dc) {
    const ShownBars* bars = scene.Picture().bars;
    // With no shown bars, ChooseDateTicks is never called and the result is empty.
    if (bars == nullptr || !scene.HasBars()) {
        return {};
    }
    // The same few texts (years, months) come back for every choice tried: measured once each.
    std::map<std::string, double> measured;
    return ChooseDateTicks(*bars, scene.Layout(), [&dc, &measured](const std::string& text) {
        const auto known = measured.find(text);
        if (known != measured.end()) {
            return known->second;
        }
        // TextWidth gives no value when it cannot measure. The estimate is then the character
        // count times kDateCharWidth, so seven characters give 45.5.
        const double width =
            dc.TextWidth(text).value_or(kDateCharWidth * static_cast<double>(text.size()));
        measured.emplace(text, width);
        return width;
    });
}

void DrawGrid(DeviceContext& dc, const ChartScene& scene, const std::vector<double>& prices,
              const std::vector<DateTick>& ticks, ColorRef color) {
    const ChartLayout& layout = scene.Layout();
    const ChartPane& pane = scene.Price();
    const Pen pen{PS_DOT, 0, color};
    const Pen* previous = dc.SelectObject(&pen);
    for (double price : prices) {
        // Each price becomes a row through the pane's scale map, and the line runs from just
        // inside the inset across to AxisX.
        const int level = pane.map.Position(static_cast<float>(price));
        DottedLine(dc, kInset + 1, level, layout.AxisX(), level);
    }
    for (const DateTick& tick : ticks) {
        const int x = layout.BarX(tick.bar);
        // Each vertical line runs from just inside the top inset down to layout.height less
        // kAxisTop, at the tick's bar x.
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
        // The tick and label are drawn at y 0, and the tick reaches to -kDateTickDepth. Where they
        // land therefore depends on the origin and axis direction that the caller set on the
        // context.
        dc.MoveTo(x, 0);
        dc.LineTo(x, -kDateTickDepth);
        dc.TextOut(x + kDateTextGap, 0, tick.text);
    }
    dc.SelectObject(previous);
}
