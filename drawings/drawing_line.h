#pragma once

#include <string>
#include <string_view>

#include "drawings/drawing.h"

// One drawing as one line of text, which people read, copy and edit:
//
//   trend 2012-01-03 4.25 2012-06-29 5.10 name=SU extend=right colour=yellow
//   horizontal 5.00 name=R1
//   vertical 2012-03-01
//   fibonacci 2008-10-10 1.20 2009-06-01 3.50 levels=0,38.2,61.8,100
//   text 2011-01-04T10:30:00 3.20 "Breakout"
//
// The kind, then its points (a date as YYYY-MM-DD, with THH:MM:SS or THH:MM after it for a time
// of day, and a price; a horizontal line only a price, a vertical line only a date), for a text
// note its text, then options as key=value in any order: name, colour (a name or #rrggbb), width
// (1 to 20), style (solid, dash, dot, dashdot), extend (left, right, both, none), lock (yes or
// no), levels (a Fibonacci retracement's percentages, comma-separated). Words are separated by
// blanks or tabs (a CR inside a line counts as one); the kind, the keys and the words of values are
// read in any letter case. A value with a blank, a quote or a backslash is written in double
// quotes, in which \" is a quote, \\ a backslash, \n a line break and \xHH any byte. An option this
// version does not know is kept as it was written.

// The longest line read, in bytes.
inline constexpr std::size_t kMaxDrawingLineLength = 4096;

// Reads one line (without its line end) into `drawing`. False, with the reason in `error`
// ("bad date \"2012-13-01\""), when the line is not a drawing this version can keep.
// REQUIRES: the line is neither blank nor a comment.
bool ParseDrawingLine(std::string_view line, Drawing& drawing, std::string& error);

// The line of a drawing, its options in the order of the list above, those with their default
// value left out, then the options kept from a newer version. Reads back as the same drawing.
// REQUIRES: DrawingProblem(drawing) is empty.
std::string FormatDrawingLine(const Drawing& drawing);

// A price in the fewest digits that read back as the same double, never with an exponent unless
// it is nonzero and below 0.0001 in magnitude: 4.25, 5.1, 100000, -0.5, 1e-05.
std::string FormatDrawingPrice(double price);
// "2012-01-03", or "2012-01-03T10:30:00" for a point with a time.
std::string FormatDrawingDate(const DrawingPoint& point);
// `text` as one word of a line: as it is when it holds no blank, quote, backslash or control
// character and is not empty, else quoted.
std::string QuoteDrawingValue(std::string_view text);
