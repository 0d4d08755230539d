#pragma once

#include <vector>

#include "drawings/bar_timeline.h"
#include "drawings/drawing.h"

// Drawings placed among the bars of a period: x as a bar position (BarTimeline), y as a price.
// The chart maps both to pixels with its bar spacing and price scale.

// How prices between two points are found: on a linear price scale linearly, on a logarithmic
// one linearly in the logarithm of the price, so that a line is straight on the screen either way.
enum class PriceAxis { kLinear, kLogarithmic };

// A trend line among bars. Its ends sit in the bars that contain their dates, at their prices; its
// price at a position between them is interpolated by bar position (on another period the bars
// between the ends are others, so the prices between them may differ slightly).
struct TrendLine {
    // The ends in time order: x1 <= x2; with both in one bar, the second is the later point.
    double x1 = 0.0, price1 = 0.0;
    double x2 = 0.0, price2 = 0.0;
    bool extendLeft = false, extendRight = false;
    bool logarithmic = false;  // asked for, and both prices above zero

    // The price at position `x`: the end's own price at an end; NaN before the earlier end unless
    // extended left, after the later end unless extended right, and where the result is not a
    // finite number. With both ends in one bar the line has a price only there (the later
    // point's) and no extension.
    double PriceAt(double x) const;
    // The part of the line between positions `left` and `right` (the chart's edges), as its two
    // ends; false when the line has no part there.
    bool Clip(double left, double right, double& fromX, double& fromPrice, double& toX,
              double& toPrice) const;
};

// The trend line `drawing` among the bars of `timeline`. A linear line for a logarithmic axis when
// a price is at or below zero.
// REQUIRES: timeline.Count() > 0, drawing.kind is kTrend.
TrendLine PlaceTrendLine(const Drawing& drawing, const BarTimeline& timeline, PriceAxis axis);

// A Fibonacci retracement's level: `percent` of the range measured from the second point back
// toward the first, so that 0 % is where the move ended and 100 % where it began. Drawn from a
// low to a high the levels are retracements down from the high: for 95.96 to 808.97, 61.8 % is
// 808.97 - 0.618 * (808.97 - 95.96) = 368.32982. Prices are linear in the percentage on either
// price scale.
double FibonacciLevelPrice(const Drawing& drawing, double percent);

struct FibonacciLevel {
    double percent = 0.0;
    double price = 0.0;
};

// A Fibonacci retracement among bars: its levels across the bars from its earlier point to its
// later one, carried on to the chart's edge on a side it is extended to.
struct PlacedFibonacci {
    double left = 0.0, right = 0.0;  // left <= right
    bool extendLeft = false, extendRight = false;
    std::vector<FibonacciLevel> levels;  // in the drawing's order
};
// REQUIRES: timeline.Count() > 0, drawing.kind is kFibonacci.
PlacedFibonacci PlaceFibonacci(const Drawing& drawing, const BarTimeline& timeline);
