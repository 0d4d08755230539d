#pragma once

#include "chart/chart_colors.h"
#include "chart/chart_looks.h"
#include "chart/shown_bars.h"
#include "chart/view_options.h"

// Everything one chart is drawn from: what it shows, how, and in which colours. A value the
// engine and the navigator make (CBars::Picture, ChartNavigator::Picture) and the scene keeps.
struct ChartPicture {
    const ShownBars* bars = nullptr;  // null: no series loaded (background and axes only)
    ViewOptions options;              // barSpace: the spacing the bars are drawn at
    // The spacing the bars are drawn at where it is a fraction of a unit (Fit History fills the
    // width exactly); 0 while options.barSpace gives it.
    double fittedSpacing = 0.0;
    const char* symbol = "";  // the title
    const char* name = "";
    ColorSet colors = kDefaultScreenColors;  // a palette index per element
    Palette palette = kClassicPalette;       // the colours of the scheme in use
    bool printing = false;                   // the print font on paper
    // The style, the scale, the axis labels and grid, and their colours (screen or paper).
    ChartLooks looks;

    // The colour of palette index `index` in the scheme in use.
    ColorRef Color(int index) const { return PaletteColor(palette, index); }
    ColorRef Color(ChartColorIndex element) const {
        return Color(colors[static_cast<std::size_t>(element)]);
    }
    ColorRef Color(LookColorIndex element) const {
        return Color(looks.colors[static_cast<std::size_t>(element)]);
    }
};
