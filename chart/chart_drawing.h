#pragma once

#include "chart/chart_picture.h"
#include "platform/gdi_types.h"

class ChartScene;
class DeviceContext;

// What one drawing of a chart already laid out takes from the surface it is drawn on; nothing of
// it moves a bar or a label.
struct DrawingDetails {
    // The labels right of the axes in this font instead of the current one: a smaller size of it
    // where they would not fit otherwise.
    const Font* marginFont = nullptr;
    // The bar whose values the legends give: the one under the mouse; -1 (or any bar out of view)
    // for the newest bar in view.
    int legendBar = -1;
};

// Paints `picture` laid out on `layout` (logical units, y growing upward) stretched onto `target`
// (device units; only its size is used): the background, the three axis lines and, with a series,
// the bars, close ticks, volume, averages, month ticks, dates, price labels and title. The device
// context gets back its pen, brush, text colour, background mode and font. An empty layout or
// target draws nothing.
void DrawChartPicture(DeviceContext& dc, const Rect& target, Size layout,
                      const ChartPicture& picture);
// The same for a chart already laid out, onto a target of the scene's target size.
void DrawChartPicture(DeviceContext& dc, const Rect& target, const ChartScene& scene,
                      const DrawingDetails& details = {});
