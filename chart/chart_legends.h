#pragma once

#include <string>
#include <vector>

#include "chart/chart_colors.h"
#include "chart/chart_picture.h"
#include "chart/shown_bars.h"
#include "platform/gdi_types.h"

class ChartScene;
class DeviceContext;

// The legends at the top left of the price pane and of each study's pane, as charting tools show
// them: each line's name and its value at one bar, in the line's colour, so that the values of the
// studies can be read where they are drawn rather than in a status bar too short for them.

// Whether `picture` has legends with values: a chart with studies. The chart as it has always
// been has none beyond its panes' titles.
bool HasLegends(const ChartPicture& picture);

// One stretch of a legend: its text, in one colour.
struct LegendPiece {
    std::string text;
    ColorRef color = 0;
    friend bool operator==(const LegendPiece&, const LegendPiece&) = default;
};

// The legend of study pane `pane` of `picture` at bar `bar`: its title in the text's colour, then
// each line that has a value there, its read-out label before it ("+DI 23.10"), in the line's
// colour (lightened or darkened where that would not read as text: the classic blue on black).
std::vector<LegendPiece> StudyPaneLegend(const StudyPane& pane, int bar,
                                         const ChartPicture& picture);

// The legend of the price pane of `picture` at bar `bar`: every line over the price that has a
// value there, after its label where it has one ("MA1 101.20", "BB(20,2) 104.20", "100.10"), in
// its colour, made readable as above. None for a chart without studies, which stays the chart it
// has always been.
std::vector<LegendPiece> PriceLegend(const ChartPicture& picture, int bar);

// The bar the legends give their values at: `wanted` (the bar under the mouse) where it is in
// view, else the newest bar in view.
int LegendBar(const ChartScene& scene, int wanted);

// Draws the legends of `scene` at bar `wanted` (see LegendBar) in the current font, each piece
// after the one before it, leaving out what would cross the price axis. Gives back the text colour
// and alignment.
void DrawLegends(DeviceContext& dc, const ChartScene& scene, int wanted);
