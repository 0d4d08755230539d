#pragma once

#include <functional>
#include <string>
#include <vector>

#include "chart/chart_layout.h"
#include "chart/shown_bars.h"

// One labelled tick under the time axis: the bar it stands under and its text.
struct DateTick {
    int bar = 0;
    std::string text;
    friend bool operator==(const DateTick&, const DateTick&) = default;
};

// How wide a label's text comes out, in logical units.
using LabelWidth = std::function<double(const std::string& text)>;

// The ticks of the date row under the bars laid out in `layout`: the finest of these that leaves
// a gap between every label and the next (a label is `width` of its text wide and starts at its
// bar):
// intraday, every hour, 2, 3 or 6 hours ("10:00", and "Mar 12" where a day starts), every day;
// otherwise every week (the day of the month) for daily bars, every month ("Mar", the year at
// January), every quarter, every year ("2013"), every 2, 5, 10 or 20 years. Labels that would run
// past the price axis are left out.
std::vector<DateTick> ChooseDateTicks(const ShownBars& bars, const ChartLayout& layout,
                                      const LabelWidth& width);
// The same for labels `charWidth` a character.
std::vector<DateTick> ChooseDateTicks(const ShownBars& bars, const ChartLayout& layout,
                                      double charWidth);

// The logical height of the row of date labels under the chart when the axis labels are on.
inline constexpr int kDateRowHeight = 14;
