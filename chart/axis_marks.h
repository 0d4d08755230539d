#pragma once

#include <string>
#include <vector>

#include "chart/date_labels.h"
#include "platform/gdi_types.h"

class ChartScene;
class DeviceContext;

// The marks of the axes beyond the chart's own three price labels and month ticks: the labels of
// a logarithmic or percent scale (and of the linear one with axis labels on), the grid, and the
// row of dates under the chart.

// How tall a label is taken to be, in logical units: labels keep two of these apart.
inline constexpr int kScaleTextHeight = 12;

// One label right of the price axis.
struct MarginLabel {
    int y = 0;
    unsigned align = 0;
    std::string text;
    bool lastClose = false;  // in the close tick's colour
};

// Whether the scene labels its price axis at round values rather than with the three labels of
// the linear scale: on the logarithmic and percent scales, and with axis labels on.
bool UsesScaleLabels(const ChartScene& scene);

// The labels right of the price axis on such a scale, `newest` being the newest bar drawn: the
// last close, the highest and lowest price (left out near the last close, as on the linear scale),
// then the round values that keep clear of them and of each other; in percent of the first close
// on the percent scale.
std::vector<MarginLabel> ScaleLabels(const ChartScene& scene, int newest);

// The round prices the grid lines lie at (the round labels' values, leaving none out).
std::vector<double> GridPrices(const ChartScene& scene);

// The date ticks under the bars (the row's labels and the grid's vertical lines).
std::vector<DateTick> SceneDateTicks(const ChartScene& scene);

// Dim (dotted) lines across the price pane at `prices` and up it at the bars of `ticks`, in
// `color`.
void DrawGrid(DeviceContext& dc, const ChartScene& scene, const std::vector<double>& prices,
              const std::vector<DateTick>& ticks, ColorRef color);

// The row of date labels under the chart: a short tick and the date at each of `ticks`.
void DrawDateRow(DeviceContext& dc, const ChartScene& scene, const std::vector<DateTick>& ticks,
                 const Pen& tickPen, ColorRef textColor);
