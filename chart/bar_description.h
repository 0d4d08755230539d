#pragma once

#include <string>

#include "chart/chart_drawing.h"

class CBars;

// The status line for bar `index` of the loaded series: its date (and time, for intraday bars),
// the values the security's file holds (O open, H high, L low, C close, Vol volume), then the
// moving averages shown on the chart once they are complete. Labelled as traders read a chart's
// legend, so that the longest line fits the status bar of a window on a 1024x768 screen. Empty
// when no series is loaded or the index is outside it.
std::string DescribeBar(const CBars& bars, int index);
// The same for bar `index` of what `picture` shows, after the period's name when it has one.
std::string DescribeBar(const ChartPicture& picture, int index);

// A price for the read-out, with the digits it needs: two decimals, more below 10 so that at
// least four significant digits show (12.50, 5.250, 0.003500).
std::string PriceReadout(float value);

// The bar under the view's pixel column `viewX`, for a view `viewWidth` pixels wide showing a
// chart laid out `layoutWidth` units wide; -1 when no bar is there.
int BarIndexAtViewX(const CBars& bars, int viewX, int viewWidth, int layoutWidth, int layoutHeight);
int BarIndexAtViewX(const ChartPicture& picture, int viewX, int viewWidth, int layoutWidth,
                    int layoutHeight);
