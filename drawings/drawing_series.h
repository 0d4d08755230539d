#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "drawings/bar_timeline.h"
#include "drawings/drawing_geometry.h"
#include "drawings/drawing_set.h"

// Drawings as series that scans and formulas read: a trend or horizontal line given a name is the
// price of the line at each bar of the period the scan runs at, as the chart at that period
// places it.

// The price of the trend or horizontal line `drawing` at each bar of `timeline`: NaN at a bar
// before the line's earlier point unless it is extended left, after its later point unless it is
// extended right; a horizontal line's price at every bar. All NaN for the other kinds.
std::vector<double> PriceLineSeries(const Drawing& drawing, const BarTimeline& timeline,
                                    PriceAxis axis);

// The series of the drawing named `name` in `set` (any letter case of A to Z; the first of that
// name in the file). False, with `values` all NaN (one per bar) and `error` saying why, when
// there is no drawing of that name or it is not a trend or horizontal line.
bool NamedLineSeries(const DrawingSet& set, std::string_view name, const BarTimeline& timeline,
                     PriceAxis axis, std::vector<double>& values, std::string& error);
