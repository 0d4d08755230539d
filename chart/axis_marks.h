#pragma once

#include <vector>

#include "chart/date_labels.h"
#include "chart/price_labels.h"
#include "platform/gdi_types.h"

class ChartScene;
class DeviceContext;

// The marks of the axes beyond the labels right of them (which the scene places): the grid and the
// row of dates under the chart.

// The date ticks under the bars (the row's labels and the grid's vertical lines), their labels as
// wide as the current font of `dc` writes them (where it cannot tell, a character of the screen's
// font each).
std::vector<DateTick> SceneDateTicks(const ChartScene& scene, DeviceContext& dc);

// Dim (dotted) lines across the price pane at `prices` and up it at the bars of `ticks`, in
// `color`.
void DrawGrid(DeviceContext& dc, const ChartScene& scene, const std::vector<double>& prices,
              const std::vector<DateTick>& ticks, ColorRef color);

// The row of date labels under the chart: a short tick and the date at each of `ticks`.
void DrawDateRow(DeviceContext& dc, const ChartScene& scene, const std::vector<DateTick>& ticks,
                 const Pen& tickPen, ColorRef textColor);
