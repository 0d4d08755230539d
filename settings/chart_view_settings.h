#pragma once

#include "chart/chart_looks.h"
#include "quotes/period_bars.h"

class SettingsStore;

// How the chart was last looked at, section "ChartView": the period, the crosshair, the style, the
// price scale, the axis labels and the grid. They come
// back with the next start of the program.
struct ChartViewSettings {
    BarPeriod period = BarPeriod::kAsStored;
    bool crosshair = false;
    ChartStyle style = ChartStyle::kHighLowClose;
    PriceScale scale = PriceScale::kLinear;
    bool axisLabels = false;
    bool grid = false;
};

// Each key missing or unreadable gives its default; a stored period that is none is as stored.
ChartViewSettings ReadChartViewSettings(const SettingsStore& settings);
void StoreChartViewSettings(const ChartViewSettings& view, SettingsStore& settings);
