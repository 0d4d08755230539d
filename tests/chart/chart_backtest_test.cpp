// A backtest's result on the chart of its security: the equity and drawdown panes and the arrows
// at the fills, lined up with the bars at any period, drawn, read out, and a trade's dates brought
// into view.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "chart/bar_description.h"
#include "chart/chart_backtest.h"
#include "chart/chart_navigator.h"
#include "chart/chart_scene.h"
#include "chart/fill_marks.h"
#include "chart/pane_drawing.h"
#include "platform/recording_device_context.h"
#include "quotes/dates.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/chart_fixture.h"

namespace {

using Kind = RecordingDeviceContext::Kind;

constexpr ChartMoment kDay = 86400;

ChartMoment DayMoment(int year, int month, int day) {
    return static_cast<ChartMoment>(PackDate(year, month, day)) * kDay;
}

PriceBar Row(int year, int month, int day) {
    PriceBar row{};
    row.date = PackDate(year, month, day);
    return row;
}

// A test of days 3 to 8 of January 2001 (the equity 100 + the day, the drawdown minus the day),
// bought on the 4th, reversed on the 6th (closed and sold at one price), and bought back on the
// 8th.
ChartBacktest DaysBacktest() {
    ChartBacktest backtest;
    backtest.cash = 100.0;
    for (int day = 3; day <= 8; ++day) {
        backtest.moments.push_back(DayMoment(2001, 1, day));
        backtest.equity.push_back(100.0 + day);
        backtest.drawdownPct.push_back(-day);
    }
    backtest.fills = {{DayMoment(2001, 1, 4), 10.5, true},
                      {DayMoment(2001, 1, 6), 11.25, false},
                      {DayMoment(2001, 1, 6), 11.25, false},
                      {DayMoment(2001, 1, 8), 9.75, true}};
    return backtest;
}

TEST(ChartBacktestTest, TheResultLinesUpWithTheBarsOfAnyPeriod) {
    const double none = std::nan("");
    const struct {
        const char* name;
        std::vector<PriceBar> rows;
        std::vector<double> equity;
        std::vector<FillMark> fills;
    } cases[] = {
        {"the days tested and those around them",
         {Row(2001, 1, 1), Row(2001, 1, 3), Row(2001, 1, 4), Row(2001, 1, 6), Row(2001, 1, 8),
          Row(2001, 1, 9)},
         {none, 103, 104, 106, 108, none},
         {{2, 10.5, true}, {3, 11.25, false}, {4, 9.75, true}}},
        // Bars of several days, dated by their last: the equity at their last day, a fill at the
        // bar that holds its day.
        {"longer bars",
         {Row(2001, 1, 2), Row(2001, 1, 5), Row(2001, 1, 7), Row(2001, 1, 12)},
         {none, 105, 107, none},
         {{1, 10.5, true}, {2, 11.25, false}, {3, 9.75, true}}},
    };
    for (const auto& test : cases) {
        AlignedBacktest aligned;
        AlignBacktest(DaysBacktest(), test.rows, {}, aligned);
        ASSERT_EQ(aligned.equity.size(), test.rows.size()) << test.name;
        for (std::size_t i = 0; i < test.rows.size(); ++i) {
            if (std::isnan(test.equity[i])) {
                EXPECT_TRUE(std::isnan(aligned.equity[i])) << test.name << " bar " << i;
                EXPECT_TRUE(std::isnan(aligned.drawdownPct[i])) << test.name << " bar " << i;
            } else {
                EXPECT_EQ(aligned.equity[i], test.equity[i]) << test.name << " bar " << i;
                EXPECT_EQ(aligned.drawdownPct[i], 100.0 - test.equity[i]) << test.name;
            }
        }
        ASSERT_EQ(aligned.fills.size(), test.fills.size()) << test.name;
        for (std::size_t i = 0; i < test.fills.size(); ++i) {
            EXPECT_EQ(aligned.fills[i].bar, test.fills[i].bar) << test.name << " fill " << i;
            EXPECT_EQ(aligned.fills[i].price, test.fills[i].price) << test.name;
            EXPECT_EQ(aligned.fills[i].buy, test.fills[i].buy) << test.name;
        }
    }
}

// 400 days from 2 January 2001 with closes 1 to 400, and a backtest of it that buys at the open
// of day 100 and sells at the open of day 300.
class ChartBacktestOnShowTest : public ::testing::Test {
protected:
    std::shared_ptr<ChartBacktest> Backtest(int row, const std::string& symbol) {
        auto backtest = std::make_shared<ChartBacktest>();
        backtest->directory = chart_.bars().GetDirectory();
        backtest->row = row;
        backtest->symbol = symbol;
        backtest->cash = 1000.0;
        const std::vector<QuoteBar> bars = SimpleBars(400);
        for (int i = 0; i < 400; ++i) {
            const QuoteBar& bar = bars[static_cast<std::size_t>(i)];
            backtest->moments.push_back(DayMoment(bar.year, bar.month, bar.day));
            const double held = i < 100 ? 0.0 : (std::min(i, 300) - 99) * 10.0;
            backtest->equity.push_back(1000.0 + held);
            backtest->drawdownPct.push_back(i > 300 ? -1.0 : 0.0);
        }
        backtest->fills = {{backtest->moments[100], 101.0, true},
                           {backtest->moments[300], 301.0, false}};
        return backtest;
    }

    ChartFixture chart_{SimpleBars(400)};
};

TEST_F(ChartBacktestOnShowTest, PanesAndArrowsWhileTheSecurityIsOnShow) {
    ChartNavigator navigator(chart_.bars());
    const Size size{800, 600};
    EXPECT_EQ(navigator.Shown(size), chart_.bars().Shown());

    // Another row's result is not this security's.
    chart_.bars().SetBacktest(Backtest(1, "IBM"));
    EXPECT_EQ(navigator.Shown(size), chart_.bars().Shown());

    chart_.bars().SetBacktest(Backtest(0, "IBM"));
    const ShownBars* shown = navigator.Shown(size);
    ASSERT_NE(shown, chart_.bars().Shown());  // drawn from the history
    ASSERT_EQ(shown->panes.size(), 2u);
    EXPECT_STREQ(shown->panes[0].title, "Equity");
    EXPECT_STREQ(shown->panes[1].title, "Drawdown %");
    EXPECT_EQ(shown->panes[0].guides, (std::vector<double>{1000.0}));
    EXPECT_TRUE(shown->panes[1].lines[0].histogram);
    ASSERT_EQ(shown->fills.size(), 2u);
    EXPECT_EQ(shown->fills[0].bar, 100);

    // Drawn: an arrow up whose tip is at the purchase's price on its bar, one down at the sale's,
    // in the price pane; the equity's line in its pane.
    navigator.FitHistory(size);
    shown = navigator.Shown(size);
    const ChartPicture picture = navigator.Picture(size, false);
    const ChartScene scene(picture, size, size);
    ASSERT_EQ(scene.Panes().size(), 4u);
    RecordingDeviceContext dc;
    chart_.bars().DrawChart(dc, {0, 0, size.cx, size.cy}, scene);
    const auto arrow = [&](ColorRef color) {
        std::vector<Rect> rects;
        for (const auto& call : dc.Of(Kind::kFillRect)) {
            if (call.brush.color == color) {
                rects.push_back(call.rect);
            }
        }
        return rects;
    };
    const std::vector<Rect> bought = arrow(StudyLineColor(picture, 6));
    const std::vector<Rect> sold = arrow(StudyLineColor(picture, 5));
    const ChartPane& price = scene.Price();
    for (const auto& [rects, fill] :
         {std::pair(bought, shown->fills[0]), {sold, shown->fills[1]}}) {
        const int tip = price.map.Position(static_cast<float>(fill.price));
        EXPECT_EQ(rects, FillArrowRects(scene.Layout().BarX(fill.bar), tip, fill.buy));
    }
    EXPECT_EQ(bought.front().bottom, price.map.Position(101.0f));  // pointing up at the price
    EXPECT_EQ(sold.front().top, price.map.Position(301.0f));       // pointing down at it
    EXPECT_NE(dc.FindText("Equity"), nullptr);

    // The read-out gives the equity, the drawdown and the fill of the bar.
    const std::string readout = DescribeBar(picture, 100);
    EXPECT_NE(readout.find("Equity 1010"), std::string::npos) << readout;
    EXPECT_NE(readout.find("Drawdown % 0"), std::string::npos) << readout;
    EXPECT_NE(readout.find("Bought 101"), std::string::npos) << readout;

    chart_.bars().SetBacktest(nullptr);
    navigator.ResetZoom();
    EXPECT_EQ(navigator.Shown(size), chart_.bars().Shown());
}

TEST_F(ChartBacktestOnShowTest, ATradesDatesAreBroughtIntoView) {
    ChartNavigator navigator(chart_.bars());
    const Size size{800, 600};
    const std::vector<QuoteBar> bars = SimpleBars(400);
    const auto moment = [&bars](int bar) {
        const QuoteBar& b = bars[static_cast<std::size_t>(bar)];
        return DayMoment(b.year, b.month, b.day);
    };
    const struct {
        const char* name;
        int entry, exit;
        int spacing;  // the spacing in use before
        bool narrowed;
        bool centred;  // else the history's end is at the chart's edge
    } cases[] = {
        {"a short trade back in time", 200, 220, 5, false, true},
        {"the first bars", 0, 3, 5, false, false},
        {"the last bars", 395, 399, 5, false, false},
        {"longer than the chart shows", 20, 380, 5, true, false},
    };
    for (const auto& test : cases) {
        navigator.ResetZoom();
        navigator.ZoomBy(test.spacing - navigator.Spacing(), size);
        navigator.ShowSpan(moment(test.entry), moment(test.exit), size);
        const ChartScene scene(navigator.Picture(size, false), size, size);
        EXPECT_LE(scene.Layout().first, test.entry) << test.name;
        EXPECT_GE(scene.Layout().last, test.exit) << test.name;
        EXPECT_EQ(navigator.Spacing() < test.spacing, test.narrowed) << test.name;
        if (test.centred) {
            const int left = test.entry - scene.Layout().first;
            const int right = scene.Layout().last - test.exit;
            EXPECT_LE(std::abs(left - right), 2) << test.name;
        }
    }
}

}  // namespace
