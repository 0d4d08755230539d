// The legends at the top left of the price pane and of each study's pane: every line's name and
// value at the bar under the mouse, in the line's colour; and the status bar's read-out cut at a
// whole item.

#include <gtest/gtest.h>

#include "chart/bar_description.h"
#include "chart/chart_drawing.h"
#include "chart/chart_legends.h"
#include "chart/chart_navigator.h"
#include "chart/chart_scene.h"
#include "chart/pane_drawing.h"
#include "platform/recording_device_context.h"
#include "tests/chart/wavy_chart.h"
#include "tests/support/chart_fixture.h"

void PrintTo(const LegendPiece& piece, std::ostream* out) {
    *out << '"' << piece.text << "\" #" << std::hex << piece.color << std::dec;
}

namespace {

using Call = RecordingDeviceContext::Call;
using Kind = RecordingDeviceContext::Kind;

// The texts drawn hanging down from y, left to right, with their colours.
std::vector<LegendPiece> TextsAt(const RecordingDeviceContext& dc, int y) {
    std::vector<Call> texts;
    for (const Call& call : dc.Of(Kind::kText)) {
        if (call.from.y == y && call.textAlign == (TA_LEFT | TA_TOP) && call.from.x < 400)
            texts.push_back(call);
    }
    std::sort(texts.begin(), texts.end(),
              [](const Call& a, const Call& b) { return a.from.x < b.from.x; });
    std::vector<LegendPiece> pieces;
    for (const Call& call : texts)
        pieces.push_back({call.text, call.textColor});
    return pieces;
}

class ChartLegendsTest : public ::testing::Test {
protected:
    ChartLegendsTest() : m_chart(WavyBars(400)) {}

    // The chart drawn on 800 x 600 with its legends at bar `legendBar`.
    RecordingDeviceContext Draw(int legendBar) {
        m_picture = m_navigator->Picture(kSize, false);
        m_scene.emplace(m_picture, kSize, kSize);
        RecordingDeviceContext dc;
        DrawingDetails details;
        details.legendBar = legendBar;
        DrawChartPicture(dc, Rect{0, 0, kSize.cx, kSize.cy}, *m_scene, details);
        return dc;
    }
    void Show(std::vector<ChartStudy> studies) {
        m_chart.bars().SetStudies(std::move(studies));
        m_navigator.emplace(m_chart.bars());
    }
    static std::string Price(double value) { return PriceReadout(static_cast<float>(value)); }

    static constexpr Size kSize{800, 600};
    ChartFixture m_chart;
    std::optional<ChartNavigator> m_navigator;
    ChartPicture m_picture;
    std::optional<ChartScene> m_scene;
};

// Bollinger Bands over the price, a magenta RSI and a MACD: each pane's title is followed by its
// lines' values at the bar asked for, in their colours, and the price pane names the averages and
// the bands; without a bar under the mouse the values are the newest bar's in view.
TEST_F(ChartLegendsTest, EachPaneNamesItsLinesWithTheirValuesInTheirColours) {
    Show({Study("bbands:20,2", 3), Study("rsi", 5), Study("macd")});
    const ColorSet& colors = kDefaultScreenColors;
    const ColorRef text =
        PaletteColor(colors[static_cast<std::size_t>(ChartColorIndex::NormalText)]);
    for (const int asked : {250, -1}) {
        const RecordingDeviceContext dc = Draw(asked);
        const int bar = asked >= 0 ? asked : m_scene->Layout().last;
        ASSERT_GE(bar, 0);
        const ShownBars& shown = *m_picture.bars;
        const auto value = [bar](const auto& line) {
            return line.values[static_cast<std::size_t>(bar)];
        };

        const StudyPane& rsi = shown.panes[0];
        const ChartPane& rsiPane = *m_scene->StudyPaneAt(0);
        EXPECT_EQ(TextsAt(dc, PaneSeparatorY(rsiPane) - 1),
                  (std::vector<LegendPiece>{{"RSI(14)", text},
                                            {StudyReadout(value(rsi.lines[0])), PaletteColor(5)}}))
            << asked;

        const StudyPane& macd = shown.panes[1];
        std::vector<LegendPiece> macdLegend{{"MACD(12,26,9)", text}};
        for (const PaneLine& line : macd.lines) {
            const std::string readout =
                *line.readout != '\0' ? line.readout + std::string(" ") : "";
            macdLegend.push_back(
                {readout + StudyReadout(value(line)), StudyLineColor(m_picture, line.palette)});
        }
        EXPECT_EQ(TextsAt(dc, PaneSeparatorY(*m_scene->StudyPaneAt(1)) - 1), macdLegend) << asked;

        const ChartPane& price = m_scene->Price();
        const std::vector<OverlayLine>& lines = shown.overlays;
        ASSERT_EQ(lines.size(), 5u);
        const std::vector<LegendPiece> priceLegend{
            {"MA1 " + Price(value(lines[0])), PaletteColor(4)},
            {"MA2 " + Price(value(lines[1])), Rgb(63, 63, 255)},  // blue, lifted to read on black
            {"BB(20,2) " + Price(value(lines[2])), PaletteColor(3)},
            {Price(value(lines[3])), PaletteColor(3)},
            {Price(value(lines[4])), PaletteColor(3)}};
        EXPECT_EQ(TextsAt(dc, price.bottom + price.height - 1), priceLegend) << asked;
    }
}

// The chart as it has always been (no study) has no legend: nothing is written at the top left
// of the price pane, whatever the bar under the mouse.
TEST_F(ChartLegendsTest, AChartWithoutStudiesHasNone) {
    Show({});
    const RecordingDeviceContext dc = Draw(250);
    const ChartPane& price = m_scene->Price();
    EXPECT_TRUE(TextsAt(dc, price.bottom + price.height - 1).empty());
    EXPECT_TRUE(PriceLegend(m_picture, 250).empty());
    EXPECT_FALSE(HasLegends(m_picture));
}

// A legend stops at the price axis rather than run into the margin labels; a pane's title stays.
TEST_F(ChartLegendsTest, ALegendKeepsLeftOfTheAxis) {
    Show({Study("adx"), Study("sma:5"), Study("sma:6"), Study("sma:7"), Study("sma:8"),
          Study("sma:9"), Study("sma:11"), Study("sma:12"), Study("sma:13"), Study("sma:14")});
    m_picture = m_navigator->Picture(Size{300, 600}, false);
    const ChartScene scene(m_picture, Size{300, 600}, Size{300, 600});
    RecordingDeviceContext dc;
    DrawChartPicture(dc, Rect{0, 0, 300, 600}, scene);
    int pieces = 0;
    for (const Call& call : dc.Of(Kind::kText)) {
        if (call.from.y == scene.Price().bottom + scene.Price().height - 1 && call.from.x < 250) {
            EXPECT_LE(call.from.x + 7 * static_cast<int>(call.text.size()), scene.Layout().AxisX())
                << call.text;
            ++pieces;
        }
    }
    EXPECT_GT(pieces, 0);
    EXPECT_LT(pieces, 12);
    EXPECT_NE(dc.FindText("ADX(14)"), nullptr);
}

// The status bar keeps the whole items that fit, never half of one ("MACD(12,"); the date stays.
TEST(ReadoutThatFitsTest, KeepsWholeItems) {
    const std::string readout = "2026-12-11  C 101.20  RSI(14) 70.99  MACD(12,26,9) 1.20 0.90 0.30";
    const auto width = [](const std::string& text) { return static_cast<double>(text.size()); };
    const struct {
        double room;
        const char* expected;
    } cases[] = {
        {1000, "2026-12-11  C 101.20  RSI(14) 70.99  MACD(12,26,9) 1.20 0.90 0.30"},
        {static_cast<double>(readout.size()), readout.c_str()},
        {60, "2026-12-11  C 101.20  RSI(14) 70.99"},
        {35, "2026-12-11  C 101.20  RSI(14) 70.99"},
        {34, "2026-12-11  C 101.20"},
        {12, "2026-12-11"},
        {3, "2026-12-11"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadoutThatFits(readout, c.room, width), c.expected) << c.room;
}

}  // namespace
