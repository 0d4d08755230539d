#pragma once

#include <string>
#include <vector>

#include "chart/chart_colors.h"
#include "platform/gdi_types.h"

class ChartScene;
class DeviceContext;

// The panes of the studies under the price: how they share the chart's height, their labels, and
// drawing them. Logical units, y growing upward, as the rest of the chart.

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

// A value in a pane's margin, short enough for it: "70", "1.234", "-0.0521", "12.5K", "3.40M".
std::string PaneValueLabel(double value);

// A label right of a pane's axis: its text, the value it marks and whether it hangs down from
// the value (the top of the pane) or stands on it.
struct PaneLabel {
    int pane = 0;  // the study pane's index
    double value = 0.0;
    std::string text;
    bool hangs = false;
};
// The labels of every study pane of `scene`: the levels of an oscillator on a fixed scale, else
// the highest and the lowest value of its scale; in a pane too low for two, the upper one alone.
std::vector<PaneLabel> StudyPaneLabels(const ChartScene& scene);

// The colour of a study's line of palette index `palette` in the colour set in use: the axes'
// colour where it would be the background's, and on a white background (paper) the light ones
// (green, cyan, yellow) darker.
ColorRef StudyLineColor(const ColorSet& colors, int palette);

// The colour of the levels across a pane (RSI's 30 and 70): two fifths of the way from the
// background's colour to the axes', so that they read as marks rather than as lines of the chart.
ColorRef GuideColor(const ColorSet& colors);

// Draws the panes of `scene`: the line above each, its guides, its lines and histogram, its title
// at its top left and its labels right of the axis in `labelFont` (the current font when null).
// Gives back the pen, the text colour and alignment and the font.
void DrawStudyPanes(DeviceContext& dc, const ChartScene& scene, const Font* labelFont);
