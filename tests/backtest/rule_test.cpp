// A backtest's rule and settings: what is refused with which message, and the warm-up the
// indicator terms of the conditions give.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "backtest/backtest_rule.h"
#include "backtest/backtest_settings.h"
#include "scan/scan_evaluator.h"
#include "tests/backtest/backtest_fixture.h"

namespace {

struct RefusedRule {
    const char* name;
    BacktestConditions conditions;
    const char* message;  // the start of the message
};

void PrintTo(const RefusedRule& test, std::ostream* out) {
    *out << test.name;
}

// Conditions are buy, sell, short, cover, and a rule needs a buy or a short. A parse error names
// its condition, gives the 1-based column ("50" sits at column 19) and repeats the expression on
// an indented line. An empty string is parsed and refused, unlike nullopt, which leaves the
// condition out.
const RefusedRule kRefusedRules[] = {
    {"NoConditionAtAll", {}, "a backtest needs a buy or a short condition"},
    {"SellAndCoverOnly",
     {std::nullopt, "close < 10", std::nullopt, "close > 20"},
     "a backtest needs a buy or a short condition"},
    {"ABadExpressionNamesItsConditionAndPlace",
     {"close > 10", "close < sma(close 50)", std::nullopt, std::nullopt},
     "bad sell condition: expected ',' or ')' at column 19\n  close < sma(close 50)\n"},
    {"ANumberIsNotACondition",
     {std::nullopt, std::nullopt, "close + 1", std::nullopt},
     "bad short condition: a scan's condition must be true or false"},
    {"AnEmptyConditionIsNotLeftOut",
     {"", std::nullopt, std::nullopt, std::nullopt},
     "bad buy condition: "},
};

class RefusedRuleTest : public ::testing::TestWithParam<RefusedRule> {};

TEST_P(RefusedRuleTest, SaysWhy) {
    BacktestRule rule;
    std::string error;
    EXPECT_FALSE(ParseBacktestRule(GetParam().conditions, rule, error));
    // Only the start of the message is compared, so any detail after it is free.
    EXPECT_EQ(error.substr(0, std::string(GetParam().message).size()), GetParam().message) << error;
}

INSTANTIATE_TEST_SUITE_P(Rules, RefusedRuleTest, ::testing::ValuesIn(kRefusedRules),
                         [](const auto& param) { return std::string(param.param.name); });

// An absent condition has root -1. The buy and short conditions share the two sma terms, so there
// are two terms, not four.
TEST(BacktestRuleTest, SharedSubExpressionsAreOneNodeAndEachConditionHasItsRoot) {
    const BacktestRule rule = Rule("cross(sma(close, 10), sma(close, 30))", std::nullopt,
                                   "cross(sma(close, 30), sma(close, 10))");
    EXPECT_GE(rule.Root(BacktestSignal::kBuy), 0);
    EXPECT_GE(rule.Root(BacktestSignal::kShort), 0);
    EXPECT_EQ(rule.Root(BacktestSignal::kSell), -1);
    EXPECT_EQ(rule.Root(BacktestSignal::kCover), -1);
    EXPECT_EQ(rule.terms.size(), 2u) << "the two averages, each once; cross is not a term";
}

struct WarmUpCase {
    const char* condition;
    int warmUp;
};

// Sixty weekdays of closes that wander, without volume.
BacktestBars WanderingBars() {
    std::vector<float> opens, closes;
    for (int i = 0; i < 60; ++i) {
        // (i * 37) % 11 wanders from 0 to 10 and i % 4 takes off 0 to 3, so closes stay between 47
        // and 60.
        closes.push_back(50.0f + static_cast<float>((i * 37) % 11) - static_cast<float>(i % 4));
        opens.push_back(closes.back() - 0.5f);
    }
    BacktestBars bars = WeekdayBars(opens, closes);
    // Volume is marked as missing, so a volume term never gets a value.
    bars.fields[kVolumeField] = false;
    return bars;
}

TEST(BacktestRuleTest, TheWarmUpIsTheLastFirstValueOfTheIndicatorTerms) {
    // The warm-up is the latest bar at which any term first has a value. sma(n) first has one at
    // bar n - 1. ref(highest(high, 20), 1) first has one at bar 19 + 1 = 20. The pair
    // change(close, 5) and sma(close, 12) gives 11. A term that never gets a value within the 60
    // bars counts 0.
    const WarmUpCase cases[] = {
        {"close > open", 0},  // no term
        {"sma(close, 30) > 0", 29},
        {"ema(close, 26) > 0", 25},
        {"rsi(14) > 50", 14},
        {"close > ref(highest(high, 20), 1)", 20},
        {"cross(sma(close, 10), sma(close, 30))", 29},
        {"change(close, 5) > 1 and sma(close, 12) > close", 11},
        {"macd() > macd_signal()", 33},
        {"atr(14) > 1", 14},
        {"sma(close, 30) > 0 or sma(close, 200) > 0", 29},  // 200 never has a value: f = 0
        {"sma(volume, 5) > 0", 0},                          // no volume: never a value
    };
    const BacktestBars bars = WanderingBars();
    for (const WarmUpCase& test : cases) {
        const BacktestRule rule = Rule(test.condition);
        ScanEvaluator evaluator(rule.program);
        EXPECT_EQ(EvaluateBacktestRule(rule, evaluator, bars.rows, bars.fields).warmUp, test.warmUp)
            << test.condition;
    }
}

// On eight bars Buy & Hold runs from 10 to 20, giving 100%. On ten bars the warm-up of 9 is the
// last bar, so Buy & Hold starts and ends there at 0% and the equity stays at the cash.
TEST(BacktestRuleTest, AHistoryShorterThanTheWarmUpTradesNothing) {
    const BacktestRule rule = Rule("cross(sma(close, 10), sma(close, 30))", std::nullopt,
                                   "cross(sma(close, 30), sma(close, 10))");
    // Neither average has a value on eight bars: no warm-up, and Buy & Hold from the first bar.
    std::vector<float> closes = {10, 12, 11, 14, 13, 16, 15, 20};
    BacktestResult result = RunRule(rule, WeekdayBars(closes, closes));
    EXPECT_EQ(result.run.warmUp, 0);
    EXPECT_TRUE(result.run.trades.empty());
    EXPECT_DOUBLE_EQ(result.statistics.buyAndHoldPct, 100.0);
    // On ten bars the short average's first value is on the last bar: no bar is left to trade.
    closes.insert(closes.end(), {18, 25});
    result = RunRule(rule, WeekdayBars(closes, closes));
    EXPECT_EQ(result.run.warmUp, 9);
    EXPECT_TRUE(result.run.trades.empty());
    EXPECT_EQ(result.run.equity, std::vector<double>(10, 10000.0));
    EXPECT_EQ(result.statistics.buyAndHoldPct, 0.0);
}

// Settings are cash, commission, spread, fill. Cash must be finite and above 0. A commission of
// 0.002 is accepted, but negative, 1.0 and NaN are refused. A spread of 0.001 is accepted, but
// negative and 1.5 are refused.
TEST(BacktestSettingsTest, RefusesWhatMakesNoBacktest) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        BacktestSettings settings;
        const char* message;  // empty: accepted
    } cases[] = {
        {{}, ""},
        {{1.0, 0.002, 0.001, BacktestFill::kClose}, ""},
        {{0.0}, "the cash must be an amount above 0"},
        {{-10000.0}, "the cash must be an amount above 0"},
        {{nan}, "the cash must be an amount above 0"},
        {{inf}, "the cash must be an amount above 0"},
        {{10000.0, -0.001}, "the commission is a fraction"},
        {{10000.0, 1.0}, "the commission is a fraction"},
        {{10000.0, nan}, "the commission is a fraction"},
        {{10000.0, 0.0, -0.01}, "the spread is a fraction"},
        {{10000.0, 0.0, 1.5}, "the spread is a fraction"},
    };
    for (const Case& test : cases) {
        std::string error;
        const bool accepted = CheckBacktestSettings(test.settings, error);
        EXPECT_EQ(accepted, std::string(test.message).empty()) << test.message;
        // For an accepted case the message is empty, so this check passes whatever the error
        // holds.
        EXPECT_EQ(error.substr(0, std::string(test.message).size()), test.message);
    }
}

// Fill names parse only as written: "open" and "Close" are refused.
TEST(BacktestSettingsTest, FillNames) {
    BacktestFill fill = BacktestFill::kClose;
    EXPECT_TRUE(ParseBacktestFill("next-open", fill));
    EXPECT_EQ(fill, BacktestFill::kNextOpen);
    EXPECT_TRUE(ParseBacktestFill("close", fill));
    EXPECT_EQ(fill, BacktestFill::kClose);
    EXPECT_FALSE(ParseBacktestFill("open", fill));
    EXPECT_FALSE(ParseBacktestFill("Close", fill));
    EXPECT_STREQ(BacktestFillName(BacktestFill::kClose), "close");
    EXPECT_STREQ(BacktestFillLabel(BacktestFill::kClose), "filled at the signal bar's close");
}

}  // namespace
