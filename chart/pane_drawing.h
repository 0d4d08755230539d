#pragma once

#include "chart/chart_colors.h"
#include "chart/chart_picture.h"
#include "chart/pane_layout.h"
#include "platform/gdi_types.h"

class ChartScene;
struct ChartPane;
class DeviceContext;

// Drawing the panes of the studies under the price (their layout is in pane_layout.h).

// The colour of a study's line of palette index `palette` in the colours of `picture`: the axes'
// colour where it would be the background's, on a white background (paper) the light ones
// (green, cyan, yellow) darker, and black or white where it would still not show (axes of the
// background's colour).
ColorRef StudyLineColor(const ChartPicture& picture, int palette);
// The colour of a line over the price: a study's as above, an average's its element's.
ColorRef OverlayColor(const ChartPicture& picture, const OverlayLine& line);

// The colour of the levels across a pane (RSI's 30 and 70): two fifths of the way from the
// background's colour to the axes', so that they read as marks rather than as lines of the chart.
ColorRef GuideColor(const ChartPicture& picture);

// The unit that parts a study's pane from the one above it.
int PaneSeparatorY(const ChartPane& pane);

// Draws the panes of `scene`: the line above each, its guides, its lines and histogram, and the
// scene's labels right of the axis in `labelFont` (the current font when null). Their titles come
// with the legends (chart_legends.h).
// Gives back the pen, the text colour and alignment and the font.
void DrawStudyPanes(DeviceContext& dc, const ChartScene& scene, const Font* labelFont);
