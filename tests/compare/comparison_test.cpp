// Securities compared with the chart's: bars placed by the calendar, and each line's change in
// percent from its own close at a base, against values worked out by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "compare/comparison.h"
#include "compare/percent_change.h"

namespace {

// One calendar day of a test history and its close; Bars gives every price of the day's bar this
// one value.
struct Day {
    int year, month, day;
    float close;
};

// Builds one bar per Day, in the order given, with open, high, low and close all equal to the
// day's close and volume and open interest both set to -1.
std::vector<PriceBar> Bars(const std::vector<Day>& days) {
    std::vector<PriceBar> bars;
    for (const Day& d : days) {
        PriceBar bar{};
        bar.date = PackDate(d.year, d.month, d.day);
        bar.open = bar.high = bar.low = bar.close = d.close;
        bar.volume = bar.openInterest = -1.0f;
        bars.push_back(bar);
    }
    return bars;
}

// Groups the days into bars of `period` with MakePeriodBars and wraps them as a compared security
// under `symbol`, so a compared line goes through the same grouping as the chart built by Compare.
ComparedSecurity Security(const char* symbol, const std::vector<Day>& days,
                          BarPeriod period = BarPeriod::kDaily) {
    const std::vector<PriceBar> records = Bars(days);
    const std::vector<PriceBar> bars = MakePeriodBars(records, period, false, false);
    return MakeComparedSecurity(symbol, bars, {}, period, false);
}

// Builds the chart's bars the same way Security builds a compared one, then sets the chart and
// after it the compared securities, taking `compared` by value and moving it in.
Comparison Compare(const std::vector<Day>& chart, std::vector<ComparedSecurity> compared,
                   BarPeriod period = BarPeriod::kDaily) {
    const std::vector<PriceBar> records = Bars(chart);
    const std::vector<PriceBar> bars = MakePeriodBars(records, period, false, false);
    Comparison comparison;
    comparison.SetChart(bars, {}, period, false);
    comparison.SetCompared(std::move(compared));
    return comparison;
}

// Monday 4 to Friday 15 March 2024, a missing day on either side.
const std::vector<Day> kChart = {{2024, 3, 4, 10}, {2024, 3, 5, 11},  {2024, 3, 6, 12},
                                 {2024, 3, 8, 13}, {2024, 3, 11, 14}, {2024, 3, 12, 15}};
// Shares 4, 6, 8 and 12 March with kChart; 7 and 13 March are B's alone, and 5 and 11 March are
// the chart's alone.
const std::vector<Day> kOther = {{2024, 3, 4, 50}, {2024, 3, 6, 55},  {2024, 3, 7, 60},
                                 {2024, 3, 8, 40}, {2024, 3, 12, 45}, {2024, 3, 13, 70}};

// For each chart key, AlignByCalendar gives the index of the other's bar with the same key, or -1.
// For example, chart {1, 3} against other {1, 2, 3} gives {0, 2}, because key 3 is the other's
// index 2. A key of -1 is never matched, even when the other has -1 too.
TEST(CalendarAlignment, BarsMeetByDateNeverByPosition) {
    const struct {
        const char* name;
        std::vector<CalendarKey> chart, other;
        std::vector<int> placed;
    } cases[] = {
        {"same dates", {1, 2, 3}, {1, 2, 3}, {0, 1, 2}},
        {"the other lacks a date", {1, 2, 3}, {1, 3}, {0, -1, 1}},
        {"the chart lacks a date", {1, 3}, {1, 2, 3}, {0, 2}},
        {"the other starts later and ends sooner", {1, 2, 3, 4}, {2, 3}, {-1, 0, 1, -1}},
        {"no dates in common", {1, 3}, {2, 4}, {-1, -1}},
        {"no bars", {1, 2}, {}, {-1, -1}},
        {"an undated chart bar", {-1, 2}, {-1, 2}, {-1, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AlignByCalendar(c.chart, c.other), c.placed) << c.name;
    }
}

TEST(CalendarAlignment, DailyBarsWithMissingDatesOnEitherSide) {
    const Comparison comparison = Compare(kChart, {Security("B", kOther)});
    // Chart bars 4, 5, 6, 8, 11, 12 March; B has 4, 6, 7, 8, 12, 13.
    const std::vector<int> expected = {0, -1, 1, 3, -1, 4};
    // Chart bar 2 (6 March) is B's bar 1, bar 3 (8 March) is B's bar 3, and bar 5 (12 March) is
    // B's bar 4; chart bars 1 and 4 (5 and 11 March) have no B bar.
    for (int bar = 0; bar < 6; ++bar) {
        EXPECT_EQ(comparison.ComparedBarAt(0, bar), expected[static_cast<std::size_t>(bar)])
            << "bar " << bar;
    }
    // With no B bar on the chart's 5 March the close is NaN; on 12 March it is B's bar 4, whose
    // close is 45.
    EXPECT_TRUE(std::isnan(comparison.ComparedCloseAt(0, 1)));
    EXPECT_EQ(comparison.ComparedCloseAt(0, 5), 45.0f);
}

TEST(CalendarAlignment, WeeksAndMonthsMeetWhateverDayTheyEndOn) {
    // The chart's week of 4 March ends on Friday, B's on Thursday (no Friday); its week of 11 March
    // is the chart's alone, B's week of 18 March B's alone.
    const std::vector<Day> chart = {{2024, 3, 4, 10},  {2024, 3, 8, 12}, {2024, 3, 11, 13},
                                    {2024, 3, 15, 14}, {2024, 4, 1, 20}, {2024, 4, 30, 22}};
    const std::vector<Day> other = {{2024, 3, 5, 100},
                                    {2024, 3, 7, 110},
                                    {2024, 3, 19, 120},
                                    {2024, 4, 2, 130},
                                    {2024, 4, 29, 140}};
    const Comparison weekly =
        Compare(chart, {Security("B", other, BarPeriod::kWeekly)}, BarPeriod::kWeekly);
    ASSERT_EQ(weekly.ChartBarCount(), 4);  // weeks of 4 and 11 March, 1 and 29 April
    // B's week of 4 March ends Thursday 7 March at 110, yet it meets the chart's week ending
    // Friday 8 March, because weeks are matched by calendar week and not by their last date.
    EXPECT_EQ(weekly.ComparedCloseAt(0, 0), 110.0f);
    EXPECT_TRUE(std::isnan(weekly.ComparedCloseAt(0, 1)));
    EXPECT_EQ(weekly.ComparedCloseAt(0, 2), 130.0f);
    EXPECT_EQ(weekly.ComparedCloseAt(0, 3), 140.0f);

    const Comparison monthly =
        Compare(chart, {Security("B", other, BarPeriod::kMonthly)}, BarPeriod::kMonthly);
    ASSERT_EQ(monthly.ChartBarCount(), 2);
    // B's March bars are 5, 7 and 19 March, so its monthly close is 120; its April bars are 2 and
    // 29 April, so the close is 140.
    EXPECT_EQ(monthly.ComparedCloseAt(0, 0), 120.0f);  // 19 March, B's last of March
    EXPECT_EQ(monthly.ComparedCloseAt(0, 1), 140.0f);
    // Based at March: April is 22 / 14 and 140 / 120.
    const CalendarKey march = monthly.BaseAtBar(0);
    // The chart's March close is 14 (15 March) and its April close is 22 (30 April), so the change
    // is 100 * (22 / 14 - 1), about 57.14 percent.
    EXPECT_NEAR(monthly.ChartPercentAt(1, march), 100.0 * (22.0 / 14.0 - 1.0), 1e-9);
    EXPECT_NEAR(monthly.ComparedPercentAt(0, 1, march), 100.0 * (140.0 / 120.0 - 1.0), 1e-5);
}

// Each security's base close is its last close at or before the base date, or its first close when
// the base comes before its history. For Saturday 9 March this is the 8 March close for all three:
// chart 13, B 40 and C 200.
TEST(ComparisonBase, EachSecurityFromItsOwnCloseAtTheBase) {
    // B lacks 5 March and starts on 4 March; C starts on 8 March and ends on 11 March.
    const std::vector<Day> later = {{2024, 3, 8, 200}, {2024, 3, 11, 220}};
    const Comparison comparison = Compare(kChart, {Security("B", kOther), Security("C", later)});
    const struct {
        const char* name;
        CalendarKey base;
        double chartBase, bBase, cBase;
    } cases[] = {
        {"the first bar", comparison.BaseAtBar(0), 10, 50, 200},
        {"a date the other lacks: its last bar before", comparison.BaseAtBar(1), 11, 50, 200},
        {"a date without any bar (Saturday)", comparison.BaseAtDate(PackDate(2024, 3, 9)), 13, 40,
         200},
        {"before every history: each from its first close",
         comparison.BaseAtDate(PackDate(2024, 1, 1)), 10, 50, 200},
        {"after C's history: its last close", comparison.BaseAtDate(PackDate(2024, 3, 12)), 15, 45,
         220},
        {"a date B has and the chart lacks", comparison.BaseAtDate(PackDate(2024, 3, 7)), 12, 60,
         200},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(comparison.ChartBaseClose(c.base), c.chartBase) << c.name;
        EXPECT_EQ(comparison.ComparedBaseClose(0, c.base), c.bBase) << c.name;
        EXPECT_EQ(comparison.ComparedBaseClose(1, c.base), c.cBase) << c.name;
    }
}

TEST(ComparisonBase, PercentFromThePinnedBaseByHand) {
    const Comparison comparison = Compare(kChart, {Security("B", kOther)});
    // Pinned at 6 March: chart 12, B 55.
    const CalendarKey base = comparison.BaseAtDate(PackDate(2024, 3, 6));
    // Chart bar 5 closes at 15, so the change is 100 * (15 / 12 - 1), which is 25 percent.
    EXPECT_NEAR(comparison.ChartPercentAt(0, base), 100.0 * (10.0 / 12.0 - 1.0), 1e-9);
    EXPECT_NEAR(comparison.ChartPercentAt(5, base), 25.0, 1e-9);
    EXPECT_NEAR(comparison.ComparedPercentAt(0, 0, base), 100.0 * (50.0 / 55.0 - 1.0), 1e-5);
    EXPECT_NEAR(comparison.ComparedPercentAt(0, 3, base), 100.0 * (40.0 / 55.0 - 1.0), 1e-5);
    // Chart bar 4 is 11 March.
    EXPECT_TRUE(std::isnan(comparison.ComparedPercentAt(0, 4, base)));  // B has no 11 March

    // On the chart's percent scale (based on the chart's 12), B's line lies where the chart's
    // price would show B's own change.
    std::vector<float> line(6, -7.0f);
    // Writes only bars 1 to 5; each value is the chart's base 12 scaled by B's close over B's base
    // 55. For 8 March that is 12 * 40 / 55, and for 6 March 12 * 55 / 55, which is 12. 5 March has
    // no B bar, so it gets NaN.
    comparison.FillLine(0, base, 12.0, 1, 6, line);
    EXPECT_EQ(line[0], -7.0f);  // outside the bars asked for: left as it was
    EXPECT_TRUE(std::isnan(line[1]));
    EXPECT_NEAR(line[2], 12.0, 1e-5);
    EXPECT_NEAR(line[3], 12.0 * 40.0 / 55.0, 1e-5);
    EXPECT_NEAR(line[5], 12.0 * 45.0 / 55.0, 1e-5);
}

TEST(ComparisonBase, ChangeNeedsAPositiveBase) {
    // PercentChange(value, base) is 100 * (value / base - 1). A zero or negative base, or a NaN
    // value, gives NaN instead of a number.
    EXPECT_NEAR(PercentChange(110.0, 100.0), 10.0, 1e-12);
    EXPECT_DOUBLE_EQ(PercentChange(50.0, 100.0), -50.0);
    EXPECT_TRUE(std::isnan(PercentChange(1.0, 0.0)));
    EXPECT_TRUE(std::isnan(PercentChange(1.0, -2.0)));
    EXPECT_TRUE(std::isnan(PercentChange(NAN, 1.0)));
    // With no bars to search there is no base bar, so the result is -1.
    EXPECT_EQ(BaseBarOf({}, 5), -1);
}

TEST(ComparisonBase, NoMoreThanEightCompared) {
    // Ten securities are passed in, and the count is capped at Comparison::kMaxCompared.
    std::vector<ComparedSecurity> many(10, Security("B", kOther));
    const Comparison comparison = Compare(kChart, std::move(many));
    EXPECT_EQ(comparison.ComparedCount(), Comparison::kMaxCompared);
}

}  // namespace
