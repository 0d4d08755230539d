#pragma once

#include "chart/chart_colors.h"
#include "chart/chart_looks.h"
#include "chart/shown_bars.h"
#include "chart/view_options.h"
#include "platform/gdi_types.h"

class ChartScene;
class DeviceContext;

// Everything one chart is drawn from.
struct ChartPicture {
    const ShownBars* bars = nullptr;  // null: no series loaded (background and axes only)
    ViewOptions options;              // barSpace: the spacing the bars are drawn at
    const char* symbol = "";          // the title
    const char* name = "";
    ColorSet colors = kDefaultScreenColors;  // a palette index per element
    bool printing = false;                   // the print font on paper
    // The labels right of the price axis (last close, highest and lowest price, volume) in this
    // font instead of the current one: a smaller size of it where they would not fit otherwise.
    const Font* marginFont = nullptr;
    // The style, the scale, the axis labels and grid, and their colours (screen or paper).
    ChartLooks looks;
};

// Paints `picture` laid out on `layout` (logical units, y growing upward) stretched onto `target`
// (device units; only its size is used): the background, the three axis lines and, with a series,
// the bars, close ticks, volume, averages, month ticks, dates, price labels and title. The device
// context gets back its pen, brush, text colour, background mode and font. An empty layout or
// target draws nothing.
void DrawChartPicture(DeviceContext& dc, const Rect& target, Size layout,
                      const ChartPicture& picture);
// The same for a chart already laid out, onto a target of the scene's target size.
void DrawChartPicture(DeviceContext& dc, const Rect& target, const ChartScene& scene);
