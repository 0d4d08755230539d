#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quotes/dates.h"

// What a user draws over a chart: a trend line, a horizontal or vertical line, a Fibonacci
// retracement or a text note. A drawing is anchored in time and price (a date, a time of day for
// intraday records, and a price), never at a bar, so that it keeps its place at every period and
// when new records arrive.

enum class DrawingKind { kTrend, kHorizontal, kVertical, kFibonacci, kText };

// A point in time and price. A horizontal line uses only its price, a vertical line only its date
// and time.
struct DrawingPoint {
    DayNumber date = 0;
    int seconds = -1;  // the time of day in seconds, -1 for none (the whole day)
    double price = 0.0;

    bool HasTime() const { return seconds >= 0; }
    bool operator==(const DrawingPoint&) const = default;
};

enum class LineStyle { kSolid, kDash, kDot, kDashDot };

struct Drawing {
    DrawingKind kind = DrawingKind::kTrend;
    // The first PointCount(kind) are used, in the order they were drawn.
    std::array<DrawingPoint, 2> points{};
    // What scans call a trend or horizontal line by (line("SU")); empty for none.
    std::string name;
    // As written: a colour name (yellow) or #rrggbb; empty for the chart's own.
    std::string colour;
    int width = 1;  // pixels
    LineStyle style = LineStyle::kSolid;
    // A trend line (a ray or a straight line) or a Fibonacci retracement's levels carried on
    // beyond its earlier or later point.
    bool extendLeft = false;
    bool extendRight = false;
    bool locked = false;  // not moved by the mouse
    // A Fibonacci retracement's levels in percent of its range (DefaultFibonacciLevels unless
    // edited); empty for the other kinds.
    std::vector<double> levels;
    // A text note's text (a line break as '\n').
    std::string text;
    // Options this version does not know, each its whole key=value as it was read, in order, so
    // that a file of a newer version keeps them.
    std::vector<std::string> otherOptions;

    bool operator==(const Drawing&) const = default;
};

// The limits of what a drawing holds, so that every drawing can be written and read back.
inline constexpr std::size_t kMaxDrawingNameLength = 64;
inline constexpr std::size_t kMaxDrawingTextLength = 1000;
inline constexpr int kMaxLineWidth = 20;
inline constexpr std::size_t kMaxFibonacciLevels = 32;
inline constexpr double kMaxFibonacciLevel = 1000.0;  // percent, either way
inline constexpr double kMaxDrawingPrice = 1e12;      // in magnitude

// 0, 23.6, 38.2, 50, 61.8, 78.6 and 100.
const std::vector<double>& DefaultFibonacciLevels();

// A new drawing of `kind` with the defaults (Fibonacci levels included).
Drawing MakeDrawing(DrawingKind kind);

// How many points a drawing of `kind` is placed by: 2 for trend lines and Fibonacci retracements,
// 1 for the others.
int PointCount(DrawingKind kind);
// Whether the kind has a price at each bar that scans can read (trend and horizontal lines).
bool IsPriceLine(DrawingKind kind);

// "trend", "horizontal", "vertical", "fibonacci", "text": the first word of a drawing's line.
const char* DrawingKindKeyword(DrawingKind kind);
// The keyword in any letter case into `kind`; false for any other word.
bool ParseDrawingKind(std::string_view keyword, DrawingKind& kind);
// "trend line", "horizontal line", "vertical line", "Fibonacci retracement", "text note".
const char* DrawingKindName(DrawingKind kind);

// "solid", "dash", "dot", "dashdot".
const char* LineStyleKeyword(LineStyle style);
bool ParseLineStyle(std::string_view keyword, LineStyle& style);

// A colour as red, green and blue.
struct DrawingRgb {
    unsigned char red = 0, green = 0, blue = 0;
    bool operator==(const DrawingRgb&) const = default;
};
// The colour `text` names: #rrggbb, #rgb, or a name of the CSS basic colours and a few more
// (orange, brown, pink, gold, grey), in any letter case; none for anything else.
std::optional<DrawingRgb> ParseDrawingColour(std::string_view text);

// Why `drawing` cannot be kept as it is (a price out of range, a name too long, levels out of
// range, a point missing its date); empty when it can. The file reader takes only drawings that
// pass, and the writer writes only those.
std::string DrawingProblem(const Drawing& drawing);

// The price closest to `value` with the fewest digits that reads back as the same float: the
// price of a bar's open, high, low or close that a point snaps to (4.1f is 4.1, not
// 4.099999904632568).
double PriceOfFloat(float value);
