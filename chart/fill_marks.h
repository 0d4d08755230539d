#pragma once

#include <vector>

#include "platform/gdi_types.h"

class ChartScene;
class DeviceContext;

// The arrows at a backtest's fills over the price: an arrow pointing up whose tip stands at the
// price a purchase was filled at, one pointing down at the price of a sale, on the bar of the
// fill. Logical units, y growing upward, as the rest of the chart.

inline constexpr int kFillHeadHeight = 7;     // the head, from its tip
inline constexpr int kFillHeadHalfWidth = 5;  // at the head's base
inline constexpr int kFillShaftLength = 6;
inline constexpr int kFillShaftHalfWidth = 1;

// The filled rows of one arrow whose tip is at (x, tipY), pointing up (`up`) or down: the head
// widening away from the tip a unit at a time, then the shaft.
std::vector<Rect> FillArrowRects(int x, int tipY, bool up);

// Draws the arrows of the fills of `scene`'s bars in view that lie within the price pane: bought
// in yellow, sold in magenta (darker on paper). Gives back the brush.
void DrawFillMarks(DeviceContext& dc, const ChartScene& scene);
