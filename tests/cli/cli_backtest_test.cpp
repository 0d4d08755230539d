// --backtest run as the program: the reference engine's GOOG results through a quote directory
// written from goog.csv, the trades and the equity read back as RFC 4180 CSV, a table of many
// securities (--all, --list), and the refusals told before anything is read.

#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "backtest/backtest_output.h"
#include "lists/watch_lists.h"
#include "tests/backtest/backtest_fixture.h"
#include "tests/backtest/goog_csv.h"
#include "tests/backtest/goog_reference.h"
#include "tests/support/csv.h"
#include "tests/support/grafton_run.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

namespace {

// Relative tolerance: ExpectValue scales it by the expected value's magnitude, so an expected 1000
// allows 1e-5 either way and an expected 0 needs an exact 0.
constexpr double kTolerance = 1e-8;
// The reference case: buy when the 10-bar average crosses the 30-bar one, short on the opposite
// cross. The trailing space lets the tests append their own arguments directly.
constexpr const char* kCase1 =
    "--backtest --buy 'cross(sma(close, 10), sma(close, 30))' "
    "--short 'cross(sma(close, 30), sma(close, 10))' ";

// A number the program wrote against the reference's, to 1e-8 relative; a whole number of days
// ("3116 days") against its count; anything else exactly.
void ExpectValue(const std::string& written, const std::string& expected, const std::string& what) {
    // A written "3116 days" loses its suffix and must then equal the expected text exactly. The
    // size check sends a bare " days" to the cases below.
    const std::string days = " days";
    if (written.size() > days.size() && written.ends_with(days)) {
        EXPECT_EQ(written.substr(0, written.size() - days.size()), expected) << what;
        return;
    }
    // An expected value with text past the number, or a hyphen after its first character, is
    // compared as text. A "2004-08-19" makes strtod stop at the first hyphen, while a leading
    // minus still counts as a number.
    char* end = nullptr;
    const double want = std::strtod(expected.c_str(), &end);
    if (*end != '\0' || expected.find('-', 1) != std::string::npos) {
        EXPECT_EQ(written, expected) << what;  // a date
        return;
    }
    // Only the expected text is checked for being a whole number; the written one is parsed as far
    // as it goes.
    const double got = std::strtod(written.c_str(), nullptr);
    EXPECT_NEAR(got, want, std::abs(want) * kTolerance) << what << ": " << written;
}

// Every security a CSV table of --all or --list holds: its symbol, and its record.
std::vector<CsvRecord> TableRows(const std::string& out) {
    // The first record must be the table header. It is removed so that index 0 is the first
    // security. On empty output the expectation fails, but the empty result still reaches the
    // caller's size assertion.
    std::vector<CsvRecord> records = CsvRecords(out);
    EXPECT_EQ(CsvTableProblem(records), "");
    EXPECT_FALSE(records.empty());
    if (!records.empty()) {
        EXPECT_EQ(records.front(), CsvCells(BacktestTableHeader()));
        records.erase(records.begin());
    }
    return records;
}

// The value of column `name` of the table's record.
std::string Column(const CsvRecord& record, const char* name) {
    // Looks the column up by its header name on each call. A name not in the header adds a failure
    // and yields an empty string, so the test can go on.
    const CsvRecord header = CsvCells(BacktestTableHeader());
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] == name) {
            return record.at(i);
        }
    }
    ADD_FAILURE() << "no column " << name;
    return {};
}

// A quote directory of GOOG from goog.csv, ZIG (120 weekdays of a zigzag), CLOSES (the zigzag's
// dates and closes only: no backtest) and XZIG in XMASTER.
class BacktestCommandTest : public ::testing::Test {
protected:
    // Runs once before the suite's tests, overwriting any existing value. The program and the
    // WatchLists built in the list test then use the same directory.
    static void SetUpTestSuite() {
        // Where the program finds its watch lists (QStandardPaths' AppDataLocation).
        setenv("XDG_DATA_HOME", DataHome().path().c_str(), 1);
    }
    // The heap-allocated TempDir is never destroyed, so the directory and the path in
    // XDG_DATA_HOME last for the whole process.
    static const TempDir& DataHome() {
        static const TempDir* home = new TempDir;
        return *home;
    }

    void SetUp() override {
        goog_ = ReadGoog(GRAFTON_GOOG_CSV);
        // An empty read means no reference data. GTEST_SKIP in SetUp skips the test body too.
        if (goog_.empty()) {
            GTEST_SKIP() << "no reference data at " << GRAFTON_GOOG_CSV;
        }
        // ZIG, CLOSES and XZIG share the zigzag bars. Only the record length and XZIG's extended
        // entry differ, so ZIG and XZIG test alike, while CLOSES's 8-byte records hold no open.
        const auto security = [&](const char* symbol, int recordLength) {
            WrittenSecurity written;
            written.symbol = symbol;
            written.name = std::string(symbol) + ", INC";
            written.recordLength = recordLength;
            written.bars = ZigzagQuotes();
            return written;
        };
        QuoteDirectoryWriter writer;
        writer.AddSecurity(GoogSecurity(goog_));
        writer.AddSecurity(security("ZIG", 24));
        writer.AddSecurity(security("CLOSES", 8));
        writer.AddExtendedSecurity(security("XZIG", 24));
        writer.Write(dir_.path());
    }

    // Quoted and preceded by a space, so it can end any argument string.
    std::string Master() const { return " '" + dir_.File("MASTER") + "'"; }

    std::vector<GoogRow> goog_;
    TempDir dir_;
    TempDir out_;
};

TEST_F(BacktestCommandTest, TheReferenceCaseThroughAQuoteDirectoryWithItsTradesAndEquity) {
    const std::string trades = out_.File("trades.csv");
    const std::string equity = out_.File("equity.csv");
    const GraftonRun run = Grafton(std::string(kCase1) + "--symbol goog --trades '" + trades +
                                   "' --equity '" + equity + "'" + Master());
    // A single security with no failures: exit status 0 and nothing on stderr.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    // Every statistic, named and ordered as the reference prints them (no commission: no
    // Commissions line), to the float32 reference.
    const std::vector<CsvRecord> lines = CsvRecords(run.out);
    // One header record, then one record per statistic in the reference's order. Later lines[5],
    // [6], [7] and [17] rely on this order.
    ASSERT_EQ(lines.size(), kGoogCase1Statistics.size() + 1) << run.out;
    EXPECT_EQ(lines[0], (CsvRecord{"statistic", "value"}));
    for (std::size_t i = 0; i < kGoogCase1Statistics.size(); ++i) {
        const GoogStatistic& want = kGoogCase1Statistics[i];
        ASSERT_EQ(lines[i + 1].size(), 2u);
        EXPECT_EQ(lines[i + 1][0], want.name);
        ExpectValue(lines[i + 1][1], want.float32, want.name);
    }

    // The read table keeps its header, so trade i sits at index i + 1.
    const std::vector<CsvRecord> traded = ExpectCsvTable(trades, CsvCells(kBacktestTradesHeader));
    ASSERT_EQ(traded.size(), static_cast<std::size_t>(kGoogCase1Trades) + 1);
    // Only the trades the float32 reference lists are checked, each at its own index.
    for (const GoogTrade& want : kGoogCase1TradesFloat32) {
        const CsvRecord& got = traded[static_cast<std::size_t>(want.index) + 1];
        const std::string which = "trade " + std::to_string(want.index);
        EXPECT_EQ(got[0], want.size) << which;
        EXPECT_EQ(got[1], std::to_string(want.entryBar)) << which;
        EXPECT_EQ(got[2], std::to_string(want.exitBar)) << which;
        ExpectValue(got[3], want.entryPrice, which + " EntryPrice");
        ExpectValue(got[4], want.exitPrice, which + " ExitPrice");
        ExpectValue(got[5], want.pnl, which + " PnL");
        ExpectValue(got[6], want.returnPct, which + " ReturnPct");
        EXPECT_EQ(got[7], want.entryTime) << which;
        EXPECT_EQ(got[8], want.exitTime) << which;
        EXPECT_EQ(got[9], std::to_string(want.duration) + " days") << which;
        ExpectValue(got[10], want.commission, which + " Commission");
    }

    // A line per bar; the last equity is Equity Final, the highest Equity Peak, the deepest
    // drawdown Max. Drawdown.
    const std::vector<CsvRecord> curve = ExpectCsvTable(equity, CsvCells(kBacktestEquityHeader));
    // One row per GOOG bar plus the header.
    ASSERT_EQ(curve.size(), goog_.size() + 1);
    EXPECT_EQ(curve[1][0], "2004-08-19");
    EXPECT_EQ(curve.back()[0], "2013-03-01");
    // The last equity must equal Equity Final's text exactly.
    EXPECT_EQ(curve.back()[1], lines[5][1]);
    // Column 1 holds equity and column 2 the drawdown as a positive fraction. Both are reformatted
    // by BacktestNumberText for comparison; a deepest of 0.25 becomes -25 against Max. Drawdown
    // [%].
    double peak = 0.0, deepest = 0.0;
    for (std::size_t i = 1; i < curve.size(); ++i) {
        peak = std::max(peak, std::strtod(curve[i][1].c_str(), nullptr));
        deepest = std::max(deepest, std::strtod(curve[i][2].c_str(), nullptr));
    }
    ExpectValue(BacktestNumberText(peak), lines[6][1], "Equity Peak");
    ExpectValue(BacktestNumberText(-100.0 * deepest), lines[17][1], "Max. Drawdown [%]");
}

TEST_F(BacktestCommandTest, DatesAPeriodAndTheFillAtTheClose) {
    GraftonRun run = Grafton(std::string(kCase1) +
                             "--symbol GOOG --from 2006-01-01 --end 2010-12-31" + Master());
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<CsvRecord> lines = CsvRecords(run.out);
    ASSERT_GT(lines.size(), 3u);
    // Start is the first bar on or after --from, here 2006-01-03.
    EXPECT_EQ(lines[1], (CsvRecord{"Start", "2006-01-03"}));
    EXPECT_EQ(lines[2], (CsvRecord{"End", "2010-12-31"}));

    // Weekly bars, dated by their last day; the close fill closes the last trade a bar early.
    const std::string trades = out_.File("weekly.csv");
    run = Grafton(std::string(kCase1) + "--symbol GOOG --period weekly --fill close --trades '" +
                  trades + "'" + Master());
    ASSERT_EQ(run.status, 0) << run.err;
    lines = CsvRecords(run.out);
    EXPECT_EQ(lines[2], (CsvRecord{"End", "2013-03-01"}));
    const std::vector<CsvRecord> traded = ExpectCsvTable(trades, CsvCells(kBacktestTradesHeader));
    ASSERT_GT(traded.size(), 2u);
    // Column 2 is the last trade's exit bar. One is added because bars count from 0, and one
    // because the close fill exits a bar early. This gives the weekly bar count: about 445 weeks
    // from August 2004 to March 2013.
    const int weeks = std::atoi(traded.back()[2].c_str()) + 2;
    EXPECT_GT(weeks, 440);
    EXPECT_LT(weeks, 460);
}

TEST_F(BacktestCommandTest, EverySecurityOrAWatchListARowEachWithTheFailuresApart) {
    // The single run's statistics are the texts the table cells must equal.
    const GraftonRun single = Grafton(std::string(kCase1) + "--symbol GOOG" + Master());
    ASSERT_EQ(single.status, 0) << single.err;
    const std::vector<CsvRecord> lines = CsvRecords(single.out);

    GraftonRun run = Grafton(std::string(kCase1) + "--all" + Master());
    // Status 1: CLOSES cannot be tested, the others can. Each failure goes to stderr and leaves no
    // row.
    EXPECT_EQ(run.status, 1);
    std::vector<CsvRecord> rows = TableRows(run.out);
    // Rows follow the directory's order: GOOG, ZIG, then the extended XZIG, with CLOSES left out.
    ASSERT_EQ(rows.size(), 3u) << run.out;
    EXPECT_EQ(rows[0][0], "GOOG");
    EXPECT_EQ(rows[0][1], "GOOGLE");
    EXPECT_EQ(Column(rows[0], "Return [%]"), lines[7][1]);
    EXPECT_EQ(Column(rows[0], "# Trades"), "66");
    EXPECT_EQ(Column(rows[0], "Equity Final [$]"), lines[5][1]);
    EXPECT_EQ(rows[1][0], "ZIG");
    EXPECT_EQ(rows[1][1], "ZIG, INC");
    EXPECT_EQ(rows[2][0], "XZIG");
    // Same bars, so every cell after the symbol and name must match.
    EXPECT_EQ(std::vector<std::string>(rows[1].begin() + 2, rows[1].end()),
              std::vector<std::string>(rows[2].begin() + 2, rows[2].end()));
    EXPECT_EQ(run.err,
              "grafton: CLOSES: the records hold no open: a backtest needs the open, high, low "
              "and close of every bar\n"
              "grafton: 1 of the securities could not be tested\n");

    // A watch list of the directory as the window keeps it, in its own order, with a symbol the
    // directory no longer has.
    WatchLists watchLists(QString::fromStdString(DataHome().path() + "/grafton"));
    watchLists.SetDirectory(QString::fromStdString(dir_.path()));
    QString error;
    ASSERT_TRUE(watchLists.Create(QStringLiteral("Tech, mine"), {"XZIG", "GONE", "GOOG"}, &error))
        << error.toStdString();
    run = Grafton(std::string(kCase1) + "--list 'Tech, mine'" + Master());
    EXPECT_EQ(run.status, 1);
    rows = TableRows(run.out);
    // GONE is reported and dropped; the others keep the list's order.
    ASSERT_EQ(rows.size(), 2u) << run.out;
    EXPECT_EQ(rows[0][0], "XZIG");
    EXPECT_EQ(rows[1][0], "GOOG");
    EXPECT_EQ(run.err,
              "grafton: GONE: the symbol is not in the directory\n"
              "grafton: 1 of the securities could not be tested\n");

    // The NAME=value form. An unknown list writes no table and names the lists there are.
    run = Grafton(std::string(kCase1) + "--list=Nope" + Master());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("no watch list \"Nope\""), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("(its lists: Tech, mine)"), std::string::npos) << run.err;
}

TEST(BacktestRefusalTest, BadRulesAndSettingsAreRefusedBeforeAnythingIsRead) {
    // MASTER does not exist: reading it would fail otherwise (exit 1, another message).
    const std::string master = " /nonexistent/MASTER";
    const std::string buy = "--backtest --buy 'close > sma(close, 5)' ";
    // arguments is a std::string so that buy + "..." builds each case.
    const struct {
        const char* name;
        std::string arguments;
        const char* err;
    } cases[] = {
        {"neither buy nor short", "--backtest --sell 'close > 1' --symbol X",
         "grafton: --backtest: a backtest needs a buy or a short condition: without one no "
         "position is ever opened\n"},
        {"a bad condition at its column",
         "--backtest --buy 'close > 1' --cover 'rsi(14 < 30' --all",
         "grafton: --backtest: bad cover condition: expected ')' to close rsi's arguments at "
         "column 12\n"
         "  rsi(14 < 30\n"
         "             ^\n"},
        {"negative cash", buy + "--cash -5 --symbol X",
         "grafton: --backtest: the cash must be an amount above 0\n"},
        {"negative commission", buy + "--commission -0.001 --symbol X",
         "grafton: --backtest: the commission is a fraction of the traded value from 0 to below "
         "1 (0.002 for 0.2 %)\n"},
        {"cash that is no number", buy + "--cash lots --symbol X",
         "grafton: --cash wants a number, not \"lots\"\n"},
        {"an unknown fill", buy + "--fill open --symbol X",
         "grafton: --fill is next-open or close\n"},
        {"a bad date", buy + "--from 2001-13-01 --symbol X",
         "grafton: --from 2001-13-01: not a date YYYY-MM-DD from 1961-01-01 to 2099-12-31\n"},
        {"dates the wrong way round", buy + "--from 2005-01-01 --end 2004-01-01 --symbol X",
         "grafton: --from is after --end: no bar lies between them\n"},
        {"no securities", buy,
         "grafton: --backtest wants the securities: --symbol S, --all or --list NAME\n"},
        {"two ways to choose them", buy + "--symbol X --all",
         "grafton: --symbol, --all and --list NAME do not go together\n"},
        {"the trades of many", buy + "--all --trades t.csv",
         "grafton: --trades and --equity go with --symbol: they hold one security\n"},
        {"a condition without --backtest", "--scan 'close > 1' --buy 'close > 2'",
         "grafton: --buy, --sell, --short, --cover, --cash, --commission, --spread, --fill, "
         "--from, --trades and --equity go with --backtest\n"},
    };
    // Each case gets the same nonexistent MASTER. It must exit 2, print nothing on stdout, and
    // print exactly its message.
    for (const auto& test : cases) {
        const GraftonRun run = Grafton(test.arguments + master);
        EXPECT_EQ(run.status, 2) << test.name;
        EXPECT_EQ(run.out, "") << test.name;
        EXPECT_EQ(run.err, test.err) << test.name;
    }
}

}  // namespace
