// The scan language evaluated on small series against values worked out here: each function's
// warm-up, missing fields and values, cross on the exact bar, ref before the first bar.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "scan/scan_evaluator.h"
#include "scan/scan_expression.h"

namespace {

constexpr FieldPresence kAllFields{true, true, true, true, true, true, true, true};
const double kNone = std::nan("");

// Bars with these closes: open = close - 0.5, high = close + 1, low = close - 1, volume 100 a bar
// times its number (1, 2, ...), open interest 7.
std::vector<PriceBar> Bars(const std::vector<float>& closes) {
    std::vector<PriceBar> bars;
    for (std::size_t i = 0; i < closes.size(); ++i) {
        PriceBar bar{};
        bar.date = static_cast<DayNumber>(1000 + i);
        bar.close = closes[i];
        bar.open = closes[i] - 0.5f;
        bar.high = closes[i] + 1.0f;
        bar.low = closes[i] - 1.0f;
        bar.volume = 100.0f * static_cast<float>(i + 1);
        bar.openInterest = 7.0f;
        bars.push_back(bar);
    }
    return bars;
}

// The expression's value at every bar.
std::vector<double> Evaluate(const std::string& text, const std::vector<PriceBar>& bars,
                             const FieldPresence& fields = kAllFields) {
    ScanProgram program;
    int root = -1;
    ScanError error;
    EXPECT_TRUE(ParseScanExpression(text, false, program, root, error))
        << text << ": " << DescribeScanError(text, error);
    if (root < 0) {
        return {};
    }
    ScanEvaluator evaluator(program);
    evaluator.Start(bars, fields);
    std::vector<double> values;
    for (int bar = 0; bar < evaluator.BarCount(); ++bar) {
        values.push_back(evaluator.Value(root, bar));
    }
    return values;
}

void ExpectSeries(const std::string& text, const std::vector<double>& got,
                  const std::vector<double>& expected) {
    ASSERT_EQ(got.size(), expected.size()) << text;
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (std::isnan(expected[i])) {
            EXPECT_TRUE(std::isnan(got[i])) << text << " bar " << i << ": " << got[i];
        } else {
            EXPECT_NEAR(got[i], expected[i], 1e-9) << text << " bar " << i;
        }
    }
}

TEST(ScanEvaluator, EachFunctionHasItsValuesFromTheEndOfItsWarmUp) {
    const std::vector<PriceBar> bars = Bars({10, 11, 12, 11, 13, 14});
    const double n = kNone;
    const struct {
        const char* text;
        std::vector<double> expected;
    } cases[] = {
        {"close + open * 2 - high / 4", {26.25, 29, 31.75, 29, 34.5, 37.25}},
        {"sma(close, 3)", {n, n, 11, 34.0 / 3, 12, 38.0 / 3}},
        {"sma(high - low, 2)", {n, 2, 2, 2, 2, 2}},
        // Seeded with the mean of the first three at bar 2, then halfway to each close.
        {"ema(close, 3)", {n, n, 11, 11, 12, 13}},
        // Wilder's averages of the gains and losses: 1 and 0 over bars 1-2, then a loss of 1, ...
        {"rsi(2)", {n, n, 100, 50, 250.0 / 3, 90}},
        // True ranges from bar 1: 2, 2, 2, 3 (13 + 1 against the close of 11 before), 2.
        {"atr(2)", {n, n, 2, 2, 2.5, 2.25}},
        {"obv", {100, 300, 600, 200, 700, 1300}},
        {"highest(close, 3)", {n, n, 12, 12, 13, 14}},
        {"lowest(low, 2)", {n, 9, 10, 10, 10, 12}},
        {"ref(close, 2)", {n, n, 10, 11, 12, 11}},
        {"ref(close, 0)", {10, 11, 12, 11, 13, 14}},
        {"ref(close, 9)", {n, n, n, n, n, n}},
        {"change(close, 1)", {n, 10, 100.0 / 11, -100.0 / 12, 200.0 / 11, 100.0 / 13}},
        {"bb_middle(2, 1)", {n, 10.5, 11.5, 11.5, 12, 13.5}},
        {"bb_upper(2, 1) - bb_middle(2, 1)", {n, 0.5, 0.5, 0.5, 1, 0.5}},
        // A series of a series: the average starts once RSI has values.
        {"sma(rsi(2), 2)", {n, n, n, 75, (50 + 250.0 / 3) / 2, (250.0 / 3 + 90) / 2}},
        {"close / (close - close)", {n, n, n, n, n, n}},
        {"oi", {7, 7, 7, 7, 7, 7}},
        // The close's place below the highest high of two bars, in their range.
        {"willr(2)", {n, -100.0 / 3, -100.0 / 3, -200.0 / 3, -25, -100.0 / 3}},
        // The typical price is the close here: half a point from its mean of two, which is half a
        // point from each.
        {"cci(2)", {n, 200.0 / 3, 200.0 / 3, -200.0 / 3, 200.0 / 3, 200.0 / 3}},
        {"roc(1)", {n, 10, 100.0 / 11, -100.0 / 12, 200.0 / 11, 100.0 / 13}},
        {"roc(volume, 2)", {n, n, 200, 100, 200.0 / 3, 50}},
        // Money of the rising bars over all money of two bars: 11 * 200 and 12 * 300 up, 11 * 400
        // down, 13 * 500 and 14 * 600 up.
        {"mfi(2)", {n, n, 100, 45, 6500.0 / 109, 100}},
        // +DM 1, 1, 0, 2, 1 and -DM 0, 0, 1, 0, 0 from bar 1, true ranges 2, 2, 2, 3, 2; Wilder's
        // sums of two bars seeded with bar 1's.
        {"plus_di(2)", {n, n, 50, 150.0 / 7, 50, 50}},
        {"minus_di(2)", {n, n, 0, 200.0 / 7, 200.0 / 19, 40.0 / 7}},
        // DX 100, 100/7, 1500/23, 3100/39: the first ADX the mean of two, then Wilder's average.
        {"adx(2)", {n, n, n, 400.0 / 7, 9850.0 / 161, (9850.0 / 161 + 3100.0 / 39) / 2}},
    };
    for (const auto& c : cases) {
        ExpectSeries(c.text, Evaluate(c.text, bars), c.expected);
    }
}

TEST(ScanEvaluator, AMissingFieldOrValueHasNoValueAndMakesComparisonsFalse) {
    // No volume in the records, and bar 2's close missing (-1).
    std::vector<PriceBar> bars = Bars({10, 11, 12, 13, 14, 15});
    bars[2].close = -1.0f;
    FieldPresence noVolume = kAllFields;
    noVolume[kVolumeField] = false;
    const double n = kNone;
    const struct {
        const char* text;
        std::vector<double> expected;
    } cases[] = {
        {"volume", {n, n, n, n, n, n}},
        {"obv()", {n, n, n, n, n, n}},
        {"volume > 0", {0, 0, 0, 0, 0, 0}},
        {"volume <> 0", {0, 0, 0, 0, 0, 0}},
        {"not (volume > 0)", {1, 1, 1, 1, 1, 1}},
        {"volume > 0 or close > 0", {1, 1, 0, 1, 1, 1}},
        // The average starts again after the missing close, as over a series of its own.
        {"sma(close, 2)", {n, 10.5, n, n, 13.5, 14.5}},
        {"highest(close, 2)", {n, 11, n, n, 14, 15}},
        {"ref(close, 1)", {n, 10, 11, n, 13, 14}},
        {"change(close, 3)", {n, n, n, 30, 300.0 / 11, n}},
        {"atr(2)", {n, n, n, n, n, 2}},
        {"mfi(2)", {n, n, n, n, n, n}},
        {"willr(2)", {n, -100.0 / 3, n, n, -100.0 / 3, -100.0 / 3}},
    };
    for (const auto& c : cases) {
        ExpectSeries(c.text, Evaluate(c.text, bars, noVolume), c.expected);
    }
}

TEST(ScanEvaluator, CrossHoldsOnTheBarItCrossesAndOnNoOther) {
    // sma(close, 2): -, 5, 5, 7.5, 10, 7.5, 5: the close is above it on bar 3 (10 > 7.5) after
    // being at it on bar 2, at it on bar 4, and below from bar 5.
    const std::vector<PriceBar> bars = Bars({5, 5, 5, 10, 10, 5, 5});
    ExpectSeries("cross(close, sma(close, 2))", Evaluate("cross(close, sma(close, 2))", bars),
                 {0, 0, 0, 1, 0, 0, 0});
    ExpectSeries("cross(sma(close, 2), close)", Evaluate("cross(sma(close, 2), close)", bars),
                 {0, 0, 0, 0, 0, 1, 0});
    // Bar 1 is above a line that has no value on bar 0: no cross there.
    ExpectSeries("cross(close, sma(close, 2) - 1)",
                 Evaluate("cross(close, sma(close, 2) - 1)", bars), {0, 0, 0, 0, 0, 0, 1});
    ExpectSeries("cross(close, ref(close,1) + 1)", Evaluate("cross(close, ref(close,1) + 1)", bars),
                 {0, 0, 0, 1, 0, 0, 0});
}

TEST(ScanEvaluator, TheLastBarIsTheDefaultAndEveryStartComputesAgain) {
    ScanProgram program;
    int root = -1;
    ScanError error;
    ASSERT_TRUE(ParseScanExpression("close > sma(close, 3)", true, program, root, error));
    ScanEvaluator evaluator(program);
    const std::vector<PriceBar> rising = Bars({1, 2, 3, 4});
    const std::vector<PriceBar> falling = Bars({4, 3, 2, 1});
    evaluator.Start(rising, kAllFields);
    EXPECT_TRUE(evaluator.Holds(root));
    EXPECT_FALSE(evaluator.Holds(root, 1));  // in the warm-up
    evaluator.Start(falling, kAllFields);
    EXPECT_FALSE(evaluator.Holds(root));
    evaluator.Start({}, kAllFields);
    EXPECT_FALSE(evaluator.Holds(root));
}

TEST(ScanEvaluator, HighestAndLowestAgreeWithALookOverEveryWindow) {
    // A long wandering series with runs of missing closes, against every window looked over.
    std::vector<float> closes;
    for (int i = 0; i < 700; ++i) {
        const bool gap = (i % 97 >= 40 && i % 97 < 43) || i == 300;
        closes.push_back(gap ? -1.0f : static_cast<float>((i * 7919) % 113) - 50.0f);
    }
    const std::vector<PriceBar> bars = Bars(closes);
    for (const int period : {1, 2, 3, 7, 20, 41, 64, 300, 700, 701}) {
        for (const bool highest : {true, false}) {
            std::vector<double> expected(closes.size(), kNone);
            const auto length = static_cast<std::size_t>(period);
            for (std::size_t i = length - 1; i < closes.size(); ++i) {
                double extreme = closes[i + 1 - length];
                bool missing = false;
                for (std::size_t j = i + 1 - length; j <= i; ++j) {
                    missing = missing || closes[j] == -1.0f;
                    extreme = highest ? std::max<double>(extreme, closes[j])
                                      : std::min<double>(extreme, closes[j]);
                }
                expected[i] = missing ? kNone : extreme;
            }
            const std::string text = std::string(highest ? "highest" : "lowest") + "(close, " +
                                     std::to_string(period) + ")";
            ExpectSeries(text, Evaluate(text, bars), expected);
        }
    }
}

TEST(ScanEvaluator, StudiesOverDifferentColumnsInOneProgramEachReadTheirOwn) {
    // The studies share their input columns while they can: each must still see its own.
    std::vector<PriceBar> bars = Bars({10, 12, 11, 14, 13, 15, 18, 16, 17, 19});
    bars[6].high = 30.0f;
    const char* const parts[] = {"sma(close, 3)", "sma(high, 3)",      "rsi(2)",
                                 "atr(2)",        "sma(close * 2, 3)", "obv()",
                                 "ema(close, 3)", "sma(low, 2)"};
    std::string together;
    for (const char* part : parts) {
        together += together.empty() ? "" : " + ";
        together += part;
    }
    std::vector<double> sum(bars.size(), 0.0);
    for (const char* part : parts) {
        const std::vector<double> alone = Evaluate(part, bars);
        for (std::size_t i = 0; i < sum.size(); ++i) {
            sum[i] += alone[i];
        }
    }
    const std::vector<double> got = Evaluate(together, bars);
    ASSERT_EQ(got.size(), sum.size());
    for (std::size_t i = 0; i < sum.size(); ++i) {
        if (std::isnan(sum[i])) {
            EXPECT_TRUE(std::isnan(got[i])) << "bar " << i;
        } else {
            EXPECT_NEAR(got[i], sum[i], 1e-9) << "bar " << i;
        }
    }
}

}  // namespace
