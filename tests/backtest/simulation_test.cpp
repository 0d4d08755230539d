// Trading a rule bar by bar: fills at the next open and at the signal bar's close, commission and
// spread on both sides, reversals, the last bar, sizing with all of the equity, running out of
// money and the close at the end of the test.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "backtest/backtest_simulation.h"
#include "tests/backtest/backtest_fixture.h"

namespace {

// Eight weekdays from 2001-01-02 whose closes climb by 1 from 10 and open half a unit lower.
const std::vector<float> kOpens = {10.0f, 10.5f, 11.5f, 12.5f, 13.5f, 14.5f, 15.5f, 16.5f};
const std::vector<float> kCloses = {10, 11, 12, 13, 14, 15, 16, 17};

struct ExpectedTrade {
    double size;
    int entryBar;
    int exitBar;
    double entryPrice;
    double exitPrice;
    double pnl;
    double returnFraction;
    double commission;
};

struct SimulationCase {
    const char* name;
    BacktestConditions rule;
    BacktestSettings settings;
    std::vector<ExpectedTrade> trades;
    double finalEquity;
};

void PrintTo(const SimulationCase& test, std::ostream* out) {
    *out << test.name;
}

constexpr BacktestSettings Costs(BacktestFill fill, double cash = 1000.0) {
    return {cash, 0.01, 0.02, fill};
}
constexpr BacktestSettings NoCosts(BacktestFill fill = BacktestFill::kNextOpen,
                                   double cash = 1000.0) {
    return {cash, 0.0, 0.0, fill};
}

// The figures were worked out by hand from the rules: E = P(1 + d s), units = floor(cash F / (E
// + P c)), the commission on E at entry and on P at exit.
const SimulationCase kCases[] = {
    {"LongFilledAtTheNextOpenWithCommissionAndSpread",
     {"close = 11", "close = 14", std::nullopt, std::nullopt},
     Costs(BacktestFill::kNextOpen),
     {{84, 2, 5, 11.73, 14.5, 210.6468, 0.21378516624040925, 22.0332}},
     1210.6468},
    {"LongFilledAtTheSignalBarsCloseWithCommissionAndSpread",
     {"close = 11", "close = 14", std::nullopt, std::nullopt},
     Costs(BacktestFill::kClose),
     {{88, 1, 4, 11.22, 14.0, 222.4464, 0.22529411764705887, 22.1936}},
     1222.4464},
    {"ShortFilledAtTheNextOpenSellsBelowThePrice",
     {std::nullopt, std::nullopt, "close = 11", "close = 14"},
     Costs(BacktestFill::kNextOpen),
     {{-87, 2, 5, 11.27, 14.5, -303.4299, -0.30946761313220955, 22.4199}},
     696.5701},
    {"ShortFilledAtTheSignalBarsClose",
     {std::nullopt, std::nullopt, "close = 11", "close = 14"},
     Costs(BacktestFill::kClose),
     {{-91, 1, 4, 10.78, 14.0, -315.5698, -0.3216883116883117, 22.5498}},
     684.4302},
    // Closing the long and opening the short on one fill; the short, still open, is closed at
    // the last bar's open.
    {"BuyThenShortReverses",
     {"close = 11", std::nullopt, "close = 13", std::nullopt},
     NoCosts(),
     {{86, 2, 4, 11.5, 13.5, 172, 2.0 / 11.5, 0}, {-86, 4, 7, 13.5, 16.5, -258, -3.0 / 13.5, 0}},
     914},
    {"ShortThenBuyReverses",
     {"close = 13", std::nullopt, "close = 11", std::nullopt},
     NoCosts(),
     {{-86, 2, 4, 11.5, 13.5, -172, -2.0 / 11.5, 0}, {61, 4, 7, 13.5, 16.5, 183, 3.0 / 13.5, 0}},
     1011},
    // A buy while long, a sell while flat: only the first rule that applies acts.
    {"BuyWhileLongAndSellWhileFlatDoNothing",
     {"close > 0", "close > 0", std::nullopt, std::nullopt},
     NoCosts(),
     {{86, 2, 3, 11.5, 12.5, 86, 1.0 / 11.5, 0},
      {80, 4, 5, 13.5, 14.5, 80, 1.0 / 13.5, 0},
      {75, 6, 7, 15.5, 16.5, 75, 1.0 / 15.5, 0}},
     1241},
    {"CoverWhileLongDoesNothing",
     {"close = 11", std::nullopt, std::nullopt, "close > 0"},
     NoCosts(),
     {{86, 2, 7, 11.5, 16.5, 430, 5.0 / 11.5, 0}},
     1430},
    {"ASignalOnTheLastBarIsNotActedOn",
     {"close = 17", std::nullopt, "close = 17", std::nullopt},
     NoCosts(),
     {},
     1000},
    // Filled on the last bar and closed there by the end of the test, at the same price.
    {"ASignalOnTheBarBeforeTheLastAtTheNextOpen",
     {"close = 16", std::nullopt, std::nullopt, std::nullopt},
     NoCosts(),
     {{60, 7, 7, 16.5, 16.5, 0, 0, 0}},
     1000},
    {"ASignalOnTheBarBeforeTheLastAtTheClose",
     {"close = 16", std::nullopt, std::nullopt, std::nullopt},
     NoCosts(BacktestFill::kClose),
     {{62, 6, 6, 16, 16, 0, 0, 0}},
     1000},
    // The end of the test closes at the close before the last bar, so its move counts nowhere.
    {"TheEndOfTheTestAtTheCloseLeavesTheLastMoveOut",
     {"close = 11", std::nullopt, std::nullopt, std::nullopt},
     NoCosts(BacktestFill::kClose),
     {{90, 1, 6, 11, 16, 450, 5.0 / 11.0, 0}},
     1450},
    // 1,150 is 100 units of 11.5 exactly, but the order asks for a hair less than all of it.
    {"CashThatIsAnExactMultipleBuysOneUnitFewer",
     {"close = 11", std::nullopt, std::nullopt, std::nullopt},
     NoCosts(BacktestFill::kNextOpen, 1150.0),
     {{99, 2, 7, 11.5, 16.5, 495, 5.0 / 11.5, 0}},
     1645},
    {"TooLittleCashForOneUnitDropsTheOrder",
     {"close = 11", std::nullopt, std::nullopt, std::nullopt},
     NoCosts(BacktestFill::kNextOpen, 5.0),
     {},
     5},
};

class SimulationTest : public ::testing::TestWithParam<SimulationCase> {};

TEST_P(SimulationTest, TradesAndFinalEquity) {
    const SimulationCase& test = GetParam();
    BacktestRule rule;
    std::string error;
    ASSERT_TRUE(ParseBacktestRule(test.rule, rule, error)) << error;
    const BacktestResult result = RunRule(rule, WeekdayBars(kOpens, kCloses), test.settings);
    ASSERT_EQ(result.run.trades.size(), test.trades.size());
    for (std::size_t i = 0; i < test.trades.size(); ++i) {
        const ExpectedTrade& want = test.trades[i];
        const BacktestTrade& trade = result.run.trades[i];
        SCOPED_TRACE("trade " + std::to_string(i));
        EXPECT_EQ(trade.size, want.size);
        EXPECT_EQ(trade.entryBar, want.entryBar);
        EXPECT_EQ(trade.exitBar, want.exitBar);
        EXPECT_NEAR(trade.entryPrice, want.entryPrice, 1e-12);
        EXPECT_NEAR(trade.exitPrice, want.exitPrice, 1e-12);
        EXPECT_NEAR(trade.pnl, want.pnl, 1e-9);
        EXPECT_NEAR(trade.returnFraction, want.returnFraction, 1e-12);
        EXPECT_NEAR(trade.commission, want.commission, 1e-12);
    }
    EXPECT_NEAR(result.run.equity.back(), test.finalEquity, 1e-9);
    EXPECT_FALSE(result.run.outOfMoney);
}

INSTANTIATE_TEST_SUITE_P(Rules, SimulationTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(SimulationTest, EquityFollowsTheCloseWhileHeldAndStartsAtTheCash) {
    const BacktestResult result =
        RunRule(Rule("close = 11", "close = 14"), WeekdayBars(kOpens, kCloses), NoCosts());
    // 86 units bought at 11.5 on bar 2, sold at 14.5 on bar 5.
    const std::vector<double> expected = {1000, 1000, 1043, 1129, 1215, 1258, 1258, 1258};
    EXPECT_EQ(result.run.equity, expected);
}

TEST(SimulationTest, ShortThatLosesAllOfTheMoneyIsClosedAtTheCloseAndTheTestStops) {
    const BacktestResult result =
        RunRule(Rule(std::nullopt, std::nullopt, "close = 11"),
                WeekdayBars({10, 10.5f, 11.5f, 12.5f, 29.5f, 30.5f, 31.5f, 32.5f},
                            {10, 11, 12, 13, 30, 31, 32, 33}),
                NoCosts());
    ASSERT_EQ(result.run.trades.size(), 1u);
    const BacktestTrade& trade = result.run.trades[0];
    EXPECT_EQ(trade.size, -86);
    EXPECT_EQ(trade.exitBar, 4);
    EXPECT_EQ(trade.exitPrice, 30.0);
    EXPECT_DOUBLE_EQ(trade.pnl, -86 * (30 - 11.5));
    EXPECT_TRUE(result.run.outOfMoney);
    const std::vector<double> expected = {1000, 1000, 1000 - 86 * 0.5, 1000 - 86 * 1.5, 0, 0, 0, 0};
    EXPECT_EQ(result.run.equity, expected);
    EXPECT_EQ(result.statistics.returnPct, -100.0);
    EXPECT_EQ(result.statistics.maxDrawdownPct, -100.0);
    EXPECT_FALSE(result.statistics.beta) << "log returns of an equity of 0 have no value";
}

TEST(SimulationTest, AnOpenOfZeroIsTradedAtTheBarsClose) {
    std::vector<QuoteBar> quotes = WeekdayQuotes(kOpens, kCloses);
    quotes[2].open = 0.0f;  // the file does not know bar 2's open
    const BacktestResult result = RunRule(Rule("close = 11"), BarsOf(quotes), NoCosts());
    ASSERT_EQ(result.run.trades.size(), 1u);
    EXPECT_EQ(result.run.trades[0].entryBar, 2);
    EXPECT_EQ(result.run.trades[0].entryPrice, 12.0);
    EXPECT_EQ(result.run.trades[0].size, 83);
    EXPECT_EQ(result.run.equity.back(), 1000 + 83 * 4.5);

    // Below 0 it is no price.
    const BacktestBars bars = BarsOf(WeekdayQuotes(kOpens, kCloses));
    std::vector<PriceBar> rows = bars.rows;
    rows[2].open = -2.0f;
    BacktestBars refused;
    std::string problem;
    EXPECT_FALSE(MakeBacktestBars(rows, {}, bars.fields, false, refused, problem));
    EXPECT_EQ(problem, "the bar of 2001-01-04 has open -2: a backtest trades at prices above 0");
}

TEST(SimulationTest, PythonFloorDivisionOfFloats) {
    struct Case {
        double a, b, quotient;
    } cases[] = {
        {10000 * kAllOfTheEquity, 180.36, 55},
        {1150 * kAllOfTheEquity, 11.5, 99},
        {1150, 11.5, 100},
        {7, 2, 3},
        {-7, 2, -4},
        {7, -2, -4},
        {0.3, 0.1, 2},  // 0.3 / 0.1 is 2.9999999999999996
        {1, 0.1, 9},    // fmod leaves 0.09999999999999995
    };
    for (const Case& test : cases) {
        EXPECT_EQ(PythonFloorDivide(test.a, test.b), test.quotient) << test.a << " // " << test.b;
    }
}

}  // namespace
