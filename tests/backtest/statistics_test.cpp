// The statistics' own rules: the periods per year the dates give, the returns per period,
// drawdown periods, durations rounded up to days, and the statistics without a value.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "backtest/backtest_calendar.h"
#include "backtest/backtest_drawdown.h"
#include "backtest/backtest_output.h"
#include "backtest/backtest_statistics.h"
#include "tests/backtest/backtest_fixture.h"

namespace {

// `count` moments `step` days apart from `first`, or, with weekdays, Monday to Friday from it.
std::vector<BacktestTime> Days(DayNumber first, int count, int step, bool weekdays = false) {
    // In weekday mode a Friday (DayOfWeek 4, Monday being 0) is followed by the Monday three days
    // later; any other day advances by step, so weekday callers pass 1. Each moment is at time 0
    // of its day.
    std::vector<BacktestTime> times;
    int day = first;
    for (int i = 0; i < count; ++i) {
        times.push_back(MakeBacktestTime(static_cast<DayNumber>(day), 0));
        day += weekdays && DayOfWeek(static_cast<DayNumber>(day)) == 4 ? 3 : step;
    }
    return times;
}

TEST(BacktestCalendarTest, PeriodsPerYearFromTheSpacingOfTheLastHundredBars) {
    const DayNumber monday = PackDate(2001, 1, 1);
    ASSERT_EQ(DayOfWeek(monday), 0);
    // The spacing of the bars picks the periods per year and the period the returns are measured
    // over. Weekday gaps give 252, daily gaps with weekends 365, 7 days 52, 31 days 12 and 365
    // days 1. A single bar has no gap and falls back to 252 daily periods.
    struct Case {
        const char* name;
        std::vector<BacktestTime> times;
        int periodsPerYear;
        ReturnPeriod period;
    } cases[] = {
        {"weekdays", Days(monday, 300, 1, true), 252, ReturnPeriod::kDay},
        {"every day, weekends included", Days(monday, 300, 1), 365, ReturnPeriod::kDay},
        {"weekly", Days(monday + 4, 120, 7), 52, ReturnPeriod::kWeek},
        {"31 days apart", Days(monday, 50, 31), 12, ReturnPeriod::kMonth},
        {"365 days apart", Days(monday, 20, 365), 1, ReturnPeriod::kYear},
        {"one bar", Days(monday, 1, 1), 252, ReturnPeriod::kDay},
    };
    for (const Case& test : cases) {
        const Annualisation annual = AnnualisationOf(test.times);
        EXPECT_EQ(annual.periodsPerYear, test.periodsPerYear) << test.name;
        EXPECT_EQ(annual.period, test.period) << test.name;
    }
    // Weekly bars for years, then daily ones: only the last hundred bars count.
    std::vector<BacktestTime> mixed = Days(monday, 300, 7);
    // The daily run starts a week after the last weekly bar, so the last hundred bars are all
    // weekdays.
    const std::vector<BacktestTime> daily = Days(DateOf(mixed.back()) + 7, 100, 1, true);
    mixed.insert(mixed.end(), daily.begin(), daily.end());
    EXPECT_EQ(AnnualisationOf(mixed).periodsPerYear, 252);
}

TEST(BacktestCalendarTest, TheSpacingIsTheMedianGapAndAnEvenCountTakesTheMiddleTwo) {
    const BacktestTime day = kSecondsPerDay;
    // Gaps of 1, 2 and 1 days give a median of 1 day; gaps of 1, 2, 3 and 4 give (2 + 3) / 2 = 2.5
    // days; a single moment has no gap, hence NaN.
    const std::vector<BacktestTime> odd = {0, day, 3 * day, 4 * day};             // 1, 2, 1
    const std::vector<BacktestTime> even = {0, day, 3 * day, 6 * day, 10 * day};  // 1 2 3 4
    EXPECT_EQ(BarSpacingSeconds(odd), static_cast<double>(day));
    EXPECT_EQ(BarSpacingSeconds(even), 2.5 * static_cast<double>(day));
    EXPECT_TRUE(std::isnan(BarSpacingSeconds(std::vector<BacktestTime>{0})));
}

TEST(BacktestCalendarTest, ReturnsAreTakenFromTheLastBarOfEachPeriod) {
    const DayNumber monday = PackDate(2001, 1, 1);
    // Monday, Wednesday, Friday; Tuesday of the next week; Monday after that.
    std::vector<BacktestTime> times;
    for (const int day : {0, 2, 4, 8, 14}) {
        times.push_back(MakeBacktestTime(static_cast<DayNumber>(monday + day), 0));
    }
    // The first week ends at 120 on Friday and has no earlier period, so the weekly returns are
    // 90/120 - 1 and then 180/90 - 1. Daily, five separate days give four returns.
    const std::vector<double> equity = {100, 110, 120, 90, 180};
    std::vector<double> returns;
    PeriodReturns(times, equity, ReturnPeriod::kWeek, returns);
    EXPECT_EQ(returns, (std::vector<double>{90.0 / 120.0 - 1.0, 180.0 / 90.0 - 1.0}));
    PeriodReturns(times, equity, ReturnPeriod::kDay, returns);
    ASSERT_EQ(returns.size(), 4u);
    EXPECT_EQ(returns[0], 110.0 / 100.0 - 1.0);
    // Two bars of one day (intraday) make one return; 0 over 0 (out of money) makes none.
    times = {MakeBacktestTime(monday, 36000), MakeBacktestTime(monday, 40000),
             MakeBacktestTime(monday + 1, 36000), MakeBacktestTime(monday + 2, 36000),
             MakeBacktestTime(monday + 3, 36000)};
    // Monday's base is its last bar, 50, not 100: Tuesday gives 40/50 - 1 and Wednesday 0/40 - 1 =
    // -1.
    PeriodReturns(times, std::vector<double>{100, 50, 40, 0, 0}, ReturnPeriod::kDay, returns);
    EXPECT_EQ(returns, (std::vector<double>{40.0 / 50.0 - 1.0, -1.0}));
}

TEST(BacktestCalendarTest, DurationsRoundUpToWholeDays) {
    EXPECT_EQ(CeilDays(0), 0);
    EXPECT_EQ(CeilDays(1), 1);
    // Any part of a day counts as a whole day, so two hours rounds to 1.
    EXPECT_EQ(CeilDays(7200), 1);
    EXPECT_EQ(CeilDays(kSecondsPerDay), 1);
    EXPECT_EQ(CeilDays(kSecondsPerDay + 1), 2);
    EXPECT_EQ(CeilMeanDays(452 * kSecondsPerDay, 10), 46);  // 45.2 days
    // The mean is taken before rounding: 450 days over 10 is exactly 45.
    EXPECT_EQ(CeilMeanDays(450 * kSecondsPerDay, 10), 45);
}

// Per-bar equity of one curve and the drawdown summary expected from it; an empty optional stands
// for a statistic with no value.
struct DrawdownCase {
    const char* name;
    std::vector<double> equity;  // one bar a day
    // Depths are fractions of the peak: 0.2 is a fall of 20%.
    double maximum;
    std::optional<double> averageDepth;
    std::optional<std::int64_t> longestDays;
    std::optional<std::int64_t> averageDays;
};

void PrintTo(const DrawdownCase& test, std::ostream* out) {
    *out << test.name;
}

// In TwoRecovered, falls to 90 and 80 from a peak of 100 give depths 0.1 and 0.2, averaging 0.15,
// and each period runs two days from its peak to the bar that regains it. In
// APeriodThenOneOnTheLastBar, only the period's 0.2 is averaged, while the maximum 0.3 comes from
// the last bar.
const DrawdownCase kDrawdownCases[] = {
    {"NoneAtAll", {100, 100, 120}, 0, std::nullopt, std::nullopt, std::nullopt},
    {"TwoRecovered", {100, 90, 100, 80, 120}, 0.2, 0.15, 2, 2},
    {"OneStillRunningAtTheEnd", {100, 90, 95, 98}, 0.1, 0.1, 3, 3},
    // A drawdown of the last bar alone is no period: its depth is the average, and there are no
    // durations.
    {"OnTheLastBarAlone", {100, 100, 90}, 0.1, 0.1, std::nullopt, std::nullopt},
    {"APeriodThenOneOnTheLastBar", {100, 90, 80, 100, 100, 70}, 0.3, 0.2, 3, 3},
    // Periods of 2 and 3 days: 2.5 days on average, shown as 3.
    {"LengthsAveragedThenRoundedUp", {100, 90, 100, 99, 98, 100}, 0.1, 0.06, 3, 3},
};

class DrawdownTest : public ::testing::TestWithParam<DrawdownCase> {};

TEST_P(DrawdownTest, PeriodsDepthsAndDurations) {
    const DrawdownCase& test = GetParam();
    std::vector<double> drawdowns;
    // Drawdowns turns the equity into per-bar drawdowns, which SummariseDrawdowns groups into
    // periods dated one day apart from 2001-01-01.
    Drawdowns(test.equity, drawdowns);
    const DrawdownSummary summary = SummariseDrawdowns(
        Days(PackDate(2001, 1, 1), static_cast<int>(test.equity.size()), 1), drawdowns);
    EXPECT_NEAR(summary.maximum, test.maximum, 1e-15);
    ASSERT_EQ(summary.averageDepth.has_value(), test.averageDepth.has_value());
    if (test.averageDepth) {
        EXPECT_NEAR(*summary.averageDepth, *test.averageDepth, 1e-15);
    }
    EXPECT_EQ(summary.longestDays, test.longestDays);
    EXPECT_EQ(summary.averageDays, test.averageDays);
}

INSTANTIATE_TEST_SUITE_P(Equity, DrawdownTest, ::testing::ValuesIn(kDrawdownCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Finds a statistic by its printed name and returns its text. A statistic without a value prints
// as an empty string, and an unknown name fails the test.
std::string ValueOf(const BacktestStatistics& stats, const std::string& name) {
    for (const BacktestStatisticLine& line : BacktestStatisticLines(stats, false)) {
        if (line.name == name) {
            return line.value;
        }
    }
    ADD_FAILURE() << "no statistic " << name;
    return {};
}

TEST(BacktestStatisticsTest, WithoutATradeTheTradeStatisticsHaveNoValue) {
    const std::vector<float> closes = {10, 11, 10, 12, 11, 13, 12, 14};
    // Opens equal closes and no close reaches 100, so nothing is traded. Buy and hold goes from 10
    // to 14, which is 40%. The eight weekdays from Tuesday 2001-01-02 to Thursday 2001-01-11 span
    // 9 days.
    const BacktestResult result = RunRule(Rule("close > 100"), WeekdayBars(closes, closes));
    const BacktestStatistics& stats = result.statistics;
    for (const char* name :
         {"Win Rate [%]", "Best Trade [%]", "Worst Trade [%]", "Avg. Trade [%]",
          "Max. Trade Duration", "Avg. Trade Duration", "Profit Factor", "Expectancy [%]", "SQN",
          "Kelly Criterion", "Avg. Drawdown [%]", "Max. Drawdown Duration",
          "Avg. Drawdown Duration", "Sharpe Ratio", "Sortino Ratio", "Calmar Ratio"}) {
        EXPECT_EQ(ValueOf(stats, name), "") << name;
    }
    EXPECT_EQ(ValueOf(stats, "# Trades"), "0");
    EXPECT_EQ(ValueOf(stats, "Exposure Time [%]"), "0");
    EXPECT_EQ(ValueOf(stats, "Return [%]"), "0");
    EXPECT_EQ(ValueOf(stats, "Max. Drawdown [%]"), "0");
    EXPECT_EQ(ValueOf(stats, "Volatility (Ann.) [%]"), "0");
    EXPECT_EQ(ValueOf(stats, "Return (Ann.) [%]"), "0");
    EXPECT_EQ(ValueOf(stats, "Beta"), "0");
    EXPECT_EQ(ValueOf(stats, "Alpha [%]"), "0");
    EXPECT_EQ(ValueOf(stats, "Buy & Hold Return [%]"), "40");
    EXPECT_EQ(ValueOf(stats, "Duration"), "9 days");
}

TEST(BacktestStatisticsTest, WithoutALosingDayTheSortinoRatioIsInfinite) {
    // Bought on the second bar's open, held over closes that only rise, sold at the end.
    const std::vector<float> closes = {10, 11, 12, 13, 14, 15, 16, 17};
    const BacktestResult result = RunRule(Rule("close = 11"), WeekdayBars(closes, closes));
    ASSERT_EQ(result.run.trades.size(), 1u);
    // With no negative period return there is no downside deviation, and the ratio prints as inf.
    EXPECT_EQ(ValueOf(result.statistics, "Sortino Ratio"), "inf");
    EXPECT_EQ(ValueOf(result.statistics, "Profit Factor"), "") << "no losing trade";
    EXPECT_EQ(ValueOf(result.statistics, "Kelly Criterion"), "");
    EXPECT_EQ(ValueOf(result.statistics, "SQN"), "") << "one trade has no deviation";
    EXPECT_EQ(ValueOf(result.statistics, "Win Rate [%]"), "100");
    // Bars 2 to 7 of 8 are held.
    EXPECT_EQ(ValueOf(result.statistics, "Exposure Time [%]"), "75");
}

TEST(BacktestStatisticsTest, TradeFiguresFollowTheirOwnRules) {
    // A losing long and a winning long: Win Rate and Kelly on money, Profit Factor on returns,
    // Avg. Trade geometric and Expectancy arithmetic.
    const std::vector<float> closes = {20, 20, 18, 16, 16, 10, 12, 15, 15, 15};
    // Opens equal closes. Buy signals come on bar 0 (20) and bar 5 (10), sells on bar 3 (16) and
    // bar 7 (15). A buy while long on bar 1 and a sell while flat on bar 4 do nothing, which
    // leaves two trades: one losing, one winning.
    const BacktestResult result = RunRule(
        Rule("close = 20 or close = 10", "close = 16 or close = 15"), WeekdayBars(closes, closes));
    ASSERT_EQ(result.run.trades.size(), 2u);
    const double r1 = result.run.trades[0].returnFraction;
    const double r2 = result.run.trades[1].returnFraction;
    ASSERT_LT(r1, 0.0);
    ASSERT_GT(r2, 0.0);
    const BacktestStatistics& stats = result.statistics;
    EXPECT_DOUBLE_EQ(*stats.winRatePct, 50.0);
    EXPECT_DOUBLE_EQ(*stats.profitFactor, r2 / -r1);
    EXPECT_DOUBLE_EQ(*stats.expectancyPct, (r1 + r2) / 2 * 100);
    // The average trade compounds: the geometric mean of 1 + r, less 1.
    EXPECT_DOUBLE_EQ(*stats.avgTradePct, (std::sqrt((1 + r1) * (1 + r2)) - 1) * 100);
    const double p1 = result.run.trades[0].pnl;
    const double p2 = result.run.trades[1].pnl;
    // Kelly is the win rate minus its complement over the ratio of average win to average loss in
    // money.
    EXPECT_DOUBLE_EQ(*stats.kelly, 0.5 - 0.5 / (p2 / -p1));
    // SQN is the square root of the trade count times the mean pnl over its sample standard
    // deviation; for two trades that deviation is |p2 - p1| / sqrt(2).
    EXPECT_DOUBLE_EQ(*stats.sqn,
                     std::sqrt(2.0) * (p1 + p2) / 2 / (std::abs(p2 - p1) / std::sqrt(2.0)));
    EXPECT_DOUBLE_EQ(*stats.bestTradePct, r2 * 100);
    EXPECT_DOUBLE_EQ(*stats.worstTradePct, r1 * 100);
}

}  // namespace
