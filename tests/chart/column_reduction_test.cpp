#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chart/bar_description.h"
#include "chart/chart_drawing.h"
#include "chart/chart_navigator.h"
#include "chart/chart_scene.h"
#include "chart/column_reduction.h"
#include "chart/line_runs.h"
#include "platform/recording_device_context.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/chart_fixture.h"

namespace {

using Kind = RecordingDeviceContext::Kind;

// Twelve bars a third of a unit apart: bar b at x = 5 + round((b + 1) / 3).
ChartLayout ThirdOfAUnit() {
    ChartLayout layout;
    layout.spacing = 1.0 / 3.0;
    layout.barCount = 12;
    layout.first = 0;
    layout.last = 11;
    return layout;
}

struct Row {
    float open, high, low, close, volume;
};

std::vector<PriceBar> Rows(const std::vector<Row>& table) {
    std::vector<PriceBar> rows;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Row& r = table[i];
        rows.push_back(
            {static_cast<DayNumber>(20000 + i), 0, r.open, r.high, r.low, r.close, r.volume, 0.0f});
    }
    return rows;
}

TEST(ColumnReductionTest, AColumnHoldsTheBarsAtItsX) {
    const std::vector<BarColumn> expected = {
        {5, 0, 0}, {6, 1, 3}, {7, 4, 6}, {8, 7, 9}, {9, 10, 11}};
    EXPECT_EQ(ColumnGrid(ThirdOfAUnit()), expected);
    // A unit or more a bar: a column a bar.
    ChartLayout wide = ThirdOfAUnit();
    wide.spacing = 4.0;
    const std::vector<BarColumn> grid = ColumnGrid(wide);
    ASSERT_EQ(grid.size(), 12u);
    EXPECT_EQ(grid[3], (BarColumn{9 + 3 * 4, 3, 3}));
    // The column nearest x, within half a unit.
    EXPECT_EQ(ColumnAt(expected, 7.4)->first, 4);
    EXPECT_EQ(ColumnAt(expected, 7.6)->first, 7);
    EXPECT_EQ(ColumnAt(expected, 4.6)->first, 0);
    EXPECT_EQ(ColumnAt(expected, 4.4), nullptr);
    EXPECT_EQ(ColumnAt(expected, 9.6), nullptr);
}

// Each column: the extremes of its bars (a spike among them kept), its first open and last close,
// the sum of its volumes; hiding bad data leaves a bad bar out of all of them.
TEST(ColumnReductionTest, AColumnsRangeIsTheExtremesOfItsBars) {
    const std::vector<PriceBar> rows = Rows({
        {10, 11, 9, 10, 100},  // column 5
        {10, 12, 9, 11, 100},  // column 6
        {11, 13, 8, 12, 200},
        {12, 12, 11, 11.5f, 300},
        {11, 12, 10, 11, 100},  // column 7: a spike at bar 5
        {11, 90, 10, 12, 100},
        {12, 13, 11, 12.5f, 100},
        {12, 13, 11, 12, 50},  // column 8: bar 8 is bad (no low)
        {12, 14, 0, 13, 1000},
        {13, 14, 12, 13.5f, 50},
        {13, 14, 12, 13, 10},  // column 9
        {13, 15, 12, 14, -1},  // no volume
    });
    const ChartColumns columns{rows, true, true};
    const std::vector<BarColumn> grid = ColumnGrid(ThirdOfAUnit());
    struct Expected {
        float high, low, open, close, volume;
    };
    const Expected shown[] = {{11, 9, 10, 10, 100},
                              {13, 8, 10, 11.5f, 600},
                              {90, 10, 11, 12.5f, 300},
                              {14, 0, 12, 13.5f, 1100},
                              {15, 12, 13, 14, 9}};
    const Expected hidden[] = {{11, 9, 10, 10, 100},
                               {13, 8, 10, 11.5f, 600},
                               {90, 10, 11, 12.5f, 300},
                               {14, 11, 12, 13.5f, 100},
                               {15, 12, 13, 14, 10}};
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide);
        const std::vector<ColumnBars> reduced = ReduceBars(columns, true, grid, hide);
        ASSERT_EQ(reduced.size(), grid.size());
        for (std::size_t c = 0; c < grid.size(); ++c) {
            const Expected& e = hide ? hidden[c] : shown[c];
            EXPECT_FLOAT_EQ(reduced[c].high, e.high) << c;
            EXPECT_FLOAT_EQ(reduced[c].low, e.low) << c;
            EXPECT_FLOAT_EQ(reduced[c].open, e.open) << c;
            EXPECT_FLOAT_EQ(reduced[c].close, e.close) << c;
            EXPECT_FLOAT_EQ(reduced[c].volume, e.volume) << c;
        }
    }
}

// A line's point at a column is its value at the column's last bar, by way of the column's lowest
// and highest values where they leave the line from the column before (a spike); a column whose
// last bar has no value is a gap, which starts a new run.
TEST(ColumnReductionTest, ALineKeepsItsSpikesAndBreaksAtAGap) {
    const float nan = std::nanf("");
    const std::vector<float> values = {1, 2, 30, 3, 4, 5, nan, 7, 8, 9, 10, 11};
    const std::vector<BarColumn> grid = ColumnGrid(ThirdOfAUnit());
    const ColumnValue spike = ReduceLine<float>(values, grid[1]);
    EXPECT_EQ(spike.last, 3.0);
    EXPECT_EQ(spike.low, 2.0);
    EXPECT_EQ(spike.high, 30.0);
    const ColumnValue gap = ReduceLine<float>(values, grid[2]);  // bars 4 to 6
    EXPECT_TRUE(std::isnan(gap.last));
    EXPECT_EQ(gap.high, 5.0);

    RecordingDeviceContext dc;
    LineRuns runs(dc);
    const auto level = [](double value) { return static_cast<int>(value * 10); };
    for (const BarColumn& column : grid) {
        runs.Column(column.x, ReduceLine<float>(values, column), level);
    }
    runs.End();
    const std::vector<RecordingDeviceContext::Call> polylines = dc.Of(Kind::kPolyline);
    ASSERT_EQ(polylines.size(), 2u);
    EXPECT_EQ(polylines[0].points, (std::vector<Point>{{5, 10}, {6, 300}, {6, 20}, {6, 30}}));
    EXPECT_EQ(polylines[1].points, (std::vector<Point>{{8, 90}, {8, 70}, {8, 90}, {9, 110}}));
}

// Fit History puts the whole of 65,534 intraday records in one view, first bar and last; the
// crosshair and the read-out then name the bars of the column under the mouse, and zooming goes
// on past one bar a unit and back.
TEST(ColumnReductionTest, FitHistoryShowsEveryBarOfALongHistory) {
    constexpr int kBars = 65534;
    ChartFixture chart(IntradaySecurity(kBars));
    ChartNavigator navigator(chart.bars());
    const Size layout{1920, 1080};
    navigator.FitHistory(layout);
    const ChartPicture picture = navigator.Picture(layout, false);
    ASSERT_NE(picture.bars, nullptr);
    ASSERT_EQ(picture.bars->Count(), kBars);
    const ChartScene scene(picture, layout, layout);
    ASSERT_TRUE(scene.Reduced());
    EXPECT_EQ(scene.Layout().first, 0);
    EXPECT_EQ(scene.Layout().last, kBars - 1);
    const std::vector<BarColumn>& grid = scene.Grid();
    EXPECT_EQ(grid.front().first, 0);
    EXPECT_EQ(grid.back().last, kBars - 1);
    EXPECT_LT(grid.back().x, scene.Layout().AxisX());
    EXPECT_EQ(static_cast<int>(grid.size()), grid.back().x - grid.front().x + 1);

    // One range a column, from the lowest low to the highest high of its bars.
    RecordingDeviceContext dc;
    DrawChartPicture(dc, {0, 0, layout.cx, layout.cy}, scene);
    const ColorRef barColor = picture.Color(ChartColorIndex::HighLowBar);
    const std::vector<RecordingDeviceContext::Call> ranges = dc.LinesOfColor(barColor);
    ASSERT_EQ(ranges.size(), grid.size());
    const BarColumn& last = grid.back();
    const ChartPane& price = scene.Price();
    EXPECT_EQ(ranges.back().from, (Point{last.x, price.map.Position(last.first)}));  // the low
    EXPECT_EQ(ranges.back().to, (Point{last.x, price.map.Position(kBars + 1.0f) + 1}));

    // The crosshair's column: its first and last bar, their prices as one.
    const int pixel = scene.DeviceX(last.x);
    ASSERT_TRUE(scene.BarsAtPixel(pixel).has_value());
    EXPECT_EQ(*scene.BarsAtPixel(pixel), last);
    EXPECT_EQ(scene.BarAtPixel(pixel), kBars - 1);
    const std::string readout = DescribeBars(picture, last.first, last.last);
    const std::string count = "(" + std::to_string(last.Count()) + " bars)";
    EXPECT_NE(readout.find(" to "), std::string::npos) << readout;
    EXPECT_NE(readout.find(count), std::string::npos) << readout;
    EXPECT_NE(readout.find("H " + std::to_string(kBars + 1) + ".00"), std::string::npos) << readout;
    EXPECT_NE(readout.find("Vol " + std::to_string(10 * last.Count())), std::string::npos)
        << readout;

    // Zooming in halves the bars a unit down to one bar a unit; out doubles them back.
    navigator.ZoomBy(-1, layout);
    EXPECT_DOUBLE_EQ(navigator.ExactSpacing(), scene.Layout().spacing);  // already all of it
    ChartFixture shorter(IntradaySecurity(4000));
    ChartNavigator zoom(shorter.bars());
    zoom.ZoomBy(-20, layout);  // to one unit
    EXPECT_DOUBLE_EQ(zoom.ExactSpacing(), 1.0);
    zoom.ZoomBy(-1, layout);  // then two bars a unit
    EXPECT_DOUBLE_EQ(zoom.ExactSpacing(), 0.5);
    for (int step = 0; step < 10; ++step) {
        zoom.ZoomBy(+1, layout);
    }
    EXPECT_GE(zoom.ExactSpacing(), 2.0);
}

}  // namespace
