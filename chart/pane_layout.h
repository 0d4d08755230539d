#pragma once

#include <string>
#include <utility>

#include "chart/shown_bars.h"

// The panes of the studies under the price: how they share the chart's height, the range of each
// one's scale and the texts of its labels. Logical units, y growing upward, as the rest of the
// chart.

inline constexpr int kMinPaneBand = 24;     // a band lower than this is not drawn at all
inline constexpr int kTwoLabelHeight = 48;  // a pane lower than this labels its top only
inline constexpr int kPaneGapBelow = 2;     // between a band's bottom and its lowest value
inline constexpr int kPaneGapAbove = 3;     // between its highest value and its top; the line
                                            // that parts it from the pane above is the top's unit

// The height of each of `panes` bands taken from the bottom of the price part (`priceHeight` of a
// chart `chartHeight` high): a fifth of the chart each while the price keeps at least half of the
// chart; none when that leaves a band below kMinPaneBand.
struct PaneBands {
    int count = 0;  // the panes drawn: all or none
    int band = 0;   // each one's height, its gaps included
};
PaneBands StudyPaneBands(int chartHeight, int priceHeight, int panes);

// The lowest and highest value of `pane`'s scale over bars `first` to `last`: those of its lines,
// its guides included (MACD's zero), or an oscillator's fixed scale. A flat range is widened so
// that the lines lie in the middle; {0, 0} when no line has a value there.
std::pair<double, double> StudyPaneRange(const StudyPane& pane, int first, int last);

// A value in a pane's margin, short enough for it: "70", "1.234", "-0.0521", "12.5K", "3.40M".
std::string PaneValueLabel(double value);
