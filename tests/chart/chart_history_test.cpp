// The whole history of a security behind a chart: reading all of a file, the bars a chart shows
// of it, the navigator's limits and what the drawing makes of periods.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "chart/bar_description.h"
#include "chart/chart_history.h"
#include "chart/chart_layout.h"
#include "chart/chart_navigator.h"
#include "chart/chart_scene.h"
#include "export/series_csv.h"
#include "platform/recording_device_context.h"
#include "quotes/format.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/chart_fixture.h"
#include "tests/support/csv.h"
#include "tools/quote_writer.h"

namespace {

using Kind = RecordingDeviceContext::Kind;

TEST(ChartHistoryTest, ReadsTheWholeFileAndShowsItThroughAnyBar) {
    ChartFixture chart(IntradaySecurity(40000));  // beyond 32767 rows and a read's 16000
    ChartHistory history;
    ASSERT_TRUE(history.Update(chart.bars(), BarPeriod::kAsStored));
    ASSERT_EQ(history.BarCount(), 40000);
    EXPECT_EQ(history.Bars().back().close, 40000.0f);
    EXPECT_TRUE(history.Intraday());

    const ViewOptions& options = chart.bars().GetViewOptions();
    ShownBars shown = history.Show(39999, options);
    ASSERT_EQ(shown.Count(), 40000);
    EXPECT_EQ(shown.rows[0].close, 1.0f);
    EXPECT_TRUE(shown.intraday);
    EXPECT_EQ(shown.ticks, PeriodTicks::kDays);
    // The averages shown are those over the whole history, with a value from bar length - 1.
    const int length = chart.bars().GetMA1Length();
    ASSERT_EQ(shown.overlays.size(), 2u);
    EXPECT_EQ(shown.overlays[0].firstValue, length - 1);
    EXPECT_EQ(shown.overlays[0].firstSegment, length + 1);
    EXPECT_EQ(shown.overlays[0].values[30000], history.MA1()[30000]);
    EXPECT_FLOAT_EQ(shown.overlays[0].values[30000], 30001.0f - (length - 1) / 2.0f);

    EXPECT_EQ(history.Show(99, options).Count(), 100);  // an early end
    EXPECT_EQ(history.Show(-1, options).Count(), 0);    // no bar on or before a date

    // Daily bars of the intraday records: 108 a day.
    ASSERT_TRUE(history.Update(chart.bars(), BarPeriod::kDaily));
    EXPECT_EQ(history.BarCount(), (40000 + 107) / 108);
    EXPECT_FALSE(history.Intraday());
    EXPECT_EQ(history.LastBarOnOrBefore(PackDate(2001, 1, 2)), 0);
    EXPECT_EQ(history.LastBarOnOrBefore(PackDate(2001, 1, 1)), -1);
    EXPECT_EQ(history.LastBarOnOrBefore(PackDate(2099, 1, 1)), history.BarCount() - 1);
}

TEST(ChartHistoryTest, FollowsTheFileAndTheAverageLengths) {
    ChartFixture chart(SimpleBars(300));
    ChartHistory history;
    ASSERT_TRUE(history.Update(chart.bars(), BarPeriod::kAsStored));
    ASSERT_EQ(history.BarCount(), 300);
    // The nightly download appends a record without touching the header: the history still reads
    // what the header says, and a new header is seen at once.
    {
        constexpr int kRecordLength = 7 * kFieldSize;  // the fixture's records: seven fields
        std::fstream file(chart.File("F1.DAT"), std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(0, std::ios::end);
        const auto size = static_cast<long>(file.tellg());
        std::vector<char> last(kRecordLength);
        file.seekg(size - kRecordLength);
        file.read(last.data(), kRecordLength);
        file.seekp(size);
        file.write(last.data(), kRecordLength);
        const std::uint16_t lastRecord = 302;  // header included
        file.seekp(kDataLastRecordOffset);
        file.write(reinterpret_cast<const char*>(&lastRecord), 2);
    }
    ASSERT_TRUE(history.Update(chart.bars(), BarPeriod::kAsStored));
    EXPECT_EQ(history.BarCount(), 301);

    ViewOptions options = chart.bars().GetViewOptions();
    options.ma1Length = 3;
    chart.bars().SetViewOptions(options);
    ASSERT_TRUE(history.Update(chart.bars(), BarPeriod::kAsStored));
    EXPECT_FLOAT_EQ(history.MA1()[2], 2.0f);  // closes 1, 2, 3
    EXPECT_EQ(history.MA1()[1], 0.0f);

    std::filesystem::remove(chart.File("F1.DAT"));
    std::string problem;
    EXPECT_FALSE(history.Update(chart.bars(), BarPeriod::kAsStored, &problem));
    EXPECT_NE(problem.find("F1.DAT"), std::string::npos) << problem;
    EXPECT_EQ(history.BarCount(), 0);
}

TEST(ChartNavigatorTest, ScrollingStopsAtTheOldestAndTheNewestBar) {
    // A chart 800 units wide at the stored spacing of 4 shows 185 bars: fit 186, one fewer shown.
    const Size layout{800, 420};
    struct Case {
        const char* what;
        int barCount, scroll, expectedBehind;
    };
    const Case cases[] = {
        {"back a little", 1000, 50, 50},
        {"past the oldest: the oldest bar at the left edge", 1000, 5000, 815},
        {"past the newest", 1000, -10, 0},
        {"a history shorter than the chart does not scroll", 150, 40, 0},
        {"exactly as long as the chart", 185, 1, 0},
    };
    for (const Case& c : cases) {
        ChartFixture chart(SimpleBars(c.barCount));
        ChartNavigator navigator(chart.bars());
        ASSERT_EQ(navigator.VisibleBars(layout), 185);
        navigator.ScrollBy(c.scroll, layout);
        EXPECT_EQ(navigator.BarsBehindNewest(), c.expectedBehind) << c.what;
        const ShownBars* shown = navigator.Shown(layout);
        ASSERT_NE(shown, nullptr);
        if (c.expectedBehind > 0) {
            EXPECT_EQ(shown->Count(), c.barCount - c.expectedBehind) << c.what;
        }
    }
    ChartFixture chart(SimpleBars(1000));
    ChartNavigator navigator(chart.bars());
    navigator.ScrollToOldest(layout);
    EXPECT_EQ(navigator.BarsBehindNewest(), 815);
    navigator.ScrollToNewest();
    EXPECT_TRUE(navigator.Untouched());
    EXPECT_EQ(navigator.Shown(layout), chart.bars().Shown());  // the engine's own chart again
}

TEST(ChartNavigatorTest, ZoomStaysWithinOneToTwentyAndReturnsToTheStoredSpacing) {
    ChartFixture chart(SimpleBars(1000));
    ChartNavigator navigator(chart.bars());
    const Size layout{800, 420};
    ASSERT_EQ(chart.bars().GetBarSpace(), 4);
    navigator.ZoomBy(-10, layout);
    EXPECT_EQ(navigator.ZoomSpacing(), 1);
    navigator.ZoomBy(+3, layout);
    EXPECT_EQ(navigator.ZoomSpacing(), 0);  // back at the stored 4: untouched
    EXPECT_TRUE(navigator.Untouched());
    navigator.ZoomBy(+40, layout);
    EXPECT_EQ(navigator.Spacing(), 20);
    EXPECT_EQ(navigator.Picture(layout, false).options.barSpace, 20);
    navigator.ScrollBy(12, layout);
    navigator.ResetZoom();
    EXPECT_TRUE(navigator.Untouched());
}

TEST(ChartNavigatorTest, AnotherSecurityStartsAtItsNewestBarsAndADateIsKeptAsAsked) {
    ChartFixture chart(SimpleBars(3000));  // hundreds of weeks
    ChartNavigator navigator(chart.bars());
    const Size layout{800, 420};
    navigator.SetPeriod(BarPeriod::kWeekly, layout);
    navigator.ScrollBy(30, layout);
    ASSERT_EQ(navigator.BarsBehindNewest(), 30);
    chart.bars().RefreshCurrentSymbol();  // the same security read again keeps the place
    EXPECT_EQ(navigator.BarsBehindNewest(), 30);
    chart.bars().LoadCurrentSymbol();
    EXPECT_EQ(navigator.BarsBehindNewest(), 30);
    chart.bars().Reset();  // no security at all: another one
    EXPECT_EQ(navigator.BarsBehindNewest(), 0);
    EXPECT_EQ(navigator.Period(), BarPeriod::kWeekly);
    EXPECT_EQ(navigator.Shown(layout), nullptr);

    // --end keeps the bars through the date however few, and before the first none.
    ChartFixture dated(SimpleBars(1000));
    ChartNavigator pinned(dated.bars());
    ASSERT_NE(pinned.History(), nullptr);
    const DayNumber first = pinned.History()->Bars().front().date;
    ASSERT_TRUE(pinned.ScrollToDate(static_cast<DayNumber>(first + 1)));
    EXPECT_LE(pinned.Shown(layout)->Count(), 2);
    ASSERT_TRUE(pinned.ScrollToDate(static_cast<DayNumber>(first - 1)));
    EXPECT_EQ(pinned.Shown(layout)->Count(), 0);
}

// The download adds records to the security on show and the watcher reads it again: a chart
// looking back keeps its dates, a chart at the newest bar shows the new ones.
TEST(ChartNavigatorTest, NewBarsMoveOnlyAChartAtTheNewestBar) {
    ChartFixture chart(SimpleBars(1000));
    const std::string directory = std::filesystem::path(chart.File("MASTER")).parent_path();
    auto grow = [&directory](int rows) {
        QuoteDirectoryWriter writer;
        writer.AddSecurity(SimpleSecurity("IBM", "INTL BUSINESS", rows));
        writer.Write(directory);
    };
    ChartNavigator navigator(chart.bars());
    const Size layout{800, 420};
    navigator.ScrollBy(300, layout);
    const DayNumber newestInView = navigator.Shown(layout)->rows.back().date;
    grow(1010);
    ASSERT_TRUE(chart.bars().RefreshCurrentSymbol());
    EXPECT_EQ(navigator.Shown(layout)->rows.back().date, newestInView);
    EXPECT_EQ(navigator.BarsBehindNewest(), 310);

    navigator.ScrollToNewest();
    ASSERT_TRUE(navigator.Untouched());
    navigator.ZoomBy(+1, layout);  // drawn from the history, at the newest bar
    const DayNumber newest = navigator.Shown(layout)->rows.back().date;
    grow(1015);
    ASSERT_TRUE(chart.bars().RefreshCurrentSymbol());
    EXPECT_EQ(navigator.Shown(layout)->rows.back().date, newest + 5);
}

// Ctrl+wheel zooms around the mouse: the bar under it stays under it, wherever the chart is.
TEST(ChartNavigatorTest, ZoomAtTheMouseKeepsTheBarUnderIt) {
    ChartFixture chart(SimpleBars(3000));
    const Size layout{800, 420};
    auto barAt = [&](ChartNavigator& navigator, double x) {
        const ShownBars* shown = navigator.Shown(layout);
        const ChartLayout bars =
            ComputeChartLayout(layout.cx, layout.cy, navigator.Spacing(), shown->Count(), false);
        const int bar = BarIndexAt(bars, x);
        return bar < 0 ? DayNumber{0} : shown->rows[static_cast<std::size_t>(bar)].date;
    };
    struct Case {
        const char* what;
        int behind;
        int steps;
        double x;
    };
    const Case cases[] = {
        {"the chart as opened, wider", 0, +3, 201.0},
        {"looking back, wider", 500, +2, 401.0},
        {"looking back, narrower", 500, -2, 601.0},
        {"looking back, at the left edge", 900, +4, 13.0},
    };
    for (const Case& c : cases) {
        ChartNavigator navigator(chart.bars());
        navigator.ScrollBy(c.behind, layout);
        const DayNumber before = barAt(navigator, c.x);
        ASSERT_NE(before, 0) << c.what;
        navigator.ZoomAt(c.steps, layout, c.x);
        EXPECT_EQ(barAt(navigator, c.x), before) << c.what;
    }
    // At the newest bars the chart cannot move past them: the newest bar stays in view.
    ChartNavigator navigator(chart.bars());
    navigator.ZoomAt(-2, layout, 700.0);
    EXPECT_EQ(navigator.BarsBehindNewest(), 0);
}

// Fit History: the spacing that shows every bar of the history across the whole plot, a fraction
// of a unit where needed, for few bars as for many (the newest a spacing left of the axis, as the
// oldest is a spacing right of the left edge); several bars a unit for a long one.
TEST(ChartNavigatorTest, FitHistoryFillsTheWidthWhateverTheHistory) {
    struct Case {
        const char* what;
        int bars;
        double spacing;  // expected: the plot of 745 units over bars + 1
        bool whole;
    };
    const Case cases[] = {
        {"a short history spreads across the chart", 20, 745.0 / 21, true},
        {"a history just narrower than the chart", 300, 745.0 / 301, true},
        {"exactly one unit a bar", 744, 1.0, true},
        // Several bars a unit: the newest one a unit left of the axis.
        {"longer than the chart at one unit: columns of bars", 3000, 744.0 / 3000, true},
    };
    const Size layout{800, 420};
    for (const Case& c : cases) {
        ChartFixture chart(SimpleBars(c.bars));
        ChartNavigator navigator(chart.bars());
        navigator.ScrollBy(5, layout);
        navigator.FitHistory(layout);
        EXPECT_DOUBLE_EQ(navigator.ExactSpacing(), c.spacing) << c.what;
        EXPECT_EQ(navigator.BarsBehindNewest(), 0) << c.what;
        const ShownBars* shown = navigator.Shown(layout);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->Count(), c.bars) << c.what;
        const ChartPicture picture = navigator.Picture(layout, false);
        const ChartLayout bars = ChartScene(picture, layout, layout).Layout();
        EXPECT_EQ(bars.first == 0 && bars.last == c.bars - 1, c.whole) << c.what;
        if (c.whole) {
            EXPECT_EQ(bars.BarX(0),
                      ChartGeometry::kInset + static_cast<int>(std::lround(c.spacing)));
            EXPECT_NEAR(bars.AxisX() - bars.xLast, c.spacing, 1.0) << c.what;
            EXPECT_GT(bars.xLast, ChartGeometry::kTitleWithName) << "the title keeps the name";
        }
        navigator.ResetZoom();
        EXPECT_TRUE(navigator.Untouched()) << c.what;
    }
    // Zooming from a fit starts at its whole units: narrower by one, never wider than the fit.
    ChartFixture chart(SimpleBars(20));
    ChartNavigator navigator(chart.bars());
    navigator.FitHistory(layout);
    navigator.ZoomBy(-1, layout);
    EXPECT_EQ(navigator.ExactSpacing(), 34.0);
    navigator.FitHistory(layout);
    navigator.ZoomBy(+1, layout);
    EXPECT_EQ(navigator.ExactSpacing(), 35.0);
}

// A chart opened as it always was keeps its layout: a short history sits at the left at the
// stored spacing.
TEST(ChartNavigatorTest, AShortHistoryOpensAtTheStoredSpacing) {
    ChartFixture chart(SimpleBars(20));
    ChartNavigator navigator(chart.bars());
    const Size layout{800, 420};
    const ChartPicture picture = navigator.Picture(layout, false);
    EXPECT_EQ(picture.fittedSpacing, 0.0);
    const ChartLayout bars = ChartScene(picture, layout, layout).Layout();
    EXPECT_EQ(bars.spacing, 4.0);
    EXPECT_EQ(bars.BarX(0), 9);
    EXPECT_EQ(bars.xLast, 9 + 19 * 4);
}

TEST(ChartHistoryDrawingTest, MonthlyBarsTickTheYearsAndNameTheirPeriod) {
    ChartFixture chart(SimpleBars(1500), "IBM", "INTL BUSINESS   ");  // 2001 to early 2005
    ChartNavigator navigator(chart.bars());
    navigator.SetPeriod(BarPeriod::kMonthly, Size{800, 420});
    const ChartPicture picture = navigator.Picture(Size{800, 420}, false);
    RecordingDeviceContext dc;
    chart.bars().DrawChart(dc, {0, 0, 800, 420}, Size{800, 420}, picture);
    int ticks = 0;
    for (const auto& line : dc.Of(Kind::kLine)) {
        ticks += line.pen.width == 3;
    }
    EXPECT_EQ(ticks, 4);                               // January 2002, 2003, 2004 and 2005
    EXPECT_NE(dc.FindText("IBM (Monthly)"), nullptr);  // too few bars for the name
    // An average's segments start at its first segment: moved back to the start, one is drawn
    // back to every bar but the first.
    ShownBars early = *picture.bars;
    early.overlays[0].firstSegment = 1;
    ChartPicture latePicture = picture;
    latePicture.bars = &early;
    RecordingDeviceContext late;
    chart.bars().DrawChart(late, {0, 0, 800, 420}, Size{800, 420}, latePicture);
    int segments = 0;  // red sloped lines: the first average (the volume bars are red and upright)
    for (const auto& line : late.LinesOfColor(Rgb(255, 0, 0))) {
        segments += line.from.x != line.to.x;
    }
    EXPECT_EQ(segments, early.Count() - 1);
}

TEST(ChartHistoryDrawingTest, AnUntouchedNavigatorDrawsTheEnginesChart) {
    ChartFixture chart(SimpleBars(900));
    ChartNavigator navigator(chart.bars());
    RecordingDeviceContext engine, navigated;
    chart.bars().DrawChart(engine, {0, 0, 800, 420}, false, Size{800, 420});
    chart.bars().DrawChart(navigated, {0, 0, 800, 420}, Size{800, 420},
                           navigator.Picture(Size{800, 420}, false));
    ASSERT_EQ(engine.calls.size(), navigated.calls.size());
    for (std::size_t i = 0; i < engine.calls.size(); ++i) {
        EXPECT_EQ(engine.calls[i].from, navigated.calls[i].from) << i;
        EXPECT_EQ(engine.calls[i].to, navigated.calls[i].to) << i;
        EXPECT_EQ(engine.calls[i].text, navigated.calls[i].text) << i;
    }
}

// Closes near the top of single precision: the averages, kept in single precision as the chart
// keeps them, overflow. Such an average has no value: an empty cell, no read-out and no line, on
// the engine's chart and on the history's alike.
TEST(ChartHistoryDrawingTest, AnAverageThatOverflowsHasNoValue) {
    ChartFixture chart(BarsWithCloses(std::vector<float>(60, 1.5e38f)));
    chart.bars().SetMA1Length(3);
    chart.bars().SetMA2Length(5);
    const ViewOptions& options = chart.bars().GetViewOptions();
    ASSERT_TRUE(std::isinf(chart.bars().MA1().data[10]));  // the fault itself, kept as it is
    ChartHistory history;
    ASSERT_TRUE(history.Update(chart.bars(), BarPeriod::kAsStored));
    for (const std::string& csv : {HistoryCsv(history, options), LoadedSeriesCsv(chart.bars())}) {
        EXPECT_EQ(csv.find("inf"), std::string::npos);
        std::istringstream lines(csv);
        std::string line;
        std::getline(lines, line);
        for (int bar = 0; std::getline(lines, line); ++bar) {
            const std::vector<std::string> cells = CsvCells(line);
            ASSERT_EQ(cells.size(), 10u);
            EXPECT_EQ(cells[5], "1.5e+38") << bar;
            EXPECT_EQ(cells[8], "") << bar;
            EXPECT_EQ(cells[9], "") << bar;
        }
    }
    const Size size{800, 420};
    ChartNavigator navigator(chart.bars());
    const ChartPicture picture = navigator.Picture(size, false);
    EXPECT_EQ(DescribeBar(picture, 30).find("MA"), std::string::npos);
    // The chart is the chart without averages.
    const auto draw = [&] {
        RecordingDeviceContext engine, navigated;
        chart.bars().DrawChart(engine, {0, 0, size.cx, size.cy}, false, size);
        chart.bars().DrawChart(navigated, {0, 0, size.cx, size.cy}, size,
                               navigator.Picture(size, false));
        return std::make_pair(engine.calls.size(), navigated.calls.size());
    };
    const auto with = draw();
    chart.bars().SetShowMA1(0);
    chart.bars().SetShowMA2(0);
    EXPECT_EQ(with, draw());
}

}  // namespace
