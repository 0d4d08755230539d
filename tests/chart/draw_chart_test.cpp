/*
 * Tests the classic chart drawing by replaying CBars::DrawChart or DrawChartPicture into a
 * RecordingDeviceContext and checking the recorded fills, lines and texts by kind, colour, place
 * and alignment. Most expectations are worked out on an 800 by 420 layout drawn one to one: a
 * bottom axis at y 5, a volume area 80 high above it, a price area from 85 to 405 and the price
 * axis at x 750, with margin labels at 752. Shown bars sit four units apart from x 9. Further
 * tests cover the bar read-out, price formatting and the default colour sets and palette.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "chart/bar_description.h"
#include "chart/bars.h"
#include "chart/chart_drawing.h"
#include "chart/chart_layout.h"
#include "chart/chart_scene.h"
#include "platform/recording_device_context.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/chart_fixture.h"

namespace {

using Kind = RecordingDeviceContext::Kind;

// A recorder that measures text as a screen would, six units a character.
class MeasuringDeviceContext : public RecordingDeviceContext {
public:
    // Six units a character whatever the font, so a six-character date measures 36. Giving a width
    // lets the drawing find top-edge texts that would overlap; the last test checks that a chart
    // whose texts never meet draws the same as with the plain recorder.
    std::optional<double> TextWidth(const std::string& text) override {
        return 6.0 * static_cast<double>(text.size());
    }
};
using Call = RecordingDeviceContext::Call;

// The tests take these as the default screen colours: black background, white axes and text, green
// high-low bars, cyan close ticks, red volume and first average, blue second average and print
// close ticks.
constexpr ColorRef kBlack = Rgb(0, 0, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);
constexpr ColorRef kGreen = Rgb(0, 255, 0);
constexpr ColorRef kCyan = Rgb(0, 255, 255);
constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kWhite = Rgb(255, 255, 255);

// The target and the layout size are the same, so logical units are device units and every
// coordinate below can be read straight off the layout.
RecordingDeviceContext Draw(CBars& bars, int width = 800, int height = 420, bool printing = false) {
    RecordingDeviceContext dc;
    bars.DrawChart(dc, {0, 0, width, height}, printing, Size{width, height});
    return dc;
}

// With spacing 4 the x of a line gives its bar: bar b of the shown range sits at 9 + 4 * (b -
// first shown).
std::vector<int> XsOf(const std::vector<Call>& lines) {
    std::vector<int> xs;
    for (const Call& line : lines)
        xs.push_back(line.from.x);
    return xs;
}

// The window takes the layout's 800 by 420 and the viewport the target's 1600 by 630 with a
// negative height and its origin at the bottom, so logical y grows upward and the layout is
// stretched to fill the target.
TEST(DrawChartTest, MappingStretchesTheLayoutOntoTheTarget) {
    ChartFixture chart(SimpleBars(50));
    RecordingDeviceContext dc;
    chart.bars().DrawChart(dc, {0, 0, 1600, 630}, false, Size{800, 420});
    EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
    EXPECT_EQ(dc.GetWindowExt(), (Size{800, 420}));
    EXPECT_EQ(dc.GetViewportExt(), (Size{1600, -630}));
    EXPECT_EQ(dc.GetViewportOrg(), (Point{0, 630}));
}

// An empty CBars gives exactly four calls: the background fill and three white lines, namely the
// bottom axis, the separator at y 84 (Hv 80 plus 4) and the price axis at x 750.
TEST(DrawChartTest, WithoutASeriesOnlyBackgroundAndAxes) {
    CBars bars;
    const RecordingDeviceContext dc = Draw(bars);
    ASSERT_EQ(dc.calls.size(), 4u);
    EXPECT_EQ(dc.calls[0].kind, Kind::kFillRect);
    EXPECT_EQ(dc.calls[0].rect, (Rect{0, 0, 800, 420}));
    EXPECT_EQ(dc.calls[0].brush.color, kBlack);
    const std::vector<Call> lines = dc.Of(Kind::kLine);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].from, (Point{5, 5}));
    EXPECT_EQ(lines[0].to, (Point{750, 5}));
    EXPECT_EQ(lines[1].from, (Point{5, 84}));  // the separator at Hv + 4
    EXPECT_EQ(lines[2].from, (Point{750, 5}));
    EXPECT_EQ(lines[2].to, (Point{750, 404}));
    for (const Call& line : lines)
        EXPECT_EQ(line.pen.color, kWhite);
}

// The same check is made for screen and for paper, because the two draw with different fonts and
// colours.
TEST(DrawChartTest, ToolsAndModesAreRestored) {
    ChartFixture chart(SimpleBars(300));
    for (bool printing : {false, true}) {
        // Every tool and mode is set to a distinctive value first, so any change the drawing left
        // behind would show in the checks that follow.
        RecordingDeviceContext dc;
        const Pen pen{PS_SOLID, 2, Rgb(1, 2, 3)};
        const Brush brush{Rgb(4, 5, 6)};
        const Font font{"Serif", 20};
        dc.SelectObject(&pen);
        dc.SelectObject(&brush);
        dc.SelectObject(&font);
        dc.SetTextColor(Rgb(7, 8, 9));
        dc.SetBkMode(OPAQUE);
        chart.bars().DrawChart(dc, {0, 0, 800, 420}, printing);
        EXPECT_EQ(dc.CurrentPen(), &pen);
        EXPECT_EQ(dc.CurrentBrush(), &brush);
        EXPECT_EQ(dc.CurrentFont(), &font);
        EXPECT_EQ(dc.GetTextColor(), Rgb(7, 8, 9));
        EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    }
}

// At width 800 only 185 bars fit between x 9 and the axis: 800 - 185 gives 615 as the first shown
// bar, and 9 + 184 * 4 = 745 is the last bar's x.
TEST(DrawChartTest, Width800ShowsBars615To799) {
    ChartFixture chart(SimpleBars(800));
    const RecordingDeviceContext dc = Draw(chart.bars());
    const std::vector<int> xs = XsOf(dc.LinesOfColor(kGreen));
    ASSERT_EQ(xs.size(), 185u);
    EXPECT_EQ(xs.front(), 9);
    EXPECT_EQ(xs.back(), 745);
}

// The price area is 320 high for the range 10 to 30, so 16 units a unit of price: low 10 maps to
// 85, high 20 to 85 + 160 = 245, high 30 to 405, each top plus one.
TEST(DrawChartTest, BarsTicksAndVolumeGeometry) {
    // Bar 0 seeds the range; bars 1 and 2 span lows 10 to highs 30: H = 420, Hv 80, Hp 320.
    const std::vector<QuoteBar> bars = {MakeBar(2001, 1, 2, 25, 15, 20, 500),
                                        MakeBar(2001, 1, 3, 20, 10, 15, 1000),
                                        MakeBar(2001, 1, 4, 30, 20, 25, 250)};
    ChartFixture chart(bars);
    const RecordingDeviceContext dc = Draw(chart.bars());
    const std::vector<Call> highLow = dc.LinesOfColor(kGreen);
    ASSERT_EQ(highLow.size(), 3u);
    EXPECT_EQ(highLow[1].from, (Point{13, 85}));  // low 10 at the bottom of the price area
    EXPECT_EQ(highLow[1].to, (Point{13, 246}));   // high 20: 85 + 160, plus one
    EXPECT_EQ(highLow[2].to, (Point{17, 406}));   // high 30 at the top (405), plus one
    const std::vector<Call> closes = dc.LinesOfColor(kCyan);
    ASSERT_EQ(closes.size(), 3u);
    // Close 15 maps to 85 + 5 * 16 = 165, and the tick runs two units right of the bar's x.
    EXPECT_EQ(closes[1].from, (Point{13, 165}));
    EXPECT_EQ(closes[1].to, (Point{15, 165}));
    const std::vector<Call> volumes = dc.LinesOfColor(kRed);
    // Red holds the moving average segments as well as the volume bars, so at least three lines
    // are expected, not exactly three.
    ASSERT_GE(volumes.size(), 3u);
    // Volumes scale to the largest, 1000, over Hv 80 from the top of the bottom axis: 500 reaches
    // 6 + 40 = 46 and 1000 reaches 6 + 80 = 86.
    EXPECT_EQ(volumes[0].from, (Point{9, 6}));
    EXPECT_EQ(volumes[0].to, (Point{9, 46}));  // 500 of 1000: half of Hv = 80
    EXPECT_EQ(volumes[1].to, (Point{13, 86}));
}

TEST(DrawChartTest, WithoutVolumeTheSeparatorSitsUnderTheAxis) {
    ChartFixture chart(SimpleBars(50));
    // With volume off Hv is 0, so the separator drops to y 4, which is 0 plus 4, just under the
    // axis.
    chart.bars().SetShowVolume(0);
    const RecordingDeviceContext dc = Draw(chart.bars());
    const std::vector<Call> axes = dc.LinesOfColor(kWhite);
    EXPECT_EQ(axes[1].from, (Point{5, 4}));
    EXPECT_EQ(axes[1].to, (Point{750, 4}));
    // A vertical red line would be a volume bar; only sloped average segments may remain.
    for (const Call& line : dc.LinesOfColor(kRed)) {
        EXPECT_NE(line.from.x, line.to.x);  // moving-average segments only, no volume bars
    }
    EXPECT_EQ(dc.FindText("  1K"), nullptr);
    // No text may carry the thousands suffix, so the volume label is gone as well as the bars.
    for (const Call& text : dc.Of(Kind::kText))
        EXPECT_EQ(text.text.find('K'), std::string::npos);
}

TEST(DrawChartTest, LabelsAndTheirPlaces) {
    std::vector<QuoteBar> bars;
    for (int day = 1; day <= 20; ++day)
        bars.push_back(MakeBar(2001, 3, day, 200, 100, 150, 1234567));
    // Lowering only the last close gives the last-close label a place of its own between the fixed
    // highest and lowest labels.
    bars.back().close = 120.0f;
    ChartFixture chart(bars);
    const RecordingDeviceContext dc = Draw(chart.bars());

    const Call* last = dc.FindText("120.00");
    ASSERT_NE(last, nullptr);
    // Close 120 in the range 100 to 200 over 320 units maps to 85 + 0.2 * 320 = 149, which is the
    // 85 + 64 checked here.
    EXPECT_EQ(last->from, (Point{752, 85 + 64}));
    EXPECT_EQ(last->textAlign, TA_LEFT | TA_BASELINE);
    EXPECT_EQ(last->textColor, kCyan);
    const Call* highest = dc.FindText("200.00");
    ASSERT_NE(highest, nullptr);
    EXPECT_EQ(highest->from, (Point{752, 417}));
    EXPECT_EQ(highest->textAlign, TA_LEFT | TA_TOP);
    EXPECT_EQ(highest->textColor, kWhite);
    const Call* lowest = dc.FindText("100.00");
    ASSERT_NE(lowest, nullptr);
    EXPECT_EQ(lowest->from, (Point{752, 85}));
    EXPECT_EQ(lowest->textAlign, TA_LEFT | TA_BASELINE);
    // A volume of 1234567 is shown in thousands with the remainder dropped.
    const Call* volume = dc.FindText("1234K");
    ASSERT_NE(volume, nullptr);
    // The volume label hangs from the bottom of the price area into the volume area, top-aligned
    // where the lowest price sits on its baseline.
    EXPECT_EQ(volume->from, (Point{752, 85}));
    EXPECT_EQ(volume->textAlign, TA_LEFT | TA_TOP);
    const Call* firstDate = dc.FindText("010301");
    ASSERT_NE(firstDate, nullptr);
    EXPECT_EQ(firstDate->from, (Point{7, 417}));
    const Call* lastDate = dc.FindText("010320");
    ASSERT_NE(lastDate, nullptr);
    // Dates are year, month and day two digits each; the last one is right-aligned at its bar's x,
    // the twentieth bar at 9 + 19 * 4 = 85.
    EXPECT_EQ(lastDate->from, (Point{9 + 19 * 4, 417}));
    EXPECT_EQ(lastDate->textAlign, TA_RIGHT | TA_TOP);
    // All text is transparent over the chart, in the device's own font on screen.
    for (const Call& text : dc.Of(Kind::kText)) {
        EXPECT_EQ(text.bkMode, TRANSPARENT);
        EXPECT_FALSE(text.font.has_value());
    }
}

// With prices from 100 to 200 the fixed labels give way to a last close at or beyond 95 percent of
// the range (195 hides the highest, 194 keeps it) or at or below 5 percent (105 hides the lowest,
// 106 keeps it).
TEST(DrawChartTest, FixedLabelsGiveWayToTheLastCloseAt95And5Percent) {
    struct Case {
        float lastClose;
        bool highest;
        bool lowest;
    };
    for (Case c : {Case{195.0f, false, true}, Case{194.0f, true, true}, Case{105.0f, true, false},
                   Case{106.0f, true, true}}) {
        std::vector<QuoteBar> bars;
        for (int day = 1; day <= 5; ++day)
            bars.push_back(MakeBar(2001, 3, day, 200, 100, 150));
        bars.back().close = c.lastClose;
        ChartFixture chart(bars);
        const RecordingDeviceContext dc = Draw(chart.bars());
        EXPECT_EQ(dc.FindText("200.00") != nullptr, c.highest) << c.lastClose;
        EXPECT_EQ(dc.FindText("100.00") != nullptr, c.lowest) << c.lastClose;
    }
}

// MarginLabels names exactly the labels the drawing puts right of the price axis, and a margin
// font is selected for them alone.
TEST(DrawChartTest, MarginLabelsAreTheLabelsDrawnRightOfTheAxis) {
    std::vector<QuoteBar> bars;
    // Prices with five integer digits and a volume of 123456789 give the widest margin labels.
    for (int day = 1; day <= 20; ++day)
        bars.push_back(MakeBar(2001, 3, day, 19787.5f, 19663.25f, 19725.0f, 123456789));
    std::vector<QuoteBar> badLast = bars;
    badLast.back().low = 0.0f;  // a bad bar: hidden, the bar before gives the last close
    badLast[18].close = 19700.0f;
    std::vector<QuoteBar> nearTop = bars;
    nearTop.back().close = 19787.0f;  // the highest price gives way
    // Each case lists the margin labels in the order they are drawn: last close, highest, lowest,
    // then volume when shown.
    const struct {
        const char* name;
        std::vector<QuoteBar> bars;
        bool volume, hide;
        std::vector<std::string> labels;
    } cases[] = {
        {"all four", bars, true, false, {"19725.00", "19787.50", "19663.25", "123456K"}},
        {"no volume", bars, false, false, {"19725.00", "19787.50", "19663.25"}},
        {"near the top", nearTop, true, false, {"19787.00", "19663.25", "123456K"}},
        {"hidden last bar", badLast, true, true, {"19700.00", "19787.50", "19663.25", "123456K"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChartFixture chart(c.bars);
        chart.bars().SetShowVolume(c.volume);
        chart.bars().SetHideBadData(c.hide);
        ChartPicture picture = chart.bars().Picture(false);
        EXPECT_EQ(MarginLabels(ChartScene(picture, Size{800, 420}, Size{800, 420})), c.labels);
        const Font small{"", 9};
        RecordingDeviceContext dc;
        DrawingDetails details;
        details.marginFont = &small;
        DrawChartPicture(dc, {0, 0, 800, 420}, ChartScene(picture, Size{800, 420}, Size{800, 420}),
                         details);
        std::vector<std::string> drawn;
        for (const Call& text : dc.Of(Kind::kText)) {
            // Margin labels are told apart by their x alone, two units right of the price axis.
            const bool inMargin = text.from.x == 752;
            if (inMargin)
                drawn.push_back(text.text);
            // Only the margin labels carry the margin font; every other text keeps the device's
            // own.
            EXPECT_EQ(text.font.has_value(), inMargin) << text.text;
        }
        EXPECT_EQ(drawn, c.labels);
        // The recorder started with no font, and the drawing leaves it that way after selecting
        // the margin font.
        EXPECT_EQ(dc.CurrentFont(), nullptr);
    }
    CBars empty;
    const ChartPicture none = empty.Picture(false);
    EXPECT_TRUE(MarginLabels(ChartScene(none, Size{800, 420}, Size{800, 420})).empty());
}

TEST(DrawChartTest, TitlePlacementAroundXLast350) {
    // With spacing 1 the last bar sits at 350 for 345 bars and 352 for 347, which puts the title
    // either side of its threshold.
    for (int count : {345, 347}) {  // spacing 1: xLast = 6 + count - 1
        ChartFixture chart(SimpleBars(count), "IBM", "INTL BUSINESS");
        chart.bars().SetBarSpace(1);
        const RecordingDeviceContext dc = Draw(chart.bars());
        const Call* symbol = dc.FindText("IBM");
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->textColor, kCyan);
        const Call* name = dc.FindText("INTL BUSINESS   ");
        if (count == 345) {
            // At xLast 350 the symbol alone is centred at 350 / 2 = 175.
            EXPECT_EQ(symbol->from, (Point{175, 417}));
            EXPECT_EQ(symbol->textAlign, TA_CENTER | TA_TOP);
            EXPECT_EQ(name, nullptr);
        } else {
            // At xLast 352 the title splits at 352 / 2 = 176: the symbol ends five units left of
            // it and the padded name starts there.
            EXPECT_EQ(symbol->from, (Point{171, 417}));
            EXPECT_EQ(symbol->textAlign, TA_RIGHT | TA_TOP);
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->from, (Point{176, 417}));
            EXPECT_EQ(name->textAlign, TA_LEFT | TA_TOP);
        }
    }
}

TEST(DrawChartTest, MonthTicksIncludingUnderTheFirstShownBar) {
    // 800 bars from 2 January 2001 on consecutive days; with W = 800 bar 615 is the first shown.
    ChartFixture chart(SimpleBars(800));
    const RecordingDeviceContext dc = Draw(chart.bars());
    std::vector<Call> ticks;
    // Month ticks are told from the other lines by their pen width of 3.
    for (const Call& line : dc.Of(Kind::kLine)) {
        if (line.pen.width == 3)
            ticks.push_back(line);
    }
    ASSERT_FALSE(ticks.empty());
    const PriceSeries& series = chart.bars().Series();
    int expected = 0;
    // The expected count starts at bar 615, compared with bar 614, so a change of month under the
    // first shown bar is counted too.
    for (int i = 615; i < 800; ++i) {
        if (!SameMonth(series.date[i], series.date[i - 1]))
            ++expected;
    }
    EXPECT_EQ(static_cast<int>(ticks.size()), expected);
    for (const Call& tick : ticks) {
        // Each tick runs from the bottom edge up to the axis at y 5, under the bars it marks.
        EXPECT_EQ(tick.from.y, 0);
        EXPECT_EQ(tick.to.y, 5);
        EXPECT_EQ(tick.pen.color, kWhite);
        // The tick's x gives back its bar by the spacing of 4 from x 9, and that bar must differ
        // in month from the bar before.
        const int bar = 615 + (tick.from.x - 9) / 4;
        EXPECT_FALSE(SameMonth(series.date[bar], series.date[bar - 1])) << bar;
    }

    // 31 March and 1 April on bars 10 and 11; the first shown bar differs from the one before.
    std::vector<QuoteBar> bars;
    for (int day = 21; day <= 31; ++day)
        bars.push_back(MakeBar(2001, 3, day, 2, 1, 1.5f));
    bars.push_back(MakeBar(2001, 4, 1, 2, 1, 1.5f));
    ChartFixture shortChart(bars);
    const RecordingDeviceContext shortDc = Draw(shortChart.bars());
    std::vector<int> tickXs;
    for (const Call& line : shortDc.Of(Kind::kLine)) {
        if (line.pen.width == 3)
            tickXs.push_back(line.from.x);
    }
    // Only 1 April, bar 11 at 9 + 44 = 53, is ticked; bar 0 has no bar before it and gets no tick.
    EXPECT_EQ(tickXs, (std::vector<int>{9 + 11 * 4}));
}

// Intraday bars (period 'I'): the dates along the top carry the time, the ticks mark the days.
TEST(DrawChartTest, IntradayDatesCarryTheTimeAndTicksMarkTheDays) {
    WrittenSecurity security;
    security.symbol = "FIB";
    security.name = "INDEX FUTURE";
    security.period = kPeriodIntraday;
    // Seven fields of four bytes each make a record of 28 bytes.
    security.recordLength = 28;
    security.fields = {kDateField, kTimeField,  kOpenField,  kHighField,
                       kLowField,  kCloseField, kVolumeField};
    for (int day = 2; day <= 4; ++day) {
        for (int hour = 9; hour <= 17; ++hour) {
            QuoteBar bar = MakeBar(2003, 1, day, 12, 10, 11);
            // The time is hours, minutes and seconds packed as decimal digits, so hour 9 gives
            // 91500, shown as 09:15.
            bar.time = hour * 10000 + 1500;
            security.bars.push_back(bar);
        }
    }
    ChartFixture chart(security);
    const RecordingDeviceContext dc = Draw(chart.bars());
    EXPECT_NE(dc.FindText("030102 09:15"), nullptr);  // the first bar
    EXPECT_NE(dc.FindText("030104 17:15"), nullptr);  // the last
    std::vector<int> tickXs;
    for (const Call& line : dc.Of(Kind::kLine)) {
        if (line.pen.width == 3)
            tickXs.push_back(line.from.x);
    }
    // Bars 9 and 18 open the second and the third day; no month changes.
    EXPECT_EQ(tickXs, (std::vector<int>{9 + 9 * 4, 9 + 18 * 4}));
    // The read-out spells the same bar with a four-digit year and dashes.
    EXPECT_EQ(DescribeBar(chart.bars(), 9).substr(0, 16), "2003-01-03 09:15");
}

TEST(DrawChartTest, MovingAverageSegmentsStartAfterTheirLength) {
    ChartFixture chart(SimpleBars(40));
    // With the second average off no blue line may appear, and red holds only the first average
    // and volume bars.
    chart.bars().SetShowMA2(0);
    const RecordingDeviceContext dc = Draw(chart.bars());
    const std::vector<Call> ma1 = dc.LinesOfColor(kRed);
    std::vector<Call> segments;
    for (const Call& line : ma1) {
        if (line.from.x != line.to.x)
            segments.push_back(line);  // not a volume bar
    }
    ASSERT_FALSE(segments.empty());
    // Each segment is drawn from the later bar back to the earlier one; the first joins bar 11 to
    // bar 10, and every later bar adds one, so 40 bars give 29 segments.
    EXPECT_EQ(segments.front().from.x, 9 + 11 * 4);  // ends (is drawn from) bar 11
    EXPECT_EQ(segments.front().to.x, 9 + 10 * 4);    // back to bar 10
    EXPECT_EQ(segments.size(), 40u - 11u);
    EXPECT_TRUE(dc.LinesOfColor(kBlue).empty());
}

// Lengths below 1 reach the engine only from code (the dialog and the settings clamp): such an
// average is all zeros, and its segments start at bar 1, never reaching back before row 0.
TEST(DrawChartTest, AverageLengthsBelowOneStartAtTheSecondBar) {
    ChartFixture chart(SimpleBars(40));
    // Volume off leaves only average segments in red and blue, so every line of those colours
    // counts.
    chart.bars().SetShowVolume(0);
    for (int length : {-1, 0}) {
        chart.bars().SetMA1Length(length);
        chart.bars().SetMA2Length(length);
        const RecordingDeviceContext dc = Draw(chart.bars());
        for (ColorRef color : {kRed, kBlue}) {
            const std::vector<Call> segments = dc.LinesOfColor(color);
            // Either length gives 39 segments for 40 bars, the first drawn back to bar 0 at x 9.
            ASSERT_EQ(segments.size(), 39u) << length;
            EXPECT_EQ(segments.front().to.x, 9) << length;  // from bar 1 back to bar 0
        }
    }
}

// A record layout without HIGH and LOW (8 and 12 bytes) takes its range from the closes and shows
// close ticks only; one without VOL (8 and 16 bytes) draws no volume bars and no volume label.
TEST(DrawChartTest, LayoutsWithoutHighLowOrVolumeDrawWhatTheyHave) {
    std::vector<QuoteBar> bars;
    for (int day = 1; day <= 28; ++day)
        bars.push_back(MakeBar(2001, 2, day, 0, 0, static_cast<float>(100 + day)));
    for (int recordLength : {8, 12, 16}) {
        SCOPED_TRACE(recordLength);
        ChartFixture chart(bars, "C", "CLOSES", recordLength);
        const RecordingDeviceContext dc = Draw(chart.bars());
        // By these checks only 16 bytes hold high and low and only 12 bytes hold volume; 8 bytes
        // hold neither.
        const bool hasHighLow = recordLength == 16;
        const bool hasVolume = recordLength == 12;
        EXPECT_EQ(dc.LinesOfColor(kGreen).empty(), !hasHighLow);
        std::vector<Call> volumeBars;
        for (const Call& line : dc.LinesOfColor(kRed))
            if (line.from.x == line.to.x)
                volumeBars.push_back(line);
        EXPECT_EQ(volumeBars.size(), hasVolume ? 28u : 0u);
        EXPECT_EQ(dc.FindText("  1K") != nullptr, hasVolume);
        // A missing field must never show as -1, neither as volume nor as a price.
        EXPECT_EQ(dc.FindText(" -1"), nullptr);
        if (!hasHighLow) {
            // The closes span the price area: the newest at its top, the highest label given way.
            const std::vector<Call> ticks = dc.LinesOfColor(kCyan);
            ASSERT_EQ(ticks.size(), 28u);
            // The newest close is the highest, so its tick sits at the top of the price area, 405,
            // which is 420 - 15.
            EXPECT_EQ(ticks.back().from.y, 420 - 15);
            EXPECT_NE(ticks.front().from.y, ticks.back().from.y);
            EXPECT_NE(dc.FindText("128.00"), nullptr);  // the last close
            EXPECT_EQ(dc.FindText(" -1.00"), nullptr);
        }
    }
}

TEST(DrawChartTest, ZeroRangeAndZeroVolumeDrawFlatBarsAtTheBottom) {
    std::vector<QuoteBar> bars;
    for (int day = 1; day <= 10; ++day)
        bars.push_back(MakeBar(2001, 3, day, 5, 5, 5, 0));
    ChartFixture chart(bars);
    const RecordingDeviceContext dc = Draw(chart.bars());
    for (const Call& bar : dc.LinesOfColor(kGreen)) {
        // A zero range puts every bar at the bottom of the price area, still one unit tall.
        EXPECT_EQ(bar.from.y, 85);
        EXPECT_EQ(bar.to.y, 86);
    }
    for (const Call& volume : dc.LinesOfColor(kRed)) {
        if (volume.from.x == volume.to.x) {
            // A zero largest volume gives every volume bar no height above the axis top at 6.
            EXPECT_EQ(volume.to.y, 6);
        }
    }
    EXPECT_NE(dc.FindText("  0"), nullptr);
}

TEST(DrawChartTest, AFirstBarFarOutsideTheRangeIsClampedNotOverflowed) {
    // The first bar's high and low sit near the limits of float while the others span one
    // ten-thousandth.
    std::vector<QuoteBar> bars = {MakeBar(2001, 3, 1, 3.0e38f, -3.0e38f, 1.0f)};
    for (int day = 2; day <= 10; ++day)
        bars.push_back(MakeBar(2001, 3, day, 1.0001f, 1.0f, 1.0f));
    ChartFixture chart(bars);
    const RecordingDeviceContext dc = Draw(chart.bars());
    const std::vector<Call> highLow = dc.LinesOfColor(kGreen);
    ASSERT_EQ(highLow.size(), 10u);
    // The far-off high is clamped to a million units above the bottom of the price area, plus one,
    // rather than overflowing an int.
    EXPECT_EQ(highLow[0].to.y, 85 + 1000000 + 1);
}

TEST(DrawChartTest, EmptyWindowOrTargetDrawsNothing) {
    ChartFixture chart(SimpleBars(50));
    // A zero layout width or height, like an empty target below, yields no call at all, not even
    // the background fill.
    for (Size size : {Size{0, 420}, Size{800, 0}}) {
        RecordingDeviceContext dc;
        chart.bars().DrawChart(dc, {0, 0, 800, 420}, false, Size{size.cx, size.cy});
        EXPECT_TRUE(dc.calls.empty());
    }
    RecordingDeviceContext dc;
    chart.bars().DrawChart(dc, {0, 0, 0, 0}, false, Size{800, 420});
    EXPECT_TRUE(dc.calls.empty());
}

TEST(DrawChartTest, HideBadDataLeavesBadBarsOut) {
    std::vector<QuoteBar> bars;
    for (int day = 1; day <= 12; ++day)
        bars.push_back(MakeBar(2001, 3, day, 20, 10, 15));
    // Three bars are bad by kind: all zero, a negative low, and a low above its high.
    bars[5] = MakeBar(2001, 3, 6, 0, 0, 0);      // all zero
    bars[7] = MakeBar(2001, 3, 8, 500, -5, 15);  // negative low, far-off high
    bars[9] = MakeBar(2001, 3, 10, 10, 20, 15);  // low above high
    // A high of 300 with close 250 and low 10 is not bad, so it sets the highest price once the
    // spike is hidden.
    bars[11] = MakeBar(2001, 3, 12, 300, 10, 250);
    ChartFixture chart(bars);

    const RecordingDeviceContext shown = Draw(chart.bars());
    EXPECT_EQ(shown.LinesOfColor(kGreen).size(), 12u);
    EXPECT_NE(shown.FindText("500.00"), nullptr);  // the spike sets the highest price
    EXPECT_NE(shown.FindText(" -5.00"), nullptr);

    chart.bars().SetHideBadData(1);
    const RecordingDeviceContext hidden = Draw(chart.bars());
    const std::vector<int> xs = XsOf(hidden.LinesOfColor(kGreen));
    // Of twelve bars three are left out; none is drawn at its x, 9 + 4 * bad.
    EXPECT_EQ(xs.size(), 9u);
    for (int bad : {5, 7, 9}) {
        EXPECT_EQ(std::count(xs.begin(), xs.end(), 9 + bad * 4), 0) << bad;
    }
    // With the bad bars out the range becomes 10 to 300, and every bar stays inside the price area
    // from 85 to its top plus one.
    EXPECT_NE(hidden.FindText("300.00"), nullptr);
    EXPECT_NE(hidden.FindText(" 10.00"), nullptr);
    EXPECT_EQ(hidden.FindText("500.00"), nullptr);
    for (const Call& bar : hidden.LinesOfColor(kGreen)) {
        EXPECT_GE(bar.from.y, 85);
        EXPECT_LE(bar.to.y, 406);
    }
}

TEST(DrawChartTest, ColoursOnScreenAndOnPaper) {
    ChartFixture chart(SimpleBars(60));
    // Palette index 7 is the white checked for the committed background below.
    chart.bars().SetWorkingColor(static_cast<int>(ChartColorIndex::Background), 7);
    const RecordingDeviceContext uncommitted = Draw(chart.bars());
    // A working colour not yet committed leaves the screen drawing black, and after drawing the
    // working set matches the screen set again.
    EXPECT_EQ(uncommitted.calls[0].brush.color, kBlack);
    EXPECT_EQ(chart.bars().WorkingColorSet(), chart.bars().ScreenColorSet());

    chart.bars().SetWorkingColor(static_cast<int>(ChartColorIndex::Background), 7);
    chart.bars().SetWorkingColor(static_cast<int>(ChartColorIndex::Axes), 4);
    // Committing both the background and the axes at once makes the white background show on
    // screen.
    chart.bars().CommitWorkingColors();
    const RecordingDeviceContext committed = Draw(chart.bars());
    EXPECT_EQ(committed.calls[0].brush.color, kWhite);

    const RecordingDeviceContext paper = Draw(chart.bars(), 800, 420, true);
    // Paper draws with the print set whatever the screen shows: a white background, lines and text
    // only in black or blue.
    EXPECT_EQ(paper.calls[0].brush.color, kWhite);
    for (const Call& line : paper.Of(Kind::kLine)) {
        EXPECT_TRUE(line.pen.color == kBlack || line.pen.color == kBlue);
    }
    // The print set gives the close ticks blue, one a bar, so all 60 blue lines are close ticks.
    EXPECT_EQ(paper.LinesOfColor(kBlue).size(), 60u);  // the close ticks
    for (const Call& text : paper.Of(Kind::kText)) {
        // Every printed text carries a font of its own, height 12 and weight 700.
        ASSERT_TRUE(text.font.has_value());
        EXPECT_EQ(text.font->face, "Arial");
        EXPECT_EQ(text.font->height, 12);
        EXPECT_EQ(text.font->weight, 700);
        EXPECT_TRUE(text.textColor == kBlack || text.textColor == kBlue);
    }
}

TEST(BarDescriptionTest, DateValuesTheFileHoldsAndCompleteAverages) {
    std::vector<QuoteBar> bars;
    for (int day = 1; day <= 25; ++day)
        bars.push_back(MakeBar(2001, 3, day, 20, 10, 15, 1500));
    ChartFixture chart(bars);
    // The first bar has no averages, since they appear only where complete; the last bar, 24,
    // shows both.
    EXPECT_EQ(DescribeBar(chart.bars(), 0),
              "2001-03-01  O 15.00  H 20.00  L 10.00  C 15.00  Vol 1500");
    EXPECT_EQ(DescribeBar(chart.bars(), 24),
              "2001-03-25  O 15.00  H 20.00  L 10.00  C 15.00  Vol 1500  MA1 15.00  MA2 15.00");
    // A bar past the end, 25 of 25, describes as an empty string.
    EXPECT_EQ(DescribeBar(chart.bars(), 25), "");
    ChartFixture closesOnly(bars, "C", "CLOSES", 8);
    EXPECT_EQ(DescribeBar(closesOnly.bars(), 3), "2001-03-04  C 15.00");
    // W = 800 with spacing 4 on a view of 1600 pixels: bar 0 at logical 9, device 18 and 19.
    const ChartPicture picture = chart.bars().Picture(false);
    // The 800 by 420 layout drawn onto 1600 by 840 doubles every unit: bar 0 at logical 9 covers
    // device 18 and 19, device 26 is logical 13 and bar 1, and device 1590 is logical 795, right
    // of the axis, so no bar.
    const ChartScene scene(picture, Size{800, 420}, Size{1600, 840});
    EXPECT_EQ(scene.BarAtPixel(18), 0);
    EXPECT_EQ(scene.BarAtPixel(26), 1);
    EXPECT_EQ(scene.BarAtPixel(1590), -1);
}

// Sub-cent securities need more than two decimals in the read-out: at least four significant
// digits show.
TEST(BarDescriptionTest, PricesShowTheDigitsTheyNeed) {
    const struct {
        float price;
        const char* text;
    } cases[] = {{0.0035f, "0.003500"}, {0.0083f, "0.008300"}, {0.5f, "0.5000"},
                 {5.25f, "5.250"},      {12.5f, "12.50"},      {19725.0f, "19725.00"},
                 {0.0f, "0.00"},        {-1.0f, "-1.000"}};
    // Prices keep at least two decimals and otherwise enough for four significant digits: 0.0035
    // takes six, 0.5 four, 5.25 three, 12.5 and 19725 two; -1 takes three like 1.
    for (const auto& c : cases) {
        EXPECT_EQ(PriceReadout(c.price), c.text);
    }
}

TEST(ChartColorsTest, DefaultsAndPalette) {
    CBars bars;
    // Ten elements each hold a palette index; screen and print sets differ in every element but
    // the second average.
    EXPECT_EQ(bars.ScreenColorSet(), (ColorSet{0, 7, 2, 3, 7, 3, 3, 4, 1, 4}));
    EXPECT_EQ(bars.PrintColorSet(), (ColorSet{7, 0, 0, 1, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(bars.WorkingColorSet(), bars.ScreenColorSet());
    EXPECT_EQ(bars.GetPaletteColor(3), Rgb(0, 255, 255));
    EXPECT_EQ(bars.GetPaletteColor(4), Rgb(255, 0, 0));
    EXPECT_STREQ(bars.GetElementName(2), "High-Low Bar");
    EXPECT_EQ(bars.GetElementColor(0), kBlack);
    // Indices outside the palette and elements outside the ten are ignored.
    bars.SetWorkingColor(0, 8);
    bars.SetWorkingColor(0, -1);
    bars.SetWorkingColor(10, 3);
    bars.SetWorkingColor(-1, 3);
    EXPECT_EQ(bars.WorkingColorSet(), bars.ScreenColorSet());
    // Reads outside the palette or the elements give black, and an unknown element an empty name.
    EXPECT_EQ(bars.GetPaletteColor(8), kBlack);
    EXPECT_EQ(bars.GetElementColor(12), kBlack);
    EXPECT_STREQ(bars.GetElementName(10), "");
}

}  // namespace

namespace {

// With few bars the dates and the title would fall on each other and off the left edge: they are
// spread over the chart's width instead, the name kept. A chart whose texts never met is drawn as
// it always was.
TEST(DrawChartTest, CrowdedTopEdgeTextsSpreadOverTheChart) {
    std::vector<QuoteBar> few;
    for (int day = 1; day <= 6; ++day)
        few.push_back(MakeBar(2001, 3, day, 20, 10, 15, 1500));
    ChartFixture chart(few, "IBM", "INTL BUSINESS");
    MeasuringDeviceContext dc;
    // Six bars end far left of the axis, so the dates and the title would collide near the left
    // edge.
    chart.bars().DrawChart(dc, {0, 0, 800, 420}, false);
    const auto* first = dc.FindText("010301");
    const auto* last = dc.FindText("010306");
    const auto* symbol = dc.FindText("IBM");
    const auto* name = dc.FindText("INTL BUSINESS   ");  // as MASTER pads it
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    ASSERT_NE(symbol, nullptr);
    ASSERT_NE(name, nullptr);  // kept, though the bars end far left
    // The first date keeps its usual place two units left of bar 0 at 9.
    EXPECT_EQ(first->from.x, 7);
    EXPECT_EQ(last->from.x, 750);  // ending at the price axis
    EXPECT_EQ(last->textAlign & TA_RIGHT, static_cast<unsigned>(TA_RIGHT));
    // The title is centred over half the axis, 750 / 2 = 375: the symbol ends five units left of
    // it and the name starts there.
    EXPECT_EQ(symbol->from.x, 375 - 5);
    EXPECT_EQ(name->from.x, 375);

    // Nine hundred bars fill the chart, so its top-edge texts never meet and the measured drawing
    // must match the plain one call for call.
    ChartFixture full(SimpleBars(900));
    RecordingDeviceContext usual;
    MeasuringDeviceContext measured;
    full.bars().DrawChart(usual, {0, 0, 800, 420}, false);
    full.bars().DrawChart(measured, {0, 0, 800, 420}, false);
    ASSERT_EQ(usual.calls.size(), measured.calls.size());
    for (std::size_t i = 0; i < usual.calls.size(); ++i) {
        EXPECT_EQ(usual.calls[i].from, measured.calls[i].from) << i;
        EXPECT_EQ(usual.calls[i].text, measured.calls[i].text) << i;
    }
}

}  // namespace
