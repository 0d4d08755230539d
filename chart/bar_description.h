#pragma once

#include <functional>
#include <string>

#include "chart/chart_picture.h"
#include "quotes/price_text.h"  // PriceReadout, the prices of the read-out

class CBars;

// The status line for bar `index` of what `picture` shows: the period's name when it has one, the
// bar's date (and time, for intraday bars), the values the security's file holds (O open, H high,
// L low, C close, Vol volume), then the lines over the bars once they have a value and the values
// of the studies in panes ("RSI(14) 52.30"). Labelled as traders read a chart's legend, so that
// the longest line without studies fits the status bar of a window on a 1024x768 screen. Empty when
// nothing is shown or the index is outside the bars.
std::string DescribeBar(const ChartPicture& picture, int index);
// The same for the bars from `first` to `index` as one (a column of a chart whose bars lie closer
// than a unit): their dates and how many they are, the first open, the highest high, the lowest
// low, the last close and the volumes' sum, then the lines and studies at bar `index`.
std::string DescribeBars(const ChartPicture& picture, int first, int index);
// The same for the engine's own chart.
std::string DescribeBar(const CBars& bars, int index);

// A study's value for the read-out and the crosshair: large ones (OBV) whole, the others as a
// price.
std::string StudyReadout(double value);

// `readout` cut down to what fits in `room` as `width` measures text: whole items (those parted by
// two spaces: "C 101.20", "MACD(12,26,9) 1.20 0.90 0.30") from the start while they fit, never half
// of one; the first item (the date) stays whatever the room.
std::string ReadoutThatFits(const std::string& readout, double room,
                            const std::function<double(const std::string&)>& width);
