// The colour schemes: each reads in every element on its own background, study lines and panes
// included; choosing one colours the chart on screen, and paper keeps its own colours.

#include <gtest/gtest.h>

#include <set>

#include "chart/chart_drawing.h"
#include "chart/chart_navigator.h"
#include "chart/chart_scene.h"
#include "chart/color_schemes.h"
#include "chart/pane_drawing.h"
#include "platform/recording_device_context.h"
#include "tests/chart/wavy_chart.h"
#include "tests/support/chart_fixture.h"

namespace {

using Kind = RecordingDeviceContext::Kind;

// Text must read as text; a line may be quieter (the classic screen's blue average on black,
// 2.4, has always been read), a level across a pane and the grid quieter still but never gone.
constexpr double kTextContrast = 4.5;
constexpr double kLineContrast = 2.4;
constexpr double kMarkContrast = 1.3;

ChartPicture PictureIn(const ColorSchemeRow& scheme) {
    ChartPicture picture;
    picture.colors = scheme.colors;
    picture.palette = scheme.palette;
    picture.looks.colors = scheme.looks;
    return picture;
}

TEST(ColorSchemesTest, EverySchemeReadsInEveryElementAndEveryStudyLine) {
    ASSERT_EQ(ColorSchemes().size(), 3u);
    EXPECT_EQ(ColorSchemeOf(ColorScheme::kClassic).colors, kDefaultScreenColors);
    EXPECT_EQ(ColorSchemeOf(ColorScheme::kClassic).palette, kClassicPalette);
    for (const ColorSchemeRow& scheme : ColorSchemes()) {
        SCOPED_TRACE(scheme.name);
        const ChartPicture picture = PictureIn(scheme);
        const ColorRef background = picture.Color(ChartColorIndex::Background);
        const auto contrast = [background](ColorRef color) {
            return ContrastRatio(color, background);
        };
        for (const ChartColorIndex text : {ChartColorIndex::NormalText, ChartColorIndex::TitleText})
            EXPECT_GE(contrast(picture.Color(text)), kTextContrast) << static_cast<int>(text);
        for (const ChartColorIndex line :
             {ChartColorIndex::Axes, ChartColorIndex::HighLowBar, ChartColorIndex::CloseTick,
              ChartColorIndex::MovingAverage1, ChartColorIndex::MovingAverage2,
              ChartColorIndex::Volume})
            EXPECT_GE(contrast(picture.Color(line)), kLineContrast) << static_cast<int>(line);
        for (const LookColorIndex look : {LookColorIndex::Up, LookColorIndex::Down})
            EXPECT_GE(contrast(picture.Color(look)), kLineContrast) << static_cast<int>(look);
        EXPECT_GE(contrast(picture.Color(LookColorIndex::Grid)), kMarkContrast);
        EXPECT_GE(contrast(GuideColor(picture)), kMarkContrast);
        // Any palette colour a study's line may have, the background's own included.
        for (int palette = 0; palette < kPaletteSize; ++palette)
            EXPECT_GE(contrast(StudyLineColor(picture, palette)), kLineContrast) << palette;
    }
}

// A chart with Bollinger Bands (white, the background's colour on the light scheme) and an RSI
// drawn on the light scheme: the background is white, and every line and text drawn on it shows.
TEST(ColorSchemesTest, ALightChartShowsItsAxesLabelsLegendsAndBands) {
    ChartFixture chart(WavyBars(400));
    chart.bars().SetStudies({Study("bbands", 7), Study("rsi")});
    chart.bars().SetWorkingScheme(ColorScheme::kLight);
    chart.bars().CommitWorkingColors();
    ChartNavigator navigator(chart.bars());
    const Size size{800, 600};
    const ChartPicture picture = navigator.Picture(size, false);
    EXPECT_EQ(picture.palette, ColorSchemeOf(ColorScheme::kLight).palette);
    const ChartScene scene(picture, size, size);
    RecordingDeviceContext dc;
    DrawChartPicture(dc, Rect{0, 0, size.cx, size.cy}, scene);

    const ColorRef white = Rgb(255, 255, 255);
    ASSERT_FALSE(dc.Of(Kind::kFillRect).empty());
    EXPECT_EQ(dc.Of(Kind::kFillRect).front().brush.color, white);
    std::set<std::string> texts;
    for (const auto& call : dc.Of(Kind::kText)) {
        EXPECT_GE(ContrastRatio(call.textColor, white), kLineContrast) << call.text;
        texts.insert(call.text);
    }
    EXPECT_TRUE(texts.contains("RSI(14)"));
    EXPECT_TRUE(texts.contains("70"));
    int lines = 0;
    for (const auto& call : dc.Of(Kind::kLine)) {
        EXPECT_GE(ContrastRatio(call.pen.color, white), kMarkContrast)
            << call.from.x << "," << call.from.y;
        ++lines;
    }
    EXPECT_GT(lines, 1000);
    // The bands take the axes' black rather than the white they were given: three segments a bar
    // more in black than the same chart without them.
    chart.bars().SetStudies({Study("rsi")});
    ChartNavigator withoutBands(chart.bars());
    const ChartPicture plain = withoutBands.Picture(size, false);
    RecordingDeviceContext plainDc;
    DrawChartPicture(plainDc, Rect{0, 0, size.cx, size.cy}, ChartScene(plain, size, size));
    const int shown = scene.Layout().last - scene.Layout().first;
    EXPECT_GE(dc.LinesOfColor(Rgb(0, 0, 0)).size(),
              plainDc.LinesOfColor(Rgb(0, 0, 0)).size() + 3u * static_cast<std::size_t>(shown));

    // Paper keeps its colours, whatever the screen's scheme.
    EXPECT_EQ(chart.bars().Picture(true).palette, kClassicPalette);
    EXPECT_EQ(chart.bars().Picture(true).colors, kDefaultPrintColors);
}

// A background picked by hand that the axes share: the studies' lines still show.
TEST(ColorSchemesTest, AStudyLineNeverTakesTheBackgroundsColour) {
    ChartPicture picture;
    picture.colors[static_cast<std::size_t>(ChartColorIndex::Background)] = 7;
    picture.colors[static_cast<std::size_t>(ChartColorIndex::Axes)] = 7;
    for (int palette = 0; palette < kPaletteSize; ++palette) {
        EXPECT_GE(ContrastRatio(StudyLineColor(picture, palette), Rgb(255, 255, 255)),
                  kLineContrast)
            << palette;
    }
}

}  // namespace
