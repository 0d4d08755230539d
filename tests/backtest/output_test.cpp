// The results as text: numbers that read back the same, the statistics' names and order, the
// trades and equity files, and the table of many securities with RFC 4180 quoting.

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "backtest/backtest_output.h"
#include "tests/backtest/backtest_fixture.h"

namespace {

// Eight weekday bars whose closes rise by 1, from 10 to 17. After the first bar, each open sits
// 0.5 below its close, which makes it halfway from the previous close.
const std::vector<float> kOpens = {10.0f, 10.5f, 11.5f, 12.5f, 13.5f, 14.5f, 15.5f, 16.5f};
const std::vector<float> kCloses = {10, 11, 12, 13, 14, 15, 16, 17};

// getline drops the empty piece after a trailing newline, so "a\nb\n" gives two lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Doubles are written in the shortest form that reads back the same value. 0.1 + 0.2 needs 17
// digits, whole numbers have no fraction, negative zero is written "0" and NaN is empty. 34500
// seconds after midnight is 09:35:00, and the clock is shown only when the flag is true.
TEST(BacktestOutputTest, NumbersReadBackToTheSameDouble) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(BacktestNumberText(51422.98999999996), "51422.98999999996");
    EXPECT_EQ(BacktestNumberText(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(BacktestNumberText(-55), "-55");
    EXPECT_EQ(BacktestNumberText(inf), "inf");
    EXPECT_EQ(BacktestNumberText(-inf), "-inf");
    EXPECT_EQ(BacktestNumberText(-0.0), "0");
    EXPECT_EQ(BacktestNumberText(std::numeric_limits<double>::quiet_NaN()), "");
    EXPECT_EQ(BacktestTimeText(MakeBacktestTime(PackDate(2004, 8, 19), 0), false), "2004-08-19");
    EXPECT_EQ(BacktestTimeText(MakeBacktestTime(PackDate(2004, 8, 19), 34500), true),
              "2004-08-19 09:35:00");
}

TEST(BacktestOutputTest, StatisticsInTheReferenceOrderWithCommissionsOnlyWhenCharged) {
    // The expected first column of every line, header included. Index 7, "Commissions [$]", is
    // present only when a commission is charged.
    const std::vector<std::string> names = {"statistic",
                                            "Start",
                                            "End",
                                            "Duration",
                                            "Exposure Time [%]",
                                            "Equity Final [$]",
                                            "Equity Peak [$]",
                                            "Commissions [$]",
                                            "Return [%]",
                                            "Buy & Hold Return [%]",
                                            "Return (Ann.) [%]",
                                            "Volatility (Ann.) [%]",
                                            "CAGR [%]",
                                            "Sharpe Ratio",
                                            "Sortino Ratio",
                                            "Calmar Ratio",
                                            "Alpha [%]",
                                            "Beta",
                                            "Max. Drawdown [%]",
                                            "Avg. Drawdown [%]",
                                            "Max. Drawdown Duration",
                                            "Avg. Drawdown Duration",
                                            "# Trades",
                                            "Win Rate [%]",
                                            "Best Trade [%]",
                                            "Worst Trade [%]",
                                            "Avg. Trade [%]",
                                            "Max. Trade Duration",
                                            "Avg. Trade Duration",
                                            "Profit Factor",
                                            "Expectancy [%]",
                                            "SQN",
                                            "Kelly Criterion"};
    const BacktestBars bars = WeekdayBars(kOpens, kCloses);
    for (const double commission : {0.0, 0.001}) {
        // The rule buys at close 11 and sells at close 14, once without a commission and once with
        // 0.001.
        const BacktestResult result =
            RunRule(Rule("close = 11", "close = 14"), bars, {10000, commission});
        const std::vector<std::string> lines =
            Lines(BacktestStatisticsCsv(result.statistics, false));
        std::vector<std::string> shown;
        for (const std::string& line : lines) {
            // Cutting at the last comma drops the value and leaves the statistic's name.
            shown.push_back(line.substr(0, line.rfind(',')));
        }
        std::vector<std::string> expected = names;
        if (commission == 0.0) {
            expected.erase(expected.begin() + 7);
        }
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(lines[0], "statistic,value");
        EXPECT_EQ(lines[1], "Start,2001-01-02");
        // From Tuesday 2001-01-02 to Thursday 2001-01-11 is 9 calendar days.
        EXPECT_EQ(lines[3], "Duration,9 days");
    }
}

TEST(BacktestOutputTest, TradesFileHasTheReferenceColumns) {
    // Fills at the next open. The buy signal on bar 1 (close 11) enters on bar 2 at 11.5, and 1000
    // / 11.5 buys 86 whole shares. The short signal on bar 3 reverses the position on bar 4 at
    // 13.5, for a PnL of 86 × 2 = 172. The short is closed on the last bar at 16.5, for -86 × 3 =
    // -258.
    const BacktestResult result = RunRule(Rule("close = 11", std::nullopt, "close = 13"),
                                          WeekdayBars(kOpens, kCloses), {1000});
    EXPECT_EQ(BacktestTradesCsv(result.run, false),
              "Size,EntryBar,ExitBar,EntryPrice,ExitPrice,PnL,ReturnPct,EntryTime,ExitTime,"
              "Duration,Commission\n"
              "86,2,4,11.5,13.5,172,0.17391304347826098,2001-01-04,2001-01-08,4 days,0\n"
              "-86,4,7,13.5,16.5,-258,-0.22222222222222232,2001-01-08,2001-01-11,3 days,0\n");
}

TEST(BacktestOutputTest, EquityFileHasTheEquityAndTheDrawdownOfEveryBar) {
    // A short of 86 shares entered at 11.5 on bar 2. lines[3] is bar 2, since lines[0] is the
    // header. The loss is 86 × 0.5 = 43, giving equity 957 and a drawdown of 0.043 from the 1000
    // peak. By bar 7 the loss is 86 × 5 = 430, giving equity 570.
    const BacktestResult result = RunRule(Rule(std::nullopt, std::nullopt, "close = 11"),
                                          WeekdayBars(kOpens, kCloses), {1000});
    const std::vector<std::string> lines =
        Lines(BacktestEquityCsv(WeekdayBars(kOpens, kCloses).prices, result.run));
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Date,Equity,DrawdownPct");
    EXPECT_EQ(lines[1], "2001-01-02,1000,0");
    EXPECT_EQ(lines[3], "2001-01-04,957,0.04300000000000004");  // 86 short at 11.5, close 12
    EXPECT_EQ(lines[8], "2001-01-11,570,0.43000000000000005");  // covered at the last open
}

// All eight bars fall on one day, five minutes apart from 09:30:00, since time is hhmmss and 500
// adds five minutes.
TEST(BacktestOutputTest, IntradayBarsShowTheirTimes) {
    std::vector<QuoteBar> quotes = WeekdayQuotes(kOpens, kCloses);
    for (std::size_t i = 0; i < quotes.size(); ++i) {
        quotes[i] = quotes[0];
        quotes[i].time = 93000 + static_cast<int>(i) * 500;
        quotes[i].open = kOpens[i];
        quotes[i].close = kCloses[i];
    }
    const BacktestBars bars = BarsOf(quotes, true);
    const BacktestResult result = RunRule(Rule("close = 11"), bars, {1000});
    EXPECT_EQ(Lines(BacktestEquityCsv(bars.prices, result.run))[2], "2001-01-02 09:35:00,1000,0");
    const std::vector<std::string> trades = Lines(BacktestTradesCsv(result.run, true));
    ASSERT_EQ(trades.size(), 2u);
    // The 25-minute trade shows a Duration of "1 days": a part of a day counts as a whole one. The
    // PnL is 86 × (16.5 - 11.5) = 430.
    EXPECT_EQ(trades[1],
              "86,2,7,11.5,16.5,430,0.4347826086956521,2001-01-02 09:40:00,"
              "2001-01-02 10:05:00,1 days,0");
    EXPECT_EQ(Lines(BacktestStatisticsCsv(result.statistics, true))[2], "End,2001-01-02 10:05:00");
}

// A field holding a comma or a quote is wrapped in quotes, with its inner quotes doubled. Return
// is 86 × (14.5 - 11.5) = 258 on 1000, giving 25.8%. Buy & Hold from 10 to 17 gives 70%, and the
// final equity is 1258.
TEST(BacktestOutputTest, TableRowsQuoteWhatNeedsIt) {
    const BacktestResult result =
        RunRule(Rule("close = 11", "close = 14"), WeekdayBars(kOpens, kCloses), {1000});
    EXPECT_EQ(BacktestTableHeader(),
              "symbol,name,Start,End,Return [%],Buy & Hold Return [%],Return (Ann.) [%],"
              "Sharpe Ratio,Max. Drawdown [%],# Trades,Win Rate [%],Profit Factor,"
              "Exposure Time [%],Equity Final [$]\n");
    const std::string row =
        BacktestTableRow("ACME", "Acme, \"the\" Company", result.statistics, false);
    EXPECT_EQ(row.substr(0, 59),
              "ACME,\"Acme, \"\"the\"\" Company\",2001-01-02,2001-01-11,25.8,70,");
    EXPECT_EQ(row.substr(row.size() - 6), ",1258\n");
}

}  // namespace
