// Backtesting securities of a quote directory: their bars at a period between two dates, the
// securities refused with a reason, and many of them on two threads.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "backtest/backtester.h"
#include "tests/backtest/backtest_fixture.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

namespace {

// 120 weekdays from 2001-01-02 whose closes zigzag upward.
std::vector<QuoteBar> ZigzagQuotes() {
    // Closes rise by 0.1 a bar plus (7i mod 9), a term that repeats every nine bars: bar 0 closes
    // at 20, bar 1 at 27.1 and bar 2 at 25.2. The close therefore keeps crossing its 5-bar
    // average, giving the rule trades to make. Each open sits 0.25 below its close, so every open
    // is positive.
    std::vector<float> opens, closes;
    for (int i = 0; i < 120; ++i) {
        closes.push_back(20.0f + static_cast<float>(i) * 0.1f + static_cast<float>((i * 7) % 9));
        opens.push_back(closes.back() - 0.25f);
    }
    return WeekdayQuotes(opens, closes);
}

// Builds one security for QuoteDirectoryWriter: the name is the symbol plus " INC", and 24 is the
// record length used unless a test asks for another.
WrittenSecurity Security(const std::string& symbol, std::vector<QuoteBar> quotes,
                         int recordLength = 24) {
    WrittenSecurity security;
    security.symbol = symbol;
    security.name = symbol + " INC";
    security.recordLength = recordLength;
    security.bars = std::move(quotes);
    return security;
}

class SecuritiesTest : public ::testing::Test {
protected:
    // Every security except ZIG and XZIG carries one defect on a copy of the same quotes, so each
    // refusal below has a single cause. GAP's bar 50 is 2001-03-13 and ZERO's bar 70 is
    // 2001-04-10. BACK's swap puts 2001-01-16 after 2001-01-17.
    void SetUp() override {
        QuoteDirectoryWriter writer;
        writer.AddSecurity(Security("ZIG", ZigzagQuotes()));
        writer.AddSecurity(Security("CLOSES", ZigzagQuotes(), 8));  // date and close only
        std::vector<QuoteBar> gap = ZigzagQuotes();
        gap[50].open = -1.0f;  // the reader's "no value"
        writer.AddSecurity(Security("GAP", gap));
        std::vector<QuoteBar> zero = ZigzagQuotes();
        zero[70].close = 0.0f;
        writer.AddSecurity(Security("ZERO", zero));
        std::vector<QuoteBar> backwards = ZigzagQuotes();
        std::swap(backwards[10], backwards[11]);
        writer.AddSecurity(Security("BACK", backwards));
        writer.AddSecurity(Security("GONE", ZigzagQuotes()));
        writer.AddExtendedSecurity(Security("XZIG", ZigzagQuotes()));
        writer.Write(dir_.path());
        // GONE is the sixth security added and its expected problem names F6.DAT, so deleting that
        // file after writing leaves GONE listed with no quotes to read.
        std::filesystem::remove(dir_.File("F6.DAT"));
    }

    TempDir dir_;
    // Buys when the close crosses above its 5-bar simple average and sells on the opposite cross;
    // every backtest in the fixture shares it.
    BacktestRule rule_ = Rule("cross(close, sma(close, 5))", "cross(sma(close, 5), close)");
};

TEST_F(SecuritiesTest, BarsAtAPeriodBetweenTwoDates) {
    SecurityHistory history;
    BacktestBars bars;
    std::string problem;
    // An empty range reads every stored bar: all 120 daily records, marked as not intraday.
    ASSERT_TRUE(ReadBacktestBars(dir_.path(), "ZIG", {}, history, bars, problem)) << problem;
    EXPECT_EQ(bars.prices.Count(), 120);
    EXPECT_FALSE(bars.prices.intraday);
    EXPECT_EQ(bars.prices.open[0], static_cast<double>(ZigzagQuotes()[0].open));

    // Weekly bars of the whole file, then those from the second week of February through March:
    // dated by their last record, a Friday.
    const BacktestRange range{BarPeriod::kWeekly, PackDate(2001, 2, 7), PackDate(2001, 3, 31)};
    // Week 6 holds bars 24 to 28, Monday 2001-02-05 to Friday 2001-02-09. It is kept although it
    // starts before the range's first day, because a week is dated by its Friday. Friday
    // 2001-03-30 is the last Friday inside 2001-03-31, which gives eight weeks.
    ASSERT_TRUE(ReadBacktestBars(dir_.path(), "ZIG", range, history, bars, problem)) << problem;
    ASSERT_EQ(bars.prices.Count(), 8);
    EXPECT_EQ(DateOf(bars.prices.times.front()), PackDate(2001, 2, 9));
    EXPECT_EQ(DateOf(bars.prices.times.back()), PackDate(2001, 3, 30));
    EXPECT_EQ(bars.rows.front().date, PackDate(2001, 2, 9));
    // The week's open is its Monday's.
    const std::vector<QuoteBar> quotes = ZigzagQuotes();
    EXPECT_EQ(bars.prices.open.front(), static_cast<double>(quotes[24].open));
    EXPECT_EQ(bars.prices.close.front(), static_cast<double>(quotes[28].close));

    // Default settings; a weekly run annualises with 52 periods a year.
    Backtester backtester(rule_, {});
    BacktestResult result;
    ASSERT_TRUE(backtester.RunSecurity(dir_.path(), "ZIG", {BarPeriod::kWeekly}, result, problem));
    EXPECT_EQ(result.statistics.periodsPerYear, 52);
}

TEST_F(SecuritiesTest, SecuritiesWithoutEveryPriceOrInTheWrongOrderAreRefusedWithTheReason) {
    // Each case gives a security, a range and a piece of the expected problem. An empty piece
    // means the read must succeed, as for GAP read only up to 2001-03-12, the day before its
    // missing open.
    struct Case {
        const char* key;
        BacktestRange range;
        const char* problem;
    } cases[] = {
        {"CLOSES", {}, "the records hold no open: a backtest needs the open, high, low and close"},
        {"GAP", {}, "the bar of 2001-03-13 has no open: a backtest needs the open"},
        {"GAP", {BarPeriod::kAsStored, 0, PackDate(2001, 3, 12)}, ""},
        {"ZERO", {}, "the bar of 2001-04-10 has close 0: a backtest trades at prices above 0"},
        {"BACK",
         {},
         "the bar of 2001-01-16 comes after a later one: the bars are not in date order"},
        {"ZIG",
         {BarPeriod::kAsStored, PackDate(2002, 1, 1), 0},
         "no bars from 2002-01-01 to the last (the history runs from 2001-01-02 to 2001-06-18)"},
        {"GONE", {}, "F6.DAT"},
        {"NOPE", {}, "no security NOPE"},
    };
    SecurityHistory history;
    BacktestBars bars;
    for (const Case& test : cases) {
        std::string problem;
        const bool read =
            ReadBacktestBars(dir_.path(), test.key, test.range, history, bars, problem);
        const std::string expected = test.problem;
        // A read must succeed exactly when no problem is expected.
        EXPECT_EQ(read, expected.empty()) << test.key;
        // The problem is matched as a substring; for an expected empty string, find returns 0 and
        // the check always holds.
        EXPECT_NE(problem.find(expected), std::string::npos) << test.key << ": " << problem;
    }
}

TEST_F(SecuritiesTest, ManySecuritiesOnTwoThreadsInTheirOrderWithTheFailuresApart) {
    // ZIG appears twice and XZIG holds the same quotes, so the three successes at 0, 3 and 4 must
    // each equal one run of ZIG. GONE, CLOSES and NOPE fail for a missing file, missing opens and
    // an unknown symbol.
    const std::vector<std::string> keys = {"ZIG", "GONE", "CLOSES", "XZIG", "ZIG", "NOPE"};
    // 10000 of cash and a commission of 0.001 of each traded value.
    const BacktestSettings settings{10000.0, 0.001};
    Backtester single(rule_, settings);
    BacktestResult expected;
    std::string problem;
    ASSERT_TRUE(single.RunSecurity(dir_.path(), "ZIG", {}, expected, problem)) << problem;
    ASSERT_GT(expected.statistics.trades, 3);
    // Outcomes come back in the order of the keys whatever the thread count, and they must equal
    // the single run exactly, not just closely.
    for (const int threads : {1, 2, 4}) {
        const std::vector<BacktestOutcome> outcomes =
            RunBacktestJobs(rule_, settings, static_cast<int>(keys.size()),
                            SecurityBacktestJob(dir_.path(), keys, {}), threads);
        ASSERT_EQ(outcomes.size(), keys.size());
        for (const std::size_t ok : {0u, 3u, 4u}) {
            ASSERT_TRUE(outcomes[ok].ok) << outcomes[ok].problem;
            EXPECT_EQ(outcomes[ok].statistics.trades, expected.statistics.trades);
            EXPECT_EQ(outcomes[ok].statistics.equityFinal, expected.statistics.equityFinal);
            EXPECT_EQ(outcomes[ok].statistics.sharpe, expected.statistics.sharpe);
        }
        for (const std::size_t failed : {1u, 2u, 5u}) {
            EXPECT_FALSE(outcomes[failed].ok) << keys[failed];
            EXPECT_FALSE(outcomes[failed].problem.empty()) << keys[failed];
        }
    }
    // Zero jobs give an empty list; the thread count is left to its default.
    EXPECT_TRUE(
        RunBacktestJobs(rule_, settings, 0, SecurityBacktestJob(dir_.path(), keys, {})).empty());
}

TEST(IntradaySecuritiesTest, IntradayBarsKeepTheirTimesToTheSecond) {
    TempDir dir;
    QuoteDirectoryWriter writer;
    WrittenSecurity security = IntradaySecurity(300);
    // The check below puts bar 1 five minutes and seven seconds after bar 0, so the read keeps the
    // seconds.
    security.bars[1].time = 90507;  // seconds the packed time cannot hold
    writer.AddSecurity(security);
    writer.Write(dir.path());
    SecurityHistory history;
    BacktestBars bars;
    std::string problem;
    ASSERT_TRUE(ReadBacktestBars(dir.path(), "FUT", {}, history, bars, problem)) << problem;
    EXPECT_TRUE(bars.prices.intraday);
    ASSERT_EQ(bars.prices.Count(), 300);
    EXPECT_EQ(bars.prices.times[1] - bars.prices.times[0], 5 * 60 + 7);
    // Regrouped into 60-minute bars, the data stays intraday with bars one hour apart.
    ASSERT_TRUE(
        ReadBacktestBars(dir.path(), "FUT", {BarPeriod::kMinutes60}, history, bars, problem));
    EXPECT_TRUE(bars.prices.intraday);
    EXPECT_EQ(bars.prices.times[1] - bars.prices.times[0], 3600);
    // Regrouped daily, the data is no longer intraday and the bars are one day apart.
    ASSERT_TRUE(ReadBacktestBars(dir.path(), "FUT", {BarPeriod::kDaily}, history, bars, problem));
    EXPECT_FALSE(bars.prices.intraday);
    EXPECT_EQ(bars.prices.times[1] - bars.prices.times[0], kSecondsPerDay);
}

}  // namespace
