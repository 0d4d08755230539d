#pragma once

#include "chart/chart_colors.h"
#include "chart/view_options.h"
#include "platform/gdi_types.h"
#include "quotes/price_series.h"

class DeviceContext;

// Everything one chart is drawn from.
struct ChartPicture {
    const PriceSeries* series = nullptr;  // null: no series loaded (background and axes only)
    const SeriesColumn<float>* ma1 = nullptr;
    const SeriesColumn<float>* ma2 = nullptr;
    bool hasHighLow = true;  // the records hold HIGH and LOW: without, the range is the closes'
    bool hasVolume = true;   // the records hold VOL: without, no volume bars and no volume label
    // Intraday bars: the dates along the top edge carry the time, and the ticks below the bars
    // mark the days instead of the months.
    bool intraday = false;
    // Monthly bars: the ticks below the bars mark the years.
    bool yearTicks = false;
    // Where the series' row 0 lies in the history its averages were computed over: an average is
    // complete from history row length - 1 on.
    int firstRow = 0;
    ViewOptions options;
    const char* symbol = "";  // the title
    const char* name = "";
    const char* periodName = "";             // "Weekly": the title says so after the name
    ColorSet colors = kDefaultScreenColors;  // a palette index per element
    bool printing = false;                   // the print font on paper
};

// Paints `picture` laid out on `layout` (logical units, y growing upward) stretched onto `target`
// (device units; only its size is used): the background, the three axis lines and, with a series,
// the bars, close ticks, volume, averages, month ticks, dates, price labels and title. The device
// context gets back its pen, brush, text colour, background mode and font. An empty layout or
// target draws nothing.
void DrawChartPicture(DeviceContext& dc, const Rect& target, Size layout,
                      const ChartPicture& picture);
