/*
 * Builds each backtest fill's arrow as a list of one-unit-high rectangles and fills them over the
 * price pane. FillArrowRects lays out the head row by row from the tip, then the shaft.
 * DrawFillMarks skips fills whose bar is out of view or whose price maps outside the pane, and
 * fills each remaining arrow in the buy or sell colour. The brush current on entry is reselected
 * at the end.
 */
#include "chart/fill_marks.h"

#include <algorithm>

#include "chart/chart_scene.h"
#include "chart/pane_drawing.h"
#include "platform/device_context.h"

namespace {

constexpr int kBuyPalette = 6;   // yellow
constexpr int kSellPalette = 5;  // magenta

}  // namespace

std::vector<Rect> FillArrowRects(int x, int tipY, bool up) {
    std::vector<Rect> rects;
    // Away from the tip: down for an arrow pointing up.
    const int away = up ? -1 : 1;
    for (int row = 0; row < kFillHeadHeight; ++row) {
        // The half-width rounds up (row × 5 / 7): row 0 gives 0, a single unit at the tip, and row
        // 6 gives (30 + 6) / 7 = 5, the full half-width.
        const int half = (row * kFillHeadHalfWidth + kFillHeadHeight - 1) / kFillHeadHeight;
        const int y = tipY + away * row;
        // Each row spans from y to one unit further from the tip. The min/max keeps bottom below
        // top in either direction, and the +1 lets the row reach `half` units on both sides of x.
        rects.push_back({x - half, std::min(y, y + away), x + half + 1, std::max(y, y + away)});
    }
    // The shaft begins where the head's last row ends, 7 units from the tip, and runs 6 more.
    const int base = tipY + away * kFillHeadHeight;
    const int end = base + away * kFillShaftLength;
    rects.push_back({x - kFillShaftHalfWidth, std::min(base, end), x + kFillShaftHalfWidth + 1,
                     std::max(base, end)});
    return rects;
}

void DrawFillMarks(DeviceContext& dc, const ChartScene& scene) {
    const ShownBars* bars = scene.Picture().bars;
    if (bars == nullptr || bars->fills.empty() || !scene.HasBars()) {
        return;
    }
    const ChartLayout& layout = scene.Layout();
    const ChartPane& price = scene.Price();
    const Brush bought{StudyLineColor(scene.Picture(), kBuyPalette)};
    const Brush sold{StudyLineColor(scene.Picture(), kSellPalette)};
    // Kept so the brush found on entry can be reselected after the fills.
    const Brush* brush = dc.CurrentBrush();
    for (const FillMark& fill : bars->fills) {
        if (fill.bar < layout.first || fill.bar > layout.last) {
            continue;
        }
        const int y = price.map.Position(static_cast<float>(fill.price));
        if (!price.Contains(y)) {
            continue;  // beyond the prices drawn
        }
        for (const Rect& rect : FillArrowRects(layout.BarX(fill.bar), y, fill.buy)) {
            dc.FillRect(rect, fill.buy ? bought : sold);
        }
    }
    dc.SelectObject(brush);
}
