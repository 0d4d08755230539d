// The reference engine's own results on GOOG daily, reproduced: every statistic to 1e-8 relative
// and the listed trades (bars, size, prices, money and dates), from the prices as written (read as
// doubles) and through a quote directory written from them (float32 prices).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "backtest/backtest_calendar.h"
#include "backtest/backtest_output.h"
#include "backtest/backtester.h"
#include "tests/backtest/backtest_fixture.h"
#include "tests/backtest/goog_csv.h"
#include "tests/backtest/goog_reference.h"
#include "tests/support/csv.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

namespace {

// Relative tolerance for every statistic and trade amount that is not compared as text.
// ExpectClose divides the difference by the expected value, so an expected 10000 allows a
// difference of up to 1e-4.
constexpr double kTolerance = 1e-8;

// One reference case: the conditions and settings to run, and what the run must give. `trades` is
// the full trade count. The two spans hold trades checked one by one, for the double-price run and
// for the float32-price run. Each entry is found by its own index, so a span may hold any
// selection of the trades.
struct GoogCase {
    const char* name;
    BacktestConditions conditions;
    BacktestSettings settings;
    std::span<const GoogStatistic> statistics;
    int trades;
    std::span<const GoogTrade> tradesFloat64;
    std::span<const GoogTrade> tradesFloat32;
};

// gtest prints a parameter through PrintTo; printing the case name keeps failure messages
// readable.
void PrintTo(const GoogCase& test, std::ostream* out) {
    *out << test.name;
}

// The 10-bar average crossing up through the 30-bar one; kCrossDown swaps the arguments to catch
// the opposite crossing.
const char* const kCrossUp = "cross(sma(close, 10), sma(close, 30))";
const char* const kCrossDown = "cross(sma(close, 30), sma(close, 10))";

// Conditions are in the order buy, sell, short, cover, and settings are cash, commission, spread,
// fill. Case 1 reverses between long and short on the two crossings with default settings. Cases 2
// and 3 only go long, with 10000 cash and a 0.002 commission. Case 2 fills at the next open and
// case 3 at the signal bar's close.
const GoogCase kCases[] = {
    {"SmaCrossLongAndShortNoCosts",
     {kCrossUp, std::nullopt, kCrossDown, std::nullopt},
     {},
     kGoogCase1Statistics,
     kGoogCase1Trades,
     kGoogCase1TradesFloat64,
     kGoogCase1TradesFloat32},
    {"SmaCrossLongOnlyWithCommission",
     {kCrossUp, kCrossDown, std::nullopt, std::nullopt},
     {10000.0, 0.002, 0.0, BacktestFill::kNextOpen},
     kGoogCase2Statistics,
     kGoogCase2Trades,
     kGoogCase2TradesFloat64,
     kGoogCase2TradesFloat32},
    {"SmaCrossLongOnlyWithCommissionFilledAtTheClose",
     {kCrossUp, kCrossDown, std::nullopt, std::nullopt},
     {10000.0, 0.002, 0.0, BacktestFill::kClose},
     kGoogCase3Statistics,
     kGoogCase3Trades,
     kGoogCase3TradesFloat64,
     kGoogCase3TradesFloat32},
};

void ExpectClose(const std::string& what, double actual, double expected) {
    if (expected == 0.0) {
        EXPECT_EQ(actual, 0.0) << what;
    } else {
        EXPECT_LE(std::abs(actual - expected) / std::abs(expected), kTolerance)
            << what << ": " << BacktestNumberText(actual) << " against "
            << BacktestNumberText(expected);
    }
}

// Statistics whose names contain "Duration" are shown as a day count followed by " days".
bool IsDays(const std::string& name) {
    return name.find("Duration") != std::string::npos;
}

// Every statistic, by name and in the reference's order, to the tolerance.
void ExpectStatistics(const BacktestResult& result, std::span<const GoogStatistic> expected,
                      bool float32) {
    // Daily bars, so the flag is false and times show as dates without a clock.
    const std::vector<BacktestStatisticLine> lines =
        BacktestStatisticLines(result.statistics, false);
    // The count is asserted first, so the loop below never reads past the expected span.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string name = expected[i].name;
        // Each reference statistic carries one value for double prices and one for float32 prices.
        const std::string want = float32 ? expected[i].float32 : expected[i].float64;
        ASSERT_EQ(lines[i].name, name);
        // Dates and the trade count must match as text. Duration values get the " days" suffix
        // added to the reference number. Everything else is parsed back and compared relatively.
        if (name == "Start" || name == "End" || name == "# Trades") {
            EXPECT_EQ(lines[i].value, want) << name;
        } else if (IsDays(name)) {
            EXPECT_EQ(lines[i].value, want + " days") << name;
        } else {
            // An empty value, which is how NaN is written, would parse to 0 and could pass a zero
            // expectation, so it fails here first.
            ASSERT_FALSE(lines[i].value.empty()) << name;
            ExpectClose(name, std::strtod(lines[i].value.c_str(), nullptr),
                        std::strtod(want.c_str(), nullptr));
        }
    }
}

void ExpectTrades(const BacktestResult& result, int count, std::span<const GoogTrade> expected) {
    ASSERT_EQ(result.run.trades.size(), static_cast<std::size_t>(count));
    for (const GoogTrade& want : expected) {
        // Indexing relies on the count assertion above, so each index must be below `count`.
        const BacktestTrade& trade = result.run.trades[static_cast<std::size_t>(want.index)];
        const std::string which = "trade " + std::to_string(want.index);
        EXPECT_EQ(BacktestNumberText(trade.size), want.size) << which;
        EXPECT_EQ(trade.entryBar, want.entryBar) << which;
        EXPECT_EQ(trade.exitBar, want.exitBar) << which;
        ExpectClose(which + " EntryPrice", trade.entryPrice, std::strtod(want.entryPrice, nullptr));
        ExpectClose(which + " ExitPrice", trade.exitPrice, std::strtod(want.exitPrice, nullptr));
        ExpectClose(which + " PnL", trade.pnl, std::strtod(want.pnl, nullptr));
        // The reference's ReturnPct is a fraction, not a percentage, and is compared with
        // returnFraction as it stands.
        ExpectClose(which + " ReturnPct", trade.returnFraction,
                    std::strtod(want.returnPct, nullptr));
        ExpectClose(which + " Commission", trade.commission, std::strtod(want.commission, nullptr));
        EXPECT_EQ(BacktestTimeText(trade.entryTime, false), want.entryTime) << which;
        EXPECT_EQ(BacktestTimeText(trade.exitTime, false), want.exitTime) << which;
        // Duration is the day count CeilDays gives for the time from entry to exit.
        EXPECT_EQ(CeilDays(trade.exitTime - trade.entryTime), want.duration) << which;
    }
}

class GoogReferenceTest : public ::testing::TestWithParam<GoogCase> {
protected:
    // A missing file skips every case instead of failing. A file that is present but holds other
    // than 2148 rows fails.
    void SetUp() override {
        rows_ = ReadGoog(GRAFTON_GOOG_CSV);
        if (rows_.empty()) {
            GTEST_SKIP() << "no reference data at " << GRAFTON_GOOG_CSV;
        }
        ASSERT_EQ(rows_.size(), 2148u);
    }
    std::vector<GoogRow> rows_;
};

TEST_P(GoogReferenceTest, PricesReadAsDoubles) {
    const GoogCase& test = GetParam();
    std::vector<QuoteBar> quotes;
    for (const GoogRow& row : rows_) {
        quotes.push_back(row.quote);
    }
    // The conditions see the float32 rows a quote file gives; the money is made at the prices
    // as written.
    BacktestBars bars = BarsOf(quotes);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        bars.prices.open[i] = rows_[i].open;
        bars.prices.close[i] = rows_[i].close;
    }
    BacktestRule rule;
    std::string error;
    ASSERT_TRUE(ParseBacktestRule(test.conditions, rule, error)) << error;
    const BacktestResult result = RunRule(rule, bars, test.settings);
    // 29 is the warm-up of sma(close, 30), the longer average in all three cases.
    EXPECT_EQ(result.run.warmUp, 29);
    ExpectStatistics(result, test.statistics, false);
    ExpectTrades(result, test.trades, test.tradesFloat64);
}

// A round trip through a written quote directory and RunSecurity. Here the trading prices are
// float32 as well, so the float32 expectations apply.
TEST_P(GoogReferenceTest, PricesReadFromAQuoteDirectory) {
    const GoogCase& test = GetParam();
    TempDir dir;
    QuoteDirectoryWriter writer;
    writer.AddSecurity(GoogSecurity(rows_));
    writer.Write(dir.path());

    BacktestRule rule;
    std::string error;
    ASSERT_TRUE(ParseBacktestRule(test.conditions, rule, error)) << error;
    Backtester backtester(rule, test.settings);
    BacktestResult result;
    std::string problem;
    ASSERT_TRUE(backtester.RunSecurity(dir.path(), "GOOG", {}, result, problem)) << problem;
    ExpectStatistics(result, test.statistics, true);
    ExpectTrades(result, test.trades, test.tradesFloat32);
}

// Each instantiation is named after its case.
INSTANTIATE_TEST_SUITE_P(Cases, GoogReferenceTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
