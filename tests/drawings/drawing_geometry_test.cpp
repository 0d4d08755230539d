// Trend lines, Fibonacci levels and the series scans read, placed among bars.

#include "drawings/drawing_geometry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "drawings/drawing_line.h"
#include "drawings/drawing_series.h"
#include "quotes/period_bars.h"
#include "tests/drawings/drawing_bars.h"

namespace {

using namespace std::chrono;

// Parses one drawing line and fails the test with the parser's error if it is refused.
Drawing Line(const std::string& line) {
    Drawing drawing;
    std::string error;
    EXPECT_TRUE(ParseDrawingLine(line, drawing, error)) << error;
    return drawing;
}

// Monday 8 to Friday 19 January 2024 without Monday 15: nine daily bars, 0 to 8.
std::vector<PriceBar> JanuaryDays() {
    // Bar positions: 8 to 12 January are 0 to 4, and 16 to 19 January are 5 to 8.
    return DailyRecords(2024y / January / 8, 2024y / January / 19, {2024y / January / 15});
}

// The line runs from (0, 10) to (10, 1000). On the linear scale x 5 gives 10 + 0.5 × 990 = 505. On
// the logarithmic scale x 5 gives 10^(1 + 0.5 × 2) = 100 and x 2.5 gives 10^1.5. With the right
// end extended, x 20 gives 1990 linear and 10^5 logarithmic. With the left end extended, x -10
// gives -980 linear and 0.1 logarithmic.
TEST(TrendLineTest, PricesBetweenTheEndsFollowThePriceScale) {
    TrendLine line;
    line.x1 = 0;
    line.price1 = 10;
    line.x2 = 10;
    line.price2 = 1000;
    const struct {
        double x;
        bool logarithmic, extendLeft, extendRight;
        double price;  // NaN: none
    } cases[] = {
        {0, false, false, false, 10},    {10, false, false, false, 1000},
        {5, false, false, false, 505},   {2.5, false, false, false, 257.5},
        {5, true, false, false, 100},    {2.5, true, false, false, std::pow(10.0, 1.5)},
        {10, true, false, false, 1000},  {11, false, false, false, NAN},
        {-1, true, false, true, NAN},    {20, false, false, true, 1990},
        {20, true, false, true, 100000}, {-10, true, true, false, 0.1},
        {-10, false, true, false, -980}, {30, true, true, false, NAN},
        {1e6, true, false, true, NAN},  // beyond what a double holds
    };
    for (const auto& c : cases) {
        line.logarithmic = c.logarithmic;
        line.extendLeft = c.extendLeft;
        line.extendRight = c.extendRight;
        const double price = line.PriceAt(c.x);
        if (std::isnan(c.price)) {
            EXPECT_TRUE(std::isnan(price)) << c.x << " " << c.logarithmic << ": " << price;
        } else {
            // The tolerance is relative, one part in 10^12 of the expected price.
            EXPECT_NEAR(price, c.price, std::fabs(c.price) * 1e-12) << c.x << " " << c.logarithmic;
        }
    }
    EXPECT_EQ(line.PriceAt(10), 1000);  // exactly, on either scale
}

TEST(TrendLineTest, EndsSitInTheBarsOfTheirDatesAtEveryPeriod) {
    const std::vector<PriceBar> days = JanuaryDays();
    const BarTimeline daily(days, BarPeriod::kDaily, false);
    // Drawn from right to left: the ends come in time order.
    const Drawing drawing = Line("trend 2024-01-17 16 2024-01-09 2 extend=left");
    TrendLine line = PlaceTrendLine(drawing, daily, PriceAxis::kLinear);
    EXPECT_EQ(line.x1, 1);
    EXPECT_EQ(line.price1, 2);
    EXPECT_EQ(line.x2, 6);
    EXPECT_EQ(line.price2, 16);
    EXPECT_TRUE(line.extendLeft);
    EXPECT_FALSE(line.extendRight);

    // Weekly: both ends in the first week's bar would be one point; these are a week apart.
    const std::vector<PriceBar> weeks = MakePeriodBars(days, BarPeriod::kWeekly, false, true);
    const BarTimeline weekly(weeks, BarPeriod::kWeekly, false);
    line = PlaceTrendLine(drawing, weekly, PriceAxis::kLogarithmic);
    EXPECT_EQ(line.x1, 0);
    EXPECT_EQ(line.x2, 1);
    EXPECT_TRUE(line.logarithmic);

    // Both ends in one bar: the later point's price there, nothing elsewhere, no extension.
    line = PlaceTrendLine(Line("trend 2024-01-10 12 2024-01-08 10 extend=both"), weekly,
                          PriceAxis::kLinear);
    EXPECT_EQ(line.x1, 0);
    EXPECT_EQ(line.x2, 0);
    EXPECT_EQ(line.PriceAt(0), 12);
    EXPECT_TRUE(std::isnan(line.PriceAt(1)));
    EXPECT_TRUE(std::isnan(line.PriceAt(-1)));

    // A price at or below zero keeps the line linear on a logarithmic scale.
    line =
        PlaceTrendLine(Line("trend 2024-01-09 -2 2024-01-17 16"), daily, PriceAxis::kLogarithmic);
    EXPECT_FALSE(line.logarithmic);
    EXPECT_EQ(line.PriceAt(3.5), 7);
}

TEST(TrendLineTest, ALineIntoTheFutureKeepsItsPlaceBeyondTheLastBar) {
    const std::vector<PriceBar> days = JanuaryDays();
    const BarTimeline daily(days, BarPeriod::kDaily, false);
    // From the first bar to Monday 22, the weekday after the last bar, one a bar.
    const Drawing drawing = Line("trend 2024-01-08 10 2024-01-22 19 extend=right");
    const TrendLine line = PlaceTrendLine(drawing, daily, PriceAxis::kLinear);
    EXPECT_EQ(line.x2, 9);
    DrawingPoint wednesday;
    wednesday.date = Day(2024y / January / 24);
    EXPECT_EQ(line.PriceAt(daily.Position(wednesday)), 21);

    // What the chart draws between its edges, the future included.
    double fromX, fromPrice, toX, toPrice;
    // Clip returns the visible segment between the two x edges: x 4 at price 14 to x 14 at price
    // 24.
    ASSERT_TRUE(line.Clip(4, 14, fromX, fromPrice, toX, toPrice));
    EXPECT_EQ(fromX, 4);
    EXPECT_EQ(fromPrice, 14);
    EXPECT_EQ(toX, 14);
    EXPECT_EQ(toPrice, 24);
    // With no left extension the segment starts at the line's own first end, x 0.
    ASSERT_TRUE(line.Clip(-5, 3, fromX, fromPrice, toX, toPrice));
    EXPECT_EQ(fromX, 0);
    EXPECT_EQ(toX, 3);
    // A window that lies wholly left of an unextended line shows nothing.
    EXPECT_FALSE(line.Clip(-9, -1, fromX, fromPrice, toX, toPrice));

    // The scan's series at daily and at weekly.
    EXPECT_EQ(PriceLineSeries(drawing, daily, PriceAxis::kLinear),
              (std::vector<double>{10, 11, 12, 13, 14, 15, 16, 17, 18}));
    const std::vector<PriceBar> weeks = MakePeriodBars(days, BarPeriod::kWeekly, false, true);
    const BarTimeline weekly(weeks, BarPeriod::kWeekly, false);
    // Weekly, the far end 22 January is week 2 at price 19, so the slope is 4.5 a week and bar 1
    // is 14.5.
    EXPECT_EQ(PriceLineSeries(drawing, weekly, PriceAxis::kLinear),
              (std::vector<double>{10, 14.5}));
}

// A level's price is p2 - percent / 100 × (p2 - p1). For the upward case at 23.6, 808.97 - 0.236 ×
// 713.01 = 640.69964. At 161.8 the level lands below zero.
TEST(FibonacciTest, LevelsAreMeasuredFromTheSecondPointBackTowardTheFirst) {
    const Drawing up = Line("fibonacci 2008-10-10 95.96 2009-06-01 808.97");
    const Drawing down = Line("fibonacci 2008-10-10 808.97 2009-06-01 95.96");
    const struct {
        double percent, up, down;
    } cases[] = {
        {0, 808.97, 95.96},     {23.6, 640.69964, 264.23036},    {38.2, 536.60018, 368.32982},
        {50, 452.465, 452.465}, {61.8, 368.32982, 536.60018},    {78.6, 248.54414, 656.38586},
        {100, 95.96, 808.97},   {161.8, -344.68018, 1249.61018},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(FibonacciLevelPrice(up, c.percent), c.up, 1e-9) << c.percent;
        EXPECT_NEAR(FibonacciLevelPrice(down, c.percent), c.down, 1e-9) << c.percent;
    }
    const std::vector<PriceBar> days = DailyRecords(2008y / October / 1, 2009y / December / 31);
    const BarTimeline daily(days, BarPeriod::kDaily, false);
    // Both ends map through the same timeline positions as plain points. The set has the seven
    // default levels, so index 4 is 61.8: 95.96 + 0.618 × 713.01 = 536.60018.
    const PlacedFibonacci placed = PlaceFibonacci(down, daily);
    EXPECT_EQ(placed.left, daily.Position(down.points[0]));
    EXPECT_EQ(placed.right, daily.Position(down.points[1]));
    ASSERT_EQ(placed.levels.size(), 7u);
    EXPECT_EQ(placed.levels[4].percent, 61.8);
    EXPECT_NEAR(placed.levels[4].price, 536.60018, 1e-9);
}

TEST(DrawingSeriesTest, ANamedLineIsASeriesOfItsPriceAtEachBar) {
    DrawingSet set;
    std::string error;
    ASSERT_TRUE(
        ReadDrawingsText("trend 2024-01-10 12 2024-01-12 14 name=SU\n"
                         "trend 2024-01-10 12 2024-01-12 14 name=Left extend=left\n"
                         "horizontal 5 name=R1\n"
                         "fibonacci 2024-01-08 1 2024-01-19 2 name=F\n"
                         "horizontal 6 name=su\n",
                         set, error));
    const std::vector<PriceBar> days = JanuaryDays();
    const BarTimeline daily(days, BarPeriod::kDaily, false);
    // NaN marks a bar where the line has no price.
    const double none = NAN;
    const struct {
        const char* name;
        bool found;
        std::vector<double> values;
        const char* error;
    } cases[] = {
        {"su", true, {none, none, 12, 13, 14, none, none, none, none}, ""},
        {"LEFT", true, {10, 11, 12, 13, 14, none, none, none, none}, ""},
        {"R1", true, {5, 5, 5, 5, 5, 5, 5, 5, 5}, ""},
        {"F", false, std::vector<double>(9, none), "\"F\" is a Fibonacci retracement, not a"},
        {"X", false, std::vector<double>(9, none), "no drawing is named \"X\""},
        {"", false, std::vector<double>(9, none), "no drawing is named"},
    };
    for (const auto& c : cases) {
        std::vector<double> values;
        // Cleared for each case, so the message checked is that case's own.
        error.clear();
        EXPECT_EQ(NamedLineSeries(set, c.name, daily, PriceAxis::kLinear, values, error), c.found)
            << c.name;
        // Even on failure the values are one NaN per bar, nine in all.
        ASSERT_EQ(values.size(), c.values.size()) << c.name;
        for (std::size_t bar = 0; bar < values.size(); ++bar) {
            if (std::isnan(c.values[bar]))
                EXPECT_TRUE(std::isnan(values[bar])) << c.name << " bar " << bar;
            else
                EXPECT_EQ(values[bar], c.values[bar]) << c.name << " bar " << bar;
        }
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
