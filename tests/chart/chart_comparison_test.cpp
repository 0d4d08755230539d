// Securities compared on the chart: their lines from a base that stays put once pinned, the
// percent scale they take the chart to and back, their labels and the read-out.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "chart/bar_description.h"
#include "chart/bars.h"
#include "chart/chart_comparison.h"
#include "chart/chart_navigator.h"
#include "chart/chart_scene.h"
#include "tests/support/recording_notifier.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

namespace {

using namespace std::chrono;

// `count` weekdays from Monday 3 January 2011, the close of weekday i `start` + `step` * i; every
// `skip`-th weekday left out (0: none).
WrittenSecurity Weekdays(const char* symbol, int count, float start, float step, int skip = 0) {
    // Builds weekday bars from Monday 3 January 2011. A skipped weekday still advances both i and
    // the date, so every bar keeps its weekday number as i.
    WrittenSecurity security;
    security.symbol = symbol;
    security.name = symbol;
    sys_days day = sys_days(year(2011) / January / 3);
    for (int i = 0; i < count; ++i, day += days(1)) {
        // iso_encoding gives 6 and 7 for Saturday and Sunday, so weekend days are stepped over
        // before a bar is made.
        while (weekday(day).iso_encoding() > 5) {
            day += days(1);
        }
        // With skip 7, weekdays 6, 13, 20 and so on are left out (i % 7 == 6); skip 0 keeps them
        // all.
        if (skip > 0 && i % skip == skip - 1) {
            continue;
        }
        const year_month_day date(day);
        QuoteBar bar;
        bar.year = static_cast<int>(date.year());
        bar.month = static_cast<int>(unsigned(date.month()));
        bar.day = static_cast<int>(unsigned(date.day()));
        // Open equals close, and high and low sit one unit either side, so weekday i's close is
        // exactly start + step * i.
        bar.close = bar.open = start + step * static_cast<float>(i);
        bar.high = bar.close + 1.0f;
        bar.low = bar.close - 1.0f;
        bar.volume = 1000.0f;
        security.bars.push_back(bar);
    }
    return security;
}

class ChartComparisonTest : public ::testing::Test {
protected:
    void SetUp() override {
        QuoteDirectoryWriter writer;
        writer.AddSecurity(Weekdays("AAA", 400, 100.0f, 0.5f));
        // BBB falls by 0.05 a weekday from 50 and misses one weekday in seven, which gives the
        // read-out dates to report as missing.
        writer.AddSecurity(Weekdays("BBB", 400, 50.0f, -0.05f, 7));  // lacks every 7th day
        writer.Write(m_dir.path());
        ASSERT_TRUE(m_bars.SetMasterPath(m_dir.File("MASTER").c_str()));
        ASSERT_EQ(m_bars.ReadMaster(), 0);
        ASSERT_EQ(m_bars.LoadCurrentSymbol(), 0);
    }

    // Builds a comparison on the engine's directory with row 1 as BBB; a pinned base of 0 leaves
    // the base at the first bar in view, as the first test shows.
    std::shared_ptr<ChartComparisonSet> CompareWithB(DayNumber pinned) const {
        auto set = std::make_shared<ChartComparisonSet>();
        set->directory = m_bars.GetDirectory();
        set->securities.push_back({m_bars.Rows()[1], "BBB"});
        set->pinnedBase = pinned;
        return set;
    }

    TempDir m_dir;
    RecordingNotifier m_notifier;
    CBars m_bars{&m_notifier};
    const Size m_layout{600, 400};
};

// B's change at one date, as the read-out gives it, over three scroll steps.
std::vector<std::string> ChangesWhileScrolling(CBars& bars, Size layout, DayNumber date) {
    // Reads the whole daily history, then takes three pictures, scrolling 5 bars back between
    // them.
    ChartNavigator navigator(bars);
    navigator.SetPeriod(BarPeriod::kDaily, layout);
    std::vector<std::string> readouts;
    for (int step = 0; step < 3; ++step) {
        const ChartPicture picture = navigator.Picture(layout, false);
        const ShownBars& shown = *picture.bars;
        EXPECT_TRUE(shown.comparison.has_value());
        // Searches back from the newest shown bar to the last one on or before the date; the
        // read-out is cut from "BBB" onward so only B's part is compared.
        int bar = shown.Count() - 1;
        while (bar > 0 && shown.rows[static_cast<std::size_t>(bar)].date > date) {
            --bar;
        }
        const std::string readout = DescribeBar(picture, bar);
        readouts.push_back(readout.substr(readout.find("BBB")));
        navigator.ScrollBy(5, layout);
    }
    return readouts;
}

TEST_F(ChartComparisonTest, APinnedBaseKeepsTheLinesWhereTheyAreWhileScrolling) {
    const DayNumber date = PackDate(2012, 5, 1);
    m_bars.SetComparison(CompareWithB(0));
    const std::vector<std::string> moving = ChangesWhileScrolling(m_bars, m_layout, date);
    // Unpinned, the base moves with the first bar in view, so each scroll changes B's change at
    // the same date.
    EXPECT_NE(moving[0], moving[1]);  // from the first bar in view, which moves
    EXPECT_NE(moving[1], moving[2]);

    m_bars.SetComparison(CompareWithB(PackDate(2011, 6, 1)));
    const std::vector<std::string> pinned = ChangesWhileScrolling(m_bars, m_layout, date);
    EXPECT_EQ(pinned[0], pinned[1]);
    EXPECT_EQ(pinned[1], pinned[2]);
    // B's close on 1 May 2012 (weekday 346) against its close on 1 June 2011 (weekday 107).
    const double close = 50.0 - 0.05 * 346, base = 50.0 - 0.05 * 107;
    const std::string change = ChangeText(100.0 * (close / base - 1.0));
    // Only the length of "BBB " plus the expected change text is compared, so anything after it in
    // the read-out is ignored.
    EXPECT_EQ(pinned[0].substr(0, 4 + change.size()), "BBB " + change) << pinned[0];
}

TEST_F(ChartComparisonTest, TheChartTurnsToPercentWhileComparingAndBackAfter) {
    ChartNavigator navigator(m_bars);
    navigator.SetPeriod(BarPeriod::kDaily, m_layout);
    m_bars.SetComparison(CompareWithB(PackDate(2011, 6, 1)));
    {
        const ChartPicture picture = navigator.Picture(m_layout, false);
        // The picture keeps the linear scale it asked for, while the scene draws in percent for as
        // long as a comparison is set.
        ASSERT_EQ(picture.looks.scale, PriceScale::kLinear);
        const ChartScene scene(picture, m_layout, m_layout);
        EXPECT_EQ(scene.Scale(), PriceScale::kPercent);
        EXPECT_FALSE(scene.ScaleFellBack());
        // A's close on the base date: weekday 107.
        EXPECT_FLOAT_EQ(static_cast<float>(scene.PercentBase()), 100.0f + 0.5f * 107);
        ASSERT_EQ(scene.ComparedLabels().size(), 1u);
        EXPECT_EQ(scene.ComparedLabels()[0].inside, "BBB");
        EXPECT_NE(scene.ComparedLabels()[0].text.find('%'), std::string::npos);
        EXPECT_EQ(scene.ComparedLabels()[0].ownColor, ComparedLineColor(0));

        // A bar of a date B lacks: the read-out says so.
        const ShownBars& shown = *picture.bars;
        const int missing = shown.Count() - 1;
        bool saidNoBar = false;
        // Since BBB lacks one weekday in seven, any eight consecutive shown bars include a date it
        // lacks.
        for (int bar = missing; bar > missing - 8; --bar) {
            saidNoBar =
                saidNoBar || DescribeBar(picture, bar).find("BBB no bar") != std::string::npos;
        }
        EXPECT_TRUE(saidNoBar);
    }
    // Clearing the comparison returns the scene to the linear scale with no compared labels.
    m_bars.SetComparison(nullptr);
    const ChartPicture picture = navigator.Picture(m_layout, false);
    const ChartScene scene(picture, m_layout, m_layout);
    EXPECT_EQ(scene.Scale(), PriceScale::kLinear);
    EXPECT_FALSE(picture.bars->comparison.has_value());
    EXPECT_TRUE(scene.ComparedLabels().empty());
}

}  // namespace
