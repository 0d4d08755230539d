/*
 * Checks how each chart style draws a small table of price records, by drawing into a recording
 * device context and comparing the recorded calls with geometry worked out from the price pane's
 * own map. StyledChart builds a five-bar picture with fixed spacing, draws it and gives back the
 * vertical level of any price, so expected wicks, bodies and ticks can be written in surface
 * units. BarLines, LinesOf and BodiesOf reduce the recorded calls to plain comparable values. Bar
 * 0's centre is 15 units in, and each later bar is 10 further right.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/bar_styles.h"
#include "chart/chart_drawing.h"
#include "chart/chart_scene.h"
#include "platform/recording_device_context.h"
#include "quotes/dates.h"

namespace {

using Kind = RecordingDeviceContext::Kind;
using Call = RecordingDeviceContext::Call;

// Colours the drawing is checked against: green for up bars and lines, red for down, cyan for the
// close tick of plain OHLC bars, and white for the axes that BarLines drops.
constexpr ColorRef kGreen = Rgb(0, 255, 0);
constexpr ColorRef kCyan = Rgb(0, 255, 255);
constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kWhite = Rgb(255, 255, 255);

// One record's prices. An open of 0 stands for a record without an open, as the table below uses
// it.
struct Prices {
    float open, high, low, close;
};

// Up, down, flat, a bad record whose open lies above its high, and a record without an open.
const std::vector<Prices> kTable = {
    {10.0f, 12.0f, 9.0f, 11.0f},  // up
    {11.0f, 11.5f, 9.5f, 10.0f},  // down
    {10.0f, 11.0f, 9.0f, 10.0f},  // flat: up
    {14.0f, 12.0f, 9.0f, 10.0f},  // open outside the range: drawn at the high, down
    {0.0f, 11.0f, 9.0f, 10.5f},   // no open: flat at the close, up
};

// A chart of `prices` 800 x 420 at a spacing of 10, without volume or averages.
class StyledChart {
public:
    // Each row gets the next day, time 0, volume 1000 and open interest 0. Volume is hidden so
    // that the price takes the chart.
    explicit StyledChart(const std::vector<Prices>& prices, ChartStyle style) {
        for (std::size_t i = 0; i < prices.size(); ++i) {
            const Prices& p = prices[i];
            m_rows.push_back({PackDate(2024, 3, 1 + static_cast<int>(i)), 0, p.open, p.high, p.low,
                              p.close, 1000.0f, 0.0f});
        }
        m_shown.rows = m_rows;
        // picture.bars points into this object, so a copy of a StyledChart would still point at
        // the original's bars.
        picture.bars = &m_shown;
        picture.options.showVolume = 0;
        picture.options.barSpace = 10;
        picture.looks.style = style;
    }

    // The device rectangle and the layout size are both 800 x 420, so drawn positions match those
    // of Scene().
    RecordingDeviceContext Draw() const {
        RecordingDeviceContext dc;
        DrawChartPicture(dc, {0, 0, 800, 420}, Size{800, 420}, picture);
        return dc;
    }
    // A new scene is built on each call, so Level follows any change made to picture after
    // construction, such as a new spacing or colour scheme.
    ChartScene Scene() const { return ChartScene(picture, Size{800, 420}, Size{800, 420}); }
    // Turns a price into its vertical position through the price pane's map. Expected coordinates
    // are built with this rather than hard-coded.
    int Level(float price) const { return Scene().Price().map.Position(price); }
    // The centre of a bar at the spacing of 10 set above: bar 2 is at 15 + 20 = 35. Tests that
    // change the spacing don't use it.
    static int X(int bar) { return 15 + 10 * bar; }
    // Appended to the shown bars that picture points at, so the next Draw includes the overlay.
    void AddOverlay(const OverlayLine& line) { m_shown.overlays.push_back(line); }

    ChartPicture picture;

private:
    std::vector<PriceBar> m_rows;
    ShownBars m_shown;
};

// The bar lines: every line that is not an axis.
std::vector<Call> BarLines(const RecordingDeviceContext& dc) {
    // Axes are drawn white, so dropping white lines leaves the bars' own lines in the order they
    // were drawn.
    std::vector<Call> lines;
    for (const Call& line : dc.Of(Kind::kLine)) {
        if (line.pen.color != kWhite) {
            lines.push_back(line);
        }
    }
    return lines;
}

struct Line {
    Point from, to;
    ColorRef color;
    friend bool operator==(const Line&, const Line&) = default;
};
// Keeps only the ends and the pen colour, so equality ignores the other recorded fields.
std::vector<Line> LinesOf(const std::vector<Call>& calls) {
    std::vector<Line> lines;
    for (const Call& call : calls) {
        lines.push_back({call.from, call.to, call.pen.color});
    }
    return lines;
}

struct Body {
    Rect rect;
    ColorRef color;
    friend bool operator==(const Body&, const Body&) = default;
};
std::vector<Body> BodiesOf(const RecordingDeviceContext& dc) {
    std::vector<Body> bodies;
    const std::vector<Call> fills = dc.Of(Kind::kFillRect);
    for (std::size_t i = 1; i < fills.size(); ++i) {  // the first fills the background
        bodies.push_back({fills[i].rect, fills[i].brush.color});
    }
    return bodies;
}

TEST(ChartStylesTest, CandlesHaveAWickFromLowToHighAndABodyFromOpenToClose) {
    const StyledChart chart(kTable, ChartStyle::kCandles);
    const RecordingDeviceContext dc = chart.Draw();
    // Drawn open and colour per bar: flat and open-less bars are up, the bad open is the high.
    const struct {
        float open;
        ColorRef color;
    } expected[] = {
        {10.0f, kGreen}, {11.0f, kRed}, {10.0f, kGreen}, {12.0f, kRed}, {10.5f, kGreen}};
    std::vector<Line> wicks;
    std::vector<Body> bodies;
    for (int bar = 0; bar < 5; ++bar) {
        const Prices& p = kTable[static_cast<std::size_t>(bar)];
        const int x = StyledChart::X(bar);
        const float open = expected[bar].open;
        wicks.push_back(
            {{x, chart.Level(p.low)}, {x, chart.Level(p.high) + 1}, expected[bar].color});
        // The body spans x - 4 to x + 5 and, like the wick, ends one unit past the upper price's
        // level. Bar 3 uses 12 because its open of 14 is drawn at the high.
        bodies.push_back({{x - 4, chart.Level(std::min(open, p.close)), x + 5,
                           chart.Level(std::max(open, p.close)) + 1},
                          expected[bar].color});
    }
    EXPECT_EQ(LinesOf(BarLines(dc)), wicks);
    EXPECT_EQ(BodiesOf(dc), bodies);
}

TEST(ChartStylesTest, CandlesReduceToTheirWicksWhenTheBarsCrowd) {
    // At spacings of 1 to 3 no body is filled, but every bar still draws its one wick line.
    for (int spacing : {1, 2, 3}) {
        StyledChart chart(kTable, ChartStyle::kCandles);
        chart.picture.options.barSpace = spacing;
        const RecordingDeviceContext dc = chart.Draw();
        EXPECT_TRUE(BodiesOf(dc).empty()) << spacing;
        EXPECT_EQ(BarLines(dc).size(), kTable.size()) << spacing;
    }
    EXPECT_EQ(CandleHalfWidth(4), 1);  // a body of 3 units and a gap of 1
    EXPECT_EQ(CandleHalfWidth(10), 4);
}

TEST(ChartStylesTest, HollowCandlesOutlineRisingBodiesAndColourByThePreviousClose) {
    const StyledChart chart(kTable, ChartStyle::kHollowCandles);
    const RecordingDeviceContext dc = chart.Draw();
    const auto level = [&](float price) { return chart.Level(price); };
    // Every bar has its wick; bar 0 is up by its own open, bar 1 down against the close before
    // it, bars 2 to 4 close at or above the close before them.
    const ColorRef colors[] = {kGreen, kRed, kGreen, kGreen, kGreen};
    std::vector<Line> wicks;
    std::vector<Body> bodies;
    for (int bar = 0; bar < 5; ++bar) {
        const Prices& p = kTable[static_cast<std::size_t>(bar)];
        const int x = StyledChart::X(bar);
        // Bar 3's open of 14 is drawn at its high of 12, and bar 4 has no open, so it is drawn at
        // its close of 10.5.
        const float open = bar == 3 ? 12.0f : bar == 4 ? 10.5f : p.open;
        wicks.push_back({{x, level(p.low)}, {x, level(p.high) + 1}, colors[bar]});
        bodies.push_back(
            {{x - 4, level(std::min(open, p.close)), x + 5, level(std::max(open, p.close)) + 1},
             colors[bar]});
        if (bar == 0) {
            // Rising within the bar: hollow, its inside in the background colour.
            bodies.push_back({{x - 3, level(10) + 1, x + 4, level(11)}, Rgb(0, 0, 0)});
        }
    }
    EXPECT_EQ(LinesOf(BarLines(dc)), wicks);
    EXPECT_EQ(BodiesOf(dc), bodies);
}

TEST(ChartStylesTest, OhlcBarsTickTheOpenLeftAndTheCloseRight) {
    for (bool byDirection : {false, true}) {
        StyledChart chart(kTable, ChartStyle::kOhlc);
        chart.picture.looks.colorByDirection = byDirection;
        const RecordingDeviceContext dc = chart.Draw();
        // The close tick is cyan unless colouring is by direction, whatever colour the rest of the
        // bar has.
        const ColorRef up = byDirection ? kGreen : kGreen;
        const ColorRef down = byDirection ? kRed : kGreen;
        const ColorRef directions[] = {up, down, up, down, up};
        std::vector<Line> lines;
        for (int bar = 0; bar < 5; ++bar) {
            const Prices& p = kTable[static_cast<std::size_t>(bar)];
            const int x = StyledChart::X(bar);
            const ColorRef color = directions[bar];
            lines.push_back({{x, chart.Level(p.low)}, {x, chart.Level(p.high) + 1}, color});
            if (bar != 4) {  // no open, no tick
                // An open above the high is drawn at the high, so bar 3's tick lies at 12, not 14.
                const int open = chart.Level(std::min(p.open, p.high));
                lines.push_back({{x - 2, open}, {x, open}, color});
            }
            const int close = chart.Level(p.close);
            lines.push_back({{x, close}, {x + 2, close}, byDirection ? color : kCyan});
        }
        EXPECT_EQ(LinesOf(BarLines(dc)), lines) << byDirection;
    }
}

TEST(ChartStylesTest, HighLowCloseByDirectionKeepsTheGeometryOfThePlainBars) {
    StyledChart plain(kTable, ChartStyle::kHighLowClose);
    StyledChart coloured(kTable, ChartStyle::kHighLowClose);
    coloured.picture.looks.colorByDirection = true;
    // Both draws use the same table and spacing, so any difference in geometry comes from
    // colouring by direction.
    const std::vector<Call> a = BarLines(plain.Draw());
    const std::vector<Call> b = BarLines(coloured.Draw());
    ASSERT_EQ(a.size(), b.size());
    const ColorRef expected[] = {kGreen, kRed, kGreen, kRed, kGreen};
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].from, b[i].from);
        EXPECT_EQ(a[i].to, b[i].to);
        // Each bar draws two lines, its range and its close tick, so i / 2 is the bar. Bar 3 is
        // red because its open of 14 lies above its close of 10.
        EXPECT_EQ(b[i].pen.color, expected[i / 2]) << i;
    }
}

TEST(ChartStylesTest, LineJoinsTheClosesBackToThePreviousBar) {
    const StyledChart chart(kTable, ChartStyle::kLine);
    std::vector<Line> lines;
    // Each segment goes from a bar's close back to the one before, so five bars give four segments
    // and bar 0 starts none.
    for (int bar = 1; bar < 5; ++bar) {
        lines.push_back({{StyledChart::X(bar), chart.Level(kTable[bar].close)},
                         {StyledChart::X(bar - 1), chart.Level(kTable[bar - 1].close)},
                         kGreen});
    }
    EXPECT_EQ(LinesOf(BarLines(chart.Draw())), lines);
}

// Lines go to the surface as one polyline a run: the line style through every close, an
// overlay split where a bar has no value, its runs drawn from their first bar on.
TEST(ChartStylesTest, LinesAreDrawnAsOnePolylineARun) {
    StyledChart chart(kTable, ChartStyle::kLine);
    const float nan = std::nanf("");
    // A NaN marks a bar without a value. Bars 1 to 2 form the only run of two or more, and bar 4
    // stands alone after the gap at bar 3.
    const std::vector<float> values = {nan, 10.0f, 10.5f, nan, 11.0f};
    const std::vector<float> unbroken = {10.0f, 10.2f, 10.4f, 10.6f, 10.8f};
    chart.AddOverlay({values, 1, 1, ChartColorIndex::MovingAverage1});
    chart.AddOverlay({unbroken, 0, 2, ChartColorIndex::MovingAverage2});
    const RecordingDeviceContext dc = chart.Draw();
    const auto point = [&chart](int bar, float value) {
        return Point{StyledChart::X(bar), chart.Level(value)};
    };
    std::vector<std::vector<Point>> polylines;
    // The price line through every close comes first, then the overlays in the order they were
    // added. A single-point run at bar 4 gives no polyline.
    for (const Call& call : dc.Of(Kind::kPolyline)) {
        polylines.push_back(call.points);
    }
    std::vector<Point> closes;
    for (int bar = 0; bar < 5; ++bar) {
        closes.push_back(point(bar, kTable[static_cast<std::size_t>(bar)].close));
    }
    // The gapped line's one segment (bars 1 to 2): bar 4 has no bar before it with a value.
    const std::vector<std::vector<Point>> expected = {
        closes,
        {point(1, 10.0f), point(2, 10.5f)},
        {point(1, 10.2f), point(2, 10.4f), point(3, 10.6f), point(4, 10.8f)}};
    EXPECT_EQ(polylines, expected);
    // Each as lines from every point back to the one before, as they were drawn one by one.
    const std::vector<Call> gappedLines = dc.LinesOfColor(kRed);
    ASSERT_EQ(gappedLines.size(), 1u);
    EXPECT_EQ(gappedLines[0].from, point(2, 10.5f));
    EXPECT_EQ(gappedLines[0].to, point(1, 10.0f));
}

TEST(ChartStylesTest, HeikinAshiFollowsItsDefinition) {
    const std::vector<Prices> prices = {{10, 12, 9, 11},
                                        {11, 13, 10, 12.5f},
                                        {12.5f, 13, 8, 9},
                                        {9, 10, 7, 9.5f},
                                        {9.5f, 14, 9, 13}};
    // The candles worked out from the definition, in double precision.
    std::vector<Candle> expected;
    // These carry the previous candle's open and close into the next step.
    double open = 0, close = 0;
    for (std::size_t i = 0; i < prices.size(); ++i) {
        const Prices& p = prices[i];
        const double newClose = (p.open + p.high + p.low + p.close) / 4.0;
        // The first open averages the bar's own open and close. Bar 0 gives (10 + 11) / 2 = 10.5
        // and a close of (10 + 12 + 9 + 11) / 4 = 10.5. Bar 1 then opens at (10.5 + 10.5) / 2 =
        // 10.5 and closes at (11 + 13 + 10 + 12.5) / 4 = 11.625.
        const double newOpen = i == 0 ? (p.open + p.close) / 2.0 : (open + close) / 2.0;
        open = newOpen;
        close = newClose;
        // The candle's high and low also take in its own open and close, so the wick always
        // reaches the body.
        expected.push_back({static_cast<float>(open),
                            static_cast<float>(std::max({double(p.high), open, close})),
                            static_cast<float>(std::min({double(p.low), open, close})),
                            static_cast<float>(close)});
    }
    StyledChart chart(prices, ChartStyle::kHeikinAshi);
    std::vector<PriceBar> rows;
    for (const Prices& p : prices) {
        rows.push_back({1, 0, p.open, p.high, p.low, p.close, 0, 0});
    }
    const ChartColumns columns{rows, true, true};
    const std::vector<Candle> candles =
        HeikinAshiCandles(columns, true, static_cast<int>(rows.size()));
    ASSERT_EQ(candles.size(), expected.size());
    for (std::size_t i = 0; i < candles.size(); ++i) {
        EXPECT_FLOAT_EQ(candles[i].open, expected[i].open) << i;
        EXPECT_FLOAT_EQ(candles[i].high, expected[i].high) << i;
        EXPECT_FLOAT_EQ(candles[i].low, expected[i].low) << i;
        EXPECT_FLOAT_EQ(candles[i].close, expected[i].close) << i;
    }
    // Drawn as candles of those values, coloured by their own open and close.
    const RecordingDeviceContext dc = chart.Draw();
    const std::vector<Call> wicks = BarLines(dc);
    const std::vector<Body> bodies = BodiesOf(dc);
    ASSERT_EQ(wicks.size(), 5u);
    ASSERT_EQ(bodies.size(), 5u);
    // Each bar has one wick line and one body fill, so index i of each list is bar i.
    for (std::size_t i = 0; i < 5; ++i) {
        const Candle& c = candles[i];
        const int x = StyledChart::X(static_cast<int>(i));
        EXPECT_EQ(wicks[i].from, (Point{x, chart.Level(c.low)})) << i;
        EXPECT_EQ(wicks[i].to, (Point{x, chart.Level(c.high) + 1})) << i;
        EXPECT_EQ(bodies[i].rect.top, chart.Level(std::min(c.open, c.close))) << i;
        // The colour comes from the computed candle's own open and close, not from the record's
        // prices.
        EXPECT_EQ(bodies[i].color, c.close >= c.open ? kGreen : kRed) << i;
    }
}

TEST(ChartStylesTest, PaperTakesThePrintColoursOfUpAndDown) {
    StyledChart chart(kTable, ChartStyle::kCandles);
    // With the print colours, up bodies turn blue while down bodies stay red.
    chart.picture.looks.colors = kDefaultPrintLookColors;
    const std::vector<Body> bodies = BodiesOf(chart.Draw());
    ASSERT_EQ(bodies.size(), 5u);
    EXPECT_EQ(bodies[0].color, Rgb(0, 0, 255));
    EXPECT_EQ(bodies[1].color, kRed);
}

}  // namespace
