#pragma once

#include "chart/chart_looks.h"
#include "quotes/period_bars.h"

class SettingsStore;

// How the chart was last looked at, section "ChartView": the period, the crosshair, and of the
// looks the style, the price scale, the axis labels and the grid. They come back with the next
// start of the program. The looks' colours and colouring by direction are viewing options, kept
// beside the others (settings/view_option_settings.h).
struct ChartViewSettings {
    BarPeriod period = BarPeriod::kAsStored;
    bool crosshair = false;
    ChartLooks looks;
};

// The settings over `looks`, whose colours and colouring by direction stay as they are. Each key
// missing or unreadable gives its default; a stored period, style or scale that is none gives the
// default.
ChartViewSettings ReadChartViewSettings(const SettingsStore& settings,
                                        const ChartLooks& looks = {});
void StoreChartViewSettings(const ChartViewSettings& view, SettingsStore& settings);
