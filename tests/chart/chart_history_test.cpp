// The whole history of a security behind a chart: reading all of a file, the window a picture
// shows, the viewport's limits and what the drawing makes of periods.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "chart/chart_history.h"
#include "chart/chart_layout.h"
#include "chart/chart_viewport.h"
#include "platform/recording_device_context.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/chart_fixture.h"

namespace {

using Kind = RecordingDeviceContext::Kind;

TEST(ChartHistoryTest, ReadsTheWholeFileAndShowsAWindowOfIt) {
    ChartFixture chart(IntradaySecurity(40000));  // beyond 32767 rows and a read's 16000
    ChartHistory history;
    ASSERT_TRUE(history.Update(chart.bars(), BarPeriod::kAsStored));
    ASSERT_EQ(history.BarCount(), 40000);
    EXPECT_EQ(history.Bars().back().close, 40000.0f);
    EXPECT_TRUE(history.Intraday());

    ChartPicture picture = chart.bars().Picture(false);
    history.ShowIn(picture, 39999);
    ASSERT_NE(picture.series, nullptr);
    EXPECT_EQ(picture.series->rowCount, ChartHistory::kWindowBars);
    EXPECT_EQ(picture.firstRow, 40000 - ChartHistory::kWindowBars);
    EXPECT_EQ(picture.series->close[0], static_cast<float>(picture.firstRow + 1));
    // The window's averages are those over the whole history.
    const int length = chart.bars().GetMA1Length();
    EXPECT_EQ((*picture.ma1)[0], history.MA1()[static_cast<std::size_t>(picture.firstRow)]);
    EXPECT_FLOAT_EQ((*picture.ma1)[0],
                    static_cast<float>(picture.firstRow + 1) - (length - 1) / 2.0f);

    history.ShowIn(picture, 99);  // an early window starts at the first bar
    EXPECT_EQ(picture.series->rowCount, 100);
    EXPECT_EQ(picture.firstRow, 0);
    history.ShowIn(picture, -1);  // no bar on or before a date
    EXPECT_EQ(picture.series->rowCount, 0);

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
    // The nightly download appends a record (28 bytes) without touching the header: the history
    // still reads what the header says, and a new header is seen at once.
    {
        std::fstream file(chart.File("F1.DAT"), std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(0, std::ios::end);
        const auto size = static_cast<long>(file.tellg());
        std::vector<char> last(28);
        file.seekg(size - 28);
        file.read(last.data(), 28);
        file.seekp(size);
        file.write(last.data(), 28);
        const std::uint16_t lastRecord = 302;  // header included
        file.seekp(2);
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

TEST(ChartViewportTest, ScrollingStopsAtTheOldestAndTheNewestBar) {
    struct Case {
        const char* what;
        int barCount, visible, scroll, expectedBack;
    };
    const Case cases[] = {
        {"back a little", 1000, 200, 50, 50},
        {"past the oldest: the oldest bar at the left edge", 1000, 200, 5000, 800},
        {"past the newest", 1000, 200, -10, 0},
        {"a history shorter than the chart does not scroll", 150, 200, 40, 0},
        {"exactly as long as the chart", 200, 200, 1, 0},
    };
    for (const Case& c : cases) {
        ChartViewport viewport;
        viewport.ScrollBy(c.scroll, c.barCount, c.visible);
        EXPECT_EQ(viewport.back, c.expectedBack) << c.what;
        EXPECT_EQ(viewport.End(c.barCount), c.barCount - 1 - c.expectedBack) << c.what;
    }
    ChartViewport viewport;
    viewport.ScrollToOldest(1000, 200);
    EXPECT_EQ(viewport.back, 800);
    viewport.ScrollToNewest();
    EXPECT_FALSE(viewport.Deviates());
    EXPECT_EQ(ChartViewport::VisibleBars(745, 4), 185);  // fit 186, one fewer shown
}

TEST(ChartViewportTest, ZoomStaysWithinOneToTwentyAndReturnsToTheStoredSpacing) {
    ChartViewport viewport;
    viewport.ZoomBy(-10, 4);
    EXPECT_EQ(viewport.zoomSpacing, 1);
    viewport.ZoomBy(+3, 4);
    EXPECT_EQ(viewport.zoomSpacing, 0);  // back at the stored 4: nothing deviates
    EXPECT_FALSE(viewport.Deviates());
    viewport.ZoomBy(+40, 4);
    EXPECT_EQ(viewport.Spacing(4), 20);
    viewport.back = 12;
    viewport.Reset();
    EXPECT_FALSE(viewport.Deviates());
}

TEST(ChartHistoryDrawingTest, MonthlyBarsTickTheYearsAndNameTheirPeriod) {
    ChartFixture chart(SimpleBars(1500), "IBM", "INTL BUSINESS   ");  // 2001 to early 2005
    ChartHistory history;
    ASSERT_TRUE(history.Update(chart.bars(), BarPeriod::kMonthly));
    ChartWindow window{&history, history.BarCount() - 1, 0};
    ChartPicture picture = chart.bars().Picture(false);
    window.ApplyTo(picture);
    RecordingDeviceContext dc;
    chart.bars().DrawPicture(dc, {0, 0, 800, 420}, Size{800, 420}, picture);
    int ticks = 0;
    for (const auto& line : dc.Of(Kind::kLine)) {
        ticks += line.pen.width == 3;
    }
    EXPECT_EQ(ticks, 4);                               // January 2002, 2003, 2004 and 2005
    EXPECT_NE(dc.FindText("IBM (Monthly)"), nullptr);  // too few bars for the name
    // The averages are complete from history row length - 1: with a window starting later,
    // segments are drawn from the window's second bar.
    picture.firstRow = 1000;
    RecordingDeviceContext late;
    chart.bars().DrawPicture(late, {0, 0, 800, 420}, Size{800, 420}, picture);
    int segments = 0;  // red sloped lines: the first average (the volume bars are red and upright)
    for (const auto& line : late.LinesOfColor(Rgb(255, 0, 0))) {
        segments += line.from.x != line.to.x;
    }
    EXPECT_EQ(segments, history.BarCount() - 1);
}

TEST(ChartHistoryDrawingTest, AnEmptyWindowLeavesTheEnginesChart) {
    ChartFixture chart(SimpleBars(900));
    RecordingDeviceContext engine, windowed;
    chart.bars().DrawChart(engine, {0, 0, 800, 420}, false, Size{800, 420});
    ChartPicture picture = chart.bars().Picture(false);
    ChartWindow().ApplyTo(picture);
    chart.bars().DrawPicture(windowed, {0, 0, 800, 420}, Size{800, 420}, picture);
    ASSERT_EQ(engine.calls.size(), windowed.calls.size());
    for (std::size_t i = 0; i < engine.calls.size(); ++i) {
        EXPECT_EQ(engine.calls[i].from, windowed.calls[i].from) << i;
        EXPECT_EQ(engine.calls[i].to, windowed.calls[i].to) << i;
        EXPECT_EQ(engine.calls[i].text, windowed.calls[i].text) << i;
    }
}

}  // namespace
