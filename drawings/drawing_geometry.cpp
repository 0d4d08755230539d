/*
 * Places trend lines and Fibonacci retracements on a timeline of bar positions. PlaceTrendLine
 * puts the two points in time order and fills a TrendLine, whose PriceAt and Clip give the chart a
 * price at any position and the visible part between its edges. PlaceFibonacci spans the bars
 * between the two points and turns each level into a price.
 */
#include "drawings/drawing_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace {

constexpr double kNoPrice = std::numeric_limits<double>::quiet_NaN();

// By date, then seconds, so a whole-day point (seconds -1) comes before any timed point on the
// same date.
bool Earlier(const DrawingPoint& a, const DrawingPoint& b) {
    return std::tuple(a.date, a.seconds) < std::tuple(b.date, b.seconds);
}

}  // namespace

double TrendLine::PriceAt(double x) const {
    if (x == x1 && x == x2) {
        return price2;
    }
    if (x1 == x2 || (x < x1 && !extendLeft) || (x > x2 && !extendRight) || std::isnan(x)) {
        return kNoPrice;
    }
    // Exact at the ends, whatever the rounding between them.
    if (x == x1) {
        return price1;
    }
    if (x == x2) {
        return price2;
    }
    // t runs from 0 to 1 between the ends and past them when extended. With price1 10, price2 40
    // and t 0.5, the linear price is 25 and the logarithmic one exp((ln 10 + ln 40) / 2) = 20.
    const double t = (x - x1) / (x2 - x1);
    const double price = logarithmic ? std::exp(std::log(price1) * (1.0 - t) + std::log(price2) * t)
                                     : price1 * (1.0 - t) + price2 * t;
    return std::isfinite(price) ? price : kNoPrice;
}

bool TrendLine::Clip(double left, double right, double& fromX, double& fromPrice, double& toX,
                     double& toPrice) const {
    const bool point = x1 == x2;
    fromX = std::max(left, extendLeft && !point ? left : x1);
    toX = std::min(right, extendRight && !point ? right : x2);
    // Written negated so that a NaN edge, which compares false both ways, also gives no part.
    if (!(fromX <= toX)) {
        return false;
    }
    fromPrice = PriceAt(fromX);
    toPrice = PriceAt(toX);
    return std::isfinite(fromPrice) && std::isfinite(toPrice);
}

TrendLine PlaceTrendLine(const Drawing& drawing, const BarTimeline& timeline, PriceAxis axis) {
    DrawingPoint first = drawing.points[0], second = drawing.points[1];
    double x1 = timeline.Position(first), x2 = timeline.Position(second);
    // Equal positions fall back on date and time, so the later point becomes the second end, whose
    // price PriceAt gives when both share a bar.
    if (x2 < x1 || (x1 == x2 && Earlier(second, first))) {
        std::swap(first, second);
        std::swap(x1, x2);
    }
    TrendLine line;
    line.x1 = x1;
    line.price1 = first.price;
    line.x2 = x2;
    line.price2 = second.price;
    line.extendLeft = drawing.extendLeft;
    line.extendRight = drawing.extendRight;
    line.logarithmic = axis == PriceAxis::kLogarithmic && first.price > 0.0 && second.price > 0.0;
    return line;
}

double FibonacciLevelPrice(const Drawing& drawing, double percent) {
    const double start = drawing.points[0].price, end = drawing.points[1].price;
    return end - percent / 100.0 * (end - start);
}

PlacedFibonacci PlaceFibonacci(const Drawing& drawing, const BarTimeline& timeline) {
    PlacedFibonacci placed;
    const double a = timeline.Position(drawing.points[0]);
    const double b = timeline.Position(drawing.points[1]);
    placed.left = std::min(a, b);
    placed.right = std::max(a, b);
    placed.extendLeft = drawing.extendLeft;
    placed.extendRight = drawing.extendRight;
    for (const double percent : drawing.levels) {
        placed.levels.push_back({percent, FibonacciLevelPrice(drawing, percent)});
    }
    return placed;
}
