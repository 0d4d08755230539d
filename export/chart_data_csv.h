#pragma once

#include <string>

#include "chart/chart_navigator.h"
#include "chart/view_options.h"
#include "platform/gdi_types.h"

// File > Export Data's table: the bars of the period on show as CSV, as --dump --period prints
// them, with the averages and a column per study line.

// Which bars: the whole history at the period, or those the chart draws.
enum class ChartDataRows { kWholeHistory, kInView };

// The CSV of what `navigator` shows with the averages of `options`; for the bars in view, of the
// chart laid out on `layout` and stretched onto `target` pixels. Empty when the history cannot be
// read (`problem` says why).
std::string ChartDataCsv(ChartNavigator& navigator, const ViewOptions& options, ChartDataRows rows,
                         Size layout, Size target, std::string& problem);
