// One drawing as one line of text: what is read from it, what is refused and why, and what the
// writer makes of a drawing.

#include "drawings/drawing_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

// A point at a date and price. The default -1 seconds is the date-only form, as the cases without
// a time of day show.
DrawingPoint Point(int year, int month, int day, double price, int seconds = -1) {
    DrawingPoint point;
    point.date = PackDate(year, month, day);
    point.seconds = seconds;
    point.price = price;
    return point;
}

// Parses the line and fails the test, naming the line and the error, if it is refused.
Drawing Parsed(const std::string& line) {
    Drawing drawing;
    std::string error;
    EXPECT_TRUE(ParseDrawingLine(line, drawing, error)) << line << ": " << error;
    return drawing;
}

TEST(DrawingLineTest, ReadsEveryKindWithItsPointsAndOptions) {
    // MakeDrawing sizes the points for the kind, which is why horizontal, vertical and text can
    // index points[0] directly.
    Drawing trend = MakeDrawing(DrawingKind::kTrend);
    trend.points = {Point(2012, 1, 3, 4.25), Point(2012, 6, 29, 5.1)};
    trend.name = "SU";
    trend.extendRight = true;
    trend.colour = "yellow";

    Drawing horizontal = MakeDrawing(DrawingKind::kHorizontal);
    horizontal.points[0].price = 5.0;
    horizontal.name = "R1";

    Drawing vertical = MakeDrawing(DrawingKind::kVertical);
    vertical.points[0] = Point(2012, 3, 1, 0.0);

    // No levels are set here, so the parsed line without levels must equal what MakeDrawing gives.
    Drawing fibonacci = MakeDrawing(DrawingKind::kFibonacci);
    fibonacci.points = {Point(2008, 10, 10, 1.2), Point(2009, 6, 1, 3.5)};

    Drawing note = MakeDrawing(DrawingKind::kText);
    note.points[0] = Point(2011, 1, 4, 3.2);
    note.text = "Breakout";

    Drawing everything = MakeDrawing(DrawingKind::kFibonacci);
    // T10:30 is 37800 seconds and T15:59:58 is 57598.
    everything.points = {Point(2024, 1, 18, 95.96, 10 * 3600 + 30 * 60),
                         Point(2024, 1, 19, 808.97, 15 * 3600 + 59 * 60 + 58)};
    everything.name = "Big move";
    everything.colour = "#FF8000";
    everything.width = 3;
    everything.style = LineStyle::kDashDot;
    everything.extendLeft = everything.extendRight = true;
    everything.locked = true;
    everything.levels = {0, 38.2, 61.8, 161.8, -23.6};
    // Unknown options are kept in their original order and spelling, including the undecoded \q.
    everything.otherOptions = {"glow=3", "future=\"a \\q b\""};

    Drawing quoted = MakeDrawing(DrawingKind::kText);
    quoted.points[0] = Point(2011, 1, 4, -0.5);
    quoted.text = "He said \"up\"\nthen \\ down\x01";
    quoted.name = "a=b c";

    const struct {
        const char* name;
        std::string line;
        Drawing expected;
    } cases[] = {
        {"trend", "trend 2012-01-03 4.25 2012-06-29 5.10 name=SU extend=right colour=yellow",
         trend},
        {"horizontal", "horizontal 5.00 name=R1", horizontal},
        {"vertical", "vertical 2012-03-01", vertical},
        {"fibonacci with the default levels", "fibonacci 2008-10-10 1.20 2009-06-01 3.50",
         fibonacci},
        {"text", "text 2011-01-04 3.20 \"Breakout\"", note},
        {"text as a bare word", "text 2011-01-04 3.2 Breakout", note},
        {"any letter case, blanks and tabs",
         "\t TREND  2012-01-03\t+4.25 2012-06-29 5.1 "
         "Extend=RIGHT NAME=SU Colour=yellow  ",
         trend},
        {"every option, times and unknown keys",
         "fibonacci 2024-01-18T10:30 95.96 2024-01-19T15:59:58 808.97 name=\"Big move\" "
         "colour=#FF8000 width=3 style=dashdot extend=both lock=yes "
         "levels=0,38.2,61.8,161.8,-23.6 glow=3 future=\"a \\q b\"",
         everything},
        {"quotes, escapes and a negative price",
         "text 2011-01-04 -0.5 \"He said \\\"up\\\"\\nthen \\\\ down\\x01\" name=\"a=b c\"",
         quoted},
    };
    for (const auto& c : cases) {
        // Each line must parse into exactly the expected drawing, option order and letter case
        // aside.
        EXPECT_EQ(Parsed(c.line), c.expected) << c.name;
    }
}

// Each line must be refused with an error that contains the listed words.
TEST(DrawingLineTest, RefusesWhatItCannotKeepAndSaysWhy) {
    const struct {
        std::string line;
        const char* reason;
    } cases[] = {
        {"circle 2012-01-03 4", "unknown kind \"circle\""},
        {"2012-01-03 4.25", "unknown kind"},
        {"trend 2012-13-01 4 2012-06-29 5", "bad date \"2012-13-01\""},
        {"trend 2012-02-30 4 2012-06-29 5", "bad date"},
        {"vertical 1960-12-31", "bad date"},
        {"vertical 2100-01-01", "bad date"},
        {"vertical 2012-03-01T24:00", "bad date"},
        {"vertical 2012-03-01T10:3", "bad date"},
        {"vertical 12-03-01", "bad date"},
        {"trend 2012-01-03 nan 2012-06-29 5", "bad price \"nan\""},
        {"trend 2012-01-03 4 2012-06-29 -inf", "bad price"},
        {"horizontal 1e13", "bad price"},
        {"horizontal 0x10", "bad price"},
        {"horizontal 4,5", "bad price"},
        {"trend 2012-01-03 4", "a trend line needs two points"},
        {"fibonacci 2012-01-03 4 2012-01-04", "a Fibonacci retracement needs two points"},
        {"horizontal", "a horizontal line needs a price"},
        {"vertical", "a vertical line needs a date"},
        {"text 2011-01-04 3.2", "a text note needs its text"},
        {"text 2011-01-04 3.2 name=x", "a text note needs its text"},
        {"text 2011-01-04 3.2 \"\"", "without text"},
        {"text 2011-01-04 3.2 \"open", "a quote is not closed"},
        {"horizontal 5 name=\"x\"y", "runs on after its closing quote"},
        {"horizontal 5 name=x\"y\"", "a quote inside a word"},
        {"horizontal 5 name=\"a\\q\"", "unknown escape"},
        {"horizontal 5 name=A NAME=B", "\"name\" given twice"},
        {"horizontal 5 name=", "bad value for name"},
        {"horizontal 5 colour=chartreuse-ish", "bad value for colour"},
        {"horizontal 5 colour=#12345", "bad value for colour"},
        {"horizontal 5 width=0", "bad value for width"},
        {"horizontal 5 width=21", "bad value for width"},
        {"horizontal 5 width=2.5", "bad value for width"},
        {"horizontal 5 style=wavy", "bad value for style"},
        {"horizontal 5 lock=maybe", "bad value for lock"},
        {"trend 2012-01-03 4 2012-01-04 5 extend=up", "bad value for extend"},
        {"horizontal 5 extend=right", "an extension on a drawing that is not a trend line"},
        {"trend 2012-01-03 4 2012-01-04 5 levels=1,2", "levels on a drawing other than"},
        {"fibonacci 2012-01-03 4 2012-01-04 5 levels=1,,2", "bad value for levels"},
        {"fibonacci 2012-01-03 4 2012-01-04 5 levels=1001", "bad value for levels"},
        {"horizontal 5 lonely", "expected an option as key=value, found \"lonely\""},
        {"horizontal 5 =x", "expected an option"},
        {"horizontal 5 name=" + std::string(65, 'n'), "a name longer than 64"},
        {"horizontal 5 " + std::string(5000, 'x'), "a line longer than 4096 characters"},
    };
    for (const auto& c : cases) {
        Drawing drawing;
        std::string error;
        EXPECT_FALSE(ParseDrawingLine(c.line, drawing, error)) << c.line;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << "\n  said: " << error;
    }
}

// Writing puts the options in one fixed order: name, colour, width, style, extend, lock, levels,
// then the unknown ones. Default levels and extend=none are left out. Text is always quoted, a tab
// is written as itself, and DEL and CR are escaped.
TEST(DrawingLineTest, WritesEachDrawingAsALineThatReadsBackTheSame) {
    const struct {
        const char* line;
        const char* written;
    } cases[] = {
        {"trend 2012-01-03 4.25 2012-06-29 5.10 name=SU extend=right colour=yellow",
         "trend 2012-01-03 4.25 2012-06-29 5.1 name=SU colour=yellow extend=right"},
        {"horizontal 5.00 name=R1", "horizontal 5 name=R1"},
        {"vertical 2012-03-01T09:30 lock=TRUE", "vertical 2012-03-01T09:30:00 lock=yes"},
        {"fibonacci 2008-10-10 1.20 2009-06-01 3.50 levels=0,23.6,38.2,50,61.8,78.6,100",
         "fibonacci 2008-10-10 1.2 2009-06-01 3.5"},
        {"fibonacci 2008-10-10 1.2 2009-06-01 3.5 levels=+50,161.80 extend=none glow=3",
         "fibonacci 2008-10-10 1.2 2009-06-01 3.5 levels=50,161.8 glow=3"},
        {"text 2011-01-04 3.20 Breakout style=dot width=2",
         "text 2011-01-04 3.2 \"Breakout\" width=2 style=dot"},
        {"text 2011-01-04 100000 \"a\\x09b\\x7f\\n\" name=\"x y\"",
         "text 2011-01-04 100000 \"a\tb\\x7f\\n\" name=\"x y\""},
        {"horizontal 0.00001", "horizontal 1e-05"},
        // A CR inside a line parts words: none is left at the end of a line for a line end to
        // take.
        {"horizontal 5 glow=x\r\t", "horizontal 5 glow=x"},
        {"text\r2011-01-04 3\r\"a\rb\"", "text 2011-01-04 3 \"a\\x0db\""},
        {"horizontal 123456789012.5", "horizontal 123456789012.5"},
    };
    for (const auto& c : cases) {
        const Drawing drawing = Parsed(c.line);
        const std::string written = FormatDrawingLine(drawing);
        EXPECT_EQ(written, c.written) << c.line;
        // The written line must read back into the same drawing.
        EXPECT_EQ(Parsed(written), drawing) << written;
    }
}

TEST(DrawingLineTest, PricesAreWrittenInTheFewestDigitsThatReadBackExactly) {
    // The fixed seed makes the 10000 prices the same on every run. They span 10^-6 to 10^12, a
    // third are rounded through float, and half are negative.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> magnitude(-6.0, 12.0);
    for (int i = 0; i < 10000; ++i) {
        double price = std::pow(10.0, magnitude(random));
        if (i % 3 == 0)
            price = static_cast<double>(static_cast<float>(price));
        if (i % 2 == 0)
            price = -price;
        // Prices beyond the format's bound are skipped, since they cannot be written.
        if (std::fabs(price) > kMaxDrawingPrice)
            continue;
        Drawing drawing = MakeDrawing(DrawingKind::kHorizontal);
        drawing.points[0].price = price;
        const std::string line = FormatDrawingLine(drawing);
        ASSERT_EQ(Parsed(line).points[0].price, price) << line;
    }
    EXPECT_EQ(FormatDrawingPrice(4.25), "4.25");
    // 0.1 + 0.2 is not the double nearest 0.3, so it takes seventeen significant digits to read
    // back exactly.
    EXPECT_EQ(FormatDrawingPrice(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(FormatDrawingPrice(1e12), "1000000000000");
    // A bar's price, snapped to, in its own digits.
    EXPECT_EQ(FormatDrawingPrice(PriceOfFloat(4.1f)), "4.1");
    EXPECT_EQ(PriceOfFloat(4.1f), 4.1);
}

TEST(DrawingLineTest, ColoursAreNamesOrHexadecimal) {
    EXPECT_EQ(ParseDrawingColour("yellow"), (DrawingRgb{255, 255, 0}));
    EXPECT_EQ(ParseDrawingColour("Grey"), (DrawingRgb{128, 128, 128}));
    EXPECT_EQ(ParseDrawingColour("#ff8000"), (DrawingRgb{255, 128, 0}));
    // The three-digit form doubles each digit, so F is FF (255), 8 is 88 (136) and 0 is 00.
    EXPECT_EQ(ParseDrawingColour("#F80"), (DrawingRgb{255, 136, 0}));
    for (const char* bad : {"", "#", "#ff80000", "#gg0000", "yellowish", "rgb(1,2,3)"})
        EXPECT_FALSE(ParseDrawingColour(bad).has_value()) << bad;
}

TEST(DrawingLineTest, ADrawingOutOfBoundsIsNamedBeforeItIsWritten) {
    Drawing drawing = MakeDrawing(DrawingKind::kTrend);
    drawing.points = {Point(2012, 1, 3, 4.0), Point(2012, 1, 4, 5.0)};
    // An empty string means the drawing can be written. A NaN price, date 0, a line break in the
    // name, and text on a trend each produce a problem.
    EXPECT_EQ(DrawingProblem(drawing), "");
    drawing.points[1].price = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(DrawingProblem(drawing), "");
    drawing.points[1].price = 5.0;
    drawing.points[1].date = 0;
    EXPECT_NE(DrawingProblem(drawing), "");
    drawing.points[1].date = PackDate(2012, 1, 4);
    drawing.name = "line\nbreak";
    EXPECT_NE(DrawingProblem(drawing), "");
    drawing.name.clear();
    drawing.text = "only on notes";
    EXPECT_NE(DrawingProblem(drawing), "");
}

}  // namespace
