// The scan over whole directories: every security of MASTER and XMASTER, the period and the date,
// securities that cannot be read listed apart, cancelling; the table as CSV and sorted; and the
// real directories scanned equal to the same condition evaluated security by security.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "chart/bars.h"
#include "chart/chart_history.h"
#include "scan/scan_engine.h"
#include "scan/scan_table.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

namespace {

// Parses a condition and columns written as "label = expression", and fails the test on any error.
ScanQuery Query(const std::string& condition, const std::vector<std::string>& columns = {}) {
    ScanQuery query;
    std::string error;
    EXPECT_TRUE(ParseScanQuery(condition, columns, query, error)) << error;
    return query;
}

// Four securities in MASTER (closes rising, falling, rising then falling, and one whose data file
// is missing) and one rising in XMASTER, on 30 consecutive days from 2001-01-02.
class ScanDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // rising runs from 10 to 39 and falling from 50 to 21. turning rises from 10 to 29 over
        // bars 0 to 19, then falls from 29 (bar 20) to 20 (bar 29).
        std::vector<float> rising, falling, turning;
        for (int i = 0; i < 30; ++i) {
            rising.push_back(static_cast<float>(10 + i));
            falling.push_back(static_cast<float>(50 - i));
            turning.push_back(static_cast<float>(i < 20 ? 10 + i : 49 - i));
        }
        QuoteDirectoryWriter writer;
        auto add = [&](const std::string& symbol, const std::string& name,
                       const std::vector<float>& closes) {
            WrittenSecurity security;
            security.symbol = symbol;
            security.name = name;
            security.bars = BarsWithCloses(closes);
            return security;
        };
        writer.AddSecurity(add("UP", "Rising, Inc.", rising));
        writer.AddSecurity(add("DOWN", "FALLING", falling));
        writer.AddSecurity(add("TURN", "TURNING", turning));
        // GONE is the fourth security added. Its data file F4.DAT is removed below, so it fails at
        // scan time.
        writer.AddSecurity(add("GONE", "NO DATA", rising));
        WrittenSecurity extended = add("XUP", "Extended rising", rising);
        extended.fields = {kDateField, kOpenField,  kHighField,
                           kLowField,  kCloseField, kVolumeField};
        // XUP is added as an extended security and becomes the fifth security read, at row 4.
        writer.AddExtendedSecurity(extended);
        writer.Write(m_dir.path());
        std::filesystem::remove(m_dir.File("F4.DAT"));
        std::string problem;
        // Reading the directory succeeds even though F4.DAT is missing. The missing file shows up
        // only as a failure for its row when the scan runs.
        ASSERT_TRUE(ReadScanDirectory(m_dir.File("MASTER"), m_directory, problem)) << problem;
    }

    // Maps each match's row to its symbol, keeping the order of the matches.
    std::vector<std::string> Symbols(const std::vector<ScanMatch>& matches) const {
        std::vector<std::string> symbols;
        for (const ScanMatch& match : matches) {
            symbols.push_back(m_directory.securities[static_cast<std::size_t>(match.row)].symbol);
        }
        return symbols;
    }

    TempDir m_dir;
    ScanDirectory m_directory;
};

TEST_F(ScanDirectoryTest, ScansEverySecurityOfMasterAndXmasterListingTheUnreadableApart) {
    ASSERT_EQ(m_directory.securities.size(), 5u);
    EXPECT_EQ(m_directory.securities[4].name, "Extended rising");
    // UP's last close, 39, is above the average of 35 to 39, which is 37. DOWN's is not, and
    // neither is TURN's 20. So UP and XUP match.
    const ScanQuery query = Query("close > sma(close, 5)", {"gain = change(close, 10)"});
    // The results must be identical, and in row order, whether the scan uses 1, 2 or 4 threads.
    for (int threads : {1, 2, 4}) {
        const ScanResult result = RunScan(m_directory, query, {}, nullptr, threads);
        EXPECT_EQ(Symbols(result.matches), (std::vector<std::string>{"UP", "XUP"}));
        ASSERT_EQ(result.failures.size(), 1u);
        EXPECT_EQ(result.failures[0].row, 3);
        EXPECT_NE(result.failures[0].problem.find("F4.DAT"), std::string::npos)
            << result.failures[0].problem;
        EXPECT_EQ(result.scanned, 5);
        EXPECT_FALSE(result.cancelled);
        ASSERT_EQ(result.matches[0].columns.size(), 1u);
        // change(close, 10) on the last bar compares 39 with 29, ten bars back: 100 * 10 / 29,
        // about 34.48.
        EXPECT_DOUBLE_EQ(result.matches[0].columns[0], 100.0 * (39 - 29) / 29);
        // The 30 days from 2001-01-02 end on 2001-01-31.
        EXPECT_EQ(IsoDate(result.matches[0].date), "2001-01-31");
        EXPECT_EQ(result.matches[0].close, 39.0);
    }
}

TEST_F(ScanDirectoryTest, EvaluatesOnTheLastBarOnOrBeforeTheDateAtThePeriod) {
    // 2001-01-15 is bar 13. UP and TURN both close at 23 there, up from 22, while DOWN is falling.
    // matches[1] is TURN.
    const ScanQuery query = Query("close > ref(close, 1)", {"c = close"});
    ScanSettings settings;
    ASSERT_TRUE(ParseIsoDate("2001-01-15", settings.end));
    ScanResult result = RunScan(m_directory, query, settings);
    EXPECT_EQ(Symbols(result.matches), (std::vector<std::string>{"UP", "TURN", "XUP"}));
    EXPECT_EQ(IsoDate(result.matches[1].date), "2001-01-15");
    EXPECT_EQ(result.matches[1].columns[0], 23.0);
    // Before every bar: nothing to evaluate, and no failure but the missing file.
    ASSERT_TRUE(ParseIsoDate("2000-12-31", settings.end));
    result = RunScan(m_directory, query, settings);
    EXPECT_TRUE(result.matches.empty());
    EXPECT_EQ(result.failures.size(), 1u);
    // Weekly bars (Monday to Sunday): the week of 2001-01-29 closes 2001-01-31, one before it
    // closed on 2001-01-28.
    settings.end = 0;
    settings.period = BarPeriod::kWeekly;
    const ScanQuery weekly = Query("ref(close, 1) > 0", {"before = ref(close, 1)"});
    result = RunScan(m_directory, weekly, settings);
    ASSERT_EQ(Symbols(result.matches), (std::vector<std::string>{"UP", "DOWN", "TURN", "XUP"}));
    EXPECT_EQ(IsoDate(result.matches[0].date), "2001-01-31");
    EXPECT_EQ(result.matches[0].columns[0], 36.0);
}

// A security whose evaluation would take more memory than it may fails by itself, saying why; the
// scan goes on and the others are scanned.
TEST_F(ScanDirectoryTest, ASecurityBeyondTheMemoryBudgetFailsAloneSayingWhy) {
    const ScanQuery query = Query("close > sma(close, 5)", {"gain = change(close, 10)"});
    ScanSettings settings;
    // Thirty doubles hold one series, and no security's evaluation fits. Four securities fail with
    // the memory message, and GONE, at index 3, fails with its missing file.
    settings.memoryBudget = 30 * sizeof(double);  // one series of the 30 bars
    ScanResult result = RunScan(m_directory, query, settings);
    ASSERT_EQ(result.failures.size(), 5u);
    EXPECT_EQ(result.failures[0].problem,
              "the condition cannot be evaluated: it would take more than 1 MB of memory over 30 "
              "bars");
    EXPECT_NE(result.failures[3].problem.find("F4.DAT"), std::string::npos);
    EXPECT_EQ(result.scanned, 5);
    // Eight series of 30 bars are enough for this query, so only GONE fails.
    settings.memoryBudget = 8 * 30 * sizeof(double);
    result = RunScan(m_directory, query, settings);
    EXPECT_EQ(Symbols(result.matches), (std::vector<std::string>{"UP", "XUP"}));
    EXPECT_EQ(result.failures.size(), 1u);
}

TEST_F(ScanDirectoryTest, ACancelledScanStopsAndSaysSo) {
    ScanControl control;
    // Cancel is set before the scan starts: nothing is scanned, yet control.total is still set to
    // the 5 securities.
    control.cancel = true;
    const ScanResult result = RunScan(m_directory, Query("close > 0"), {}, &control);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.scanned, 0);
    EXPECT_TRUE(result.matches.empty());
    EXPECT_EQ(control.total, 5);
}

TEST_F(ScanDirectoryTest, TheTableAsCsvQuotesWhatNeedsItAndLeavesNoValueEmpty) {
    const ScanQuery query =
        Query("close > 0", {"avg = sma(close, 25)", "\"odd, label\" = volume / 1000"});
    ScanSettings settings;
    ASSERT_TRUE(ParseIsoDate("2001-01-20", settings.end));
    const ScanResult result = RunScan(m_directory, query, settings);
    EXPECT_EQ(ScanCsv(m_directory, query, result.matches),
              "symbol,name,date,close,avg,\"\"\"odd, label\"\"\"\n"
              "UP,\"Rising, Inc.\",2001-01-20,28,,19\n"
              "DOWN,FALLING,2001-01-20,32,,19\n"
              "TURN,TURNING,2001-01-20,28,,19\n"
              "XUP,Extended rising,2001-01-20,28,,19\n");
}

// Intraday records are dated to their bar's time in the table and its CSV; bars of a day are not.
TEST(ScanIntraday, AMatchOfIntradayBarsCarriesItsTime) {
    TempDir dir;
    QuoteDirectoryWriter writer;
    // Its last record closes at 30, the close shown in the CSV.
    writer.AddSecurity(IntradaySecurity(30));  // 09:00 to 11:25, every 5 minutes
    writer.Write(dir.path());
    ScanDirectory directory;
    std::string problem;
    ASSERT_TRUE(ReadScanDirectory(dir.File("MASTER"), directory, problem)) << problem;
    const ScanQuery query = Query("close > 0");
    const struct {
        BarPeriod period;
        const char* date;
    } cases[] = {
        {BarPeriod::kAsStored, "2001-01-02 11:25"},
        {BarPeriod::kMinutes15, "2001-01-02 11:25"},  // timed by its last record
        {BarPeriod::kDaily, "2001-01-02"},
    };
    for (const auto& c : cases) {
        ScanSettings settings;
        settings.period = c.period;
        const ScanResult result = RunScan(directory, query, settings);
        ASSERT_EQ(result.matches.size(), 1u) << PeriodName(c.period);
        EXPECT_EQ(ScanDateText(result.matches[0]), c.date) << PeriodName(c.period);
        EXPECT_EQ(ScanCsv(directory, query, result.matches),
                  std::string("symbol,name,date,close\nFUT,INDEX FUTURE,") + c.date + ",30\n");
    }
    // Seconds are written where a record has them.
    ScanMatch match;
    ASSERT_TRUE(ParseIsoDate("2001-01-02", match.date));
    // 9 * 3600 + 30 * 60 + 15 = 34215 seconds, written as 09:30:15.
    match.seconds = 9 * 3600 + 30 * 60 + 15;
    EXPECT_EQ(ScanDateText(match), "2001-01-02 09:30:15");
}

TEST_F(ScanDirectoryTest, SortsByAnyColumnWithRowsWithoutAValueLast) {
    // On the last bar Back is each first close: 10 for UP, TURN and XUP, and 50 for DOWN. gain is
    // about 8.33 for UP and XUP, -12.5 for DOWN and -13.04 for TURN. far is 50 / -18 for DOWN and
    // 10 / -19 for TURN.
    const ScanQuery query = Query("close > 0", {"Back = ref(close, 29)", "gain = change(close, 3)",
                                                "far = ref(close, 29) / (close - 39)"});
    const ScanResult result = RunScan(m_directory, query, {});
    const struct {
        const char* key;
        std::vector<std::string> symbols;
    } cases[] = {
        {"symbol", {"DOWN", "TURN", "UP", "XUP"}},
        {"name:desc", {"TURN", "UP", "DOWN", "XUP"}},
        {"close", {"TURN", "DOWN", "UP", "XUP"}},
        {"gain:desc", {"UP", "XUP", "DOWN", "TURN"}},
        {"back", {"UP", "TURN", "XUP", "DOWN"}},
        {"BACK:asc", {"UP", "TURN", "XUP", "DOWN"}},
        // UP and XUP divide by zero: no value, last both ways.
        {"far", {"DOWN", "TURN", "UP", "XUP"}},
        {"far:desc", {"TURN", "DOWN", "UP", "XUP"}},
    };
    // Keys match column labels regardless of case ("back" finds Back). Rows with equal values,
    // such as the three with Back at 10, keep their row order.
    for (const auto& c : cases) {
        std::vector<ScanMatch> matches = result.matches;
        std::string error;
        ASSERT_TRUE(SortScanMatches(matches, m_directory, query, c.key, error)) << error;
        EXPECT_EQ(Symbols(matches), c.symbols) << c.key;
    }
    std::vector<ScanMatch> matches = result.matches;
    std::string error;
    // volume is a field but not a column of this query, so sorting by it is refused and the error
    // lists the columns.
    EXPECT_FALSE(SortScanMatches(matches, m_directory, query, "volume", error));
    EXPECT_EQ(error,
              "--sort volume: no such column (the columns are symbol, name, date, close, Back, "
              "gain, far)");
}

// Tools > Scan and --scan evaluate each row on its own file: the weekly IBM on the weekly's
// closes, ab, AB and Ab each on theirs.
TEST(ScanDirectoryRead, EachRowIsScannedOnItsOwnSecurity) {
    TempDir dir;
    // Namesakes() gives, row by row, the close that each security's own file ends on. The loop
    // below checks that each match took its close from its own row.
    WriteNamesakeDirectory(dir.path());
    ScanDirectory directory;
    std::string problem;
    ASSERT_TRUE(ReadScanDirectory(dir.File("MASTER"), directory, problem)) << problem;
    const ScanResult result = RunScan(directory, Query("close > 0"), ScanSettings());
    ASSERT_EQ(result.matches.size(), Namesakes().size());
    EXPECT_TRUE(result.failures.empty());
    for (const ScanMatch& match : result.matches) {
        EXPECT_EQ(match.close, Namesakes()[static_cast<std::size_t>(match.row)].close)
            << Namesakes()[static_cast<std::size_t>(match.row)].name;
    }
}

TEST(ScanDirectoryRead, AMasterThatCannotBeReadSaysWhy) {
    TempDir dir;
    ScanDirectory directory;
    std::string problem;
    // With no MASTER file, the problem carries the system's message.
    EXPECT_FALSE(ReadScanDirectory(dir.File("MASTER"), directory, problem));
    EXPECT_NE(problem.find("No such file"), std::string::npos) << problem;
}

// ---- Real directories, copied first.

std::string RealDataDirectory() {
    // The environment variable, when set, overrides the directory fixed at build time.
    const char* fromEnvironment = std::getenv("GRAFTON_REALDATA");
    return fromEnvironment != nullptr ? fromEnvironment : GRAFTON_REALDATA_DIR;
}

std::string MasterIn(const std::string& directory) {
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        // Looks for MASTER in any of three letter cases and returns an empty string if none is
        // found.
        if (name.size() == 6 && (name == "MASTER" || name == "master" || name == "Master")) {
            return entry.path().string();
        }
    }
    return {};
}

TEST(ScanRealData, EqualsTheConditionEvaluatedSecurityBySecurity) {
    const std::string source = RealDataDirectory();
    if (!std::filesystem::is_directory(source)) {
        GTEST_SKIP() << source << " is not there";
    }
    const ScanQuery query = Query("close > sma(close, 50) and rsi(14) < 70 or cross(close, ema)",
                                  {"gain = change(close, 5)", "vol = volume / sma(volume, 20)",
                                   "k = stoch_k", "band = bb_upper(20, 2) - bb_lower"});
    int compared = 0;
    for (const char* name : {"goldc", "bitcoin", "bbfinance", "intraday"}) {
        if (!std::filesystem::is_directory(source + "/" + name)) {
            continue;
        }
        TempDir copy;
        // The scan and the chart engine both run on a fresh copy, and the copy's top directory is
        // given full owner permissions.
        std::filesystem::copy(source + "/" + name, copy.path(),
                              std::filesystem::copy_options::recursive);
        std::filesystem::permissions(copy.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
        const std::string master = MasterIn(copy.path());
        ASSERT_FALSE(master.empty()) << name;
        for (const BarPeriod period : {BarPeriod::kAsStored, BarPeriod::kWeekly}) {
            ScanSettings settings;
            settings.period = period;
            ScanDirectory directory;
            std::string problem;
            ASSERT_TRUE(ReadScanDirectory(master, directory, problem)) << problem;
            const ScanResult result = RunScan(directory, query, settings);
            // Every security of these directories must be readable.
            EXPECT_TRUE(result.failures.empty()) << name;

            // The same through the chart engine's own reading of the table and the history.
            CBars bars;
            bars.SetMasterRepairWritten(false);
            ASSERT_EQ(bars.SetMasterPath(master.c_str()), 1);
            ASSERT_EQ(bars.ReadMaster(), 0);
            ASSERT_EQ(bars.GetSymbolCount(), static_cast<int>(directory.securities.size()));
            ChartHistory history;
            ScanEvaluator evaluator(query.program);
            std::size_t next = 0;
            for (int row = 0; row < bars.GetSymbolCount(); ++row) {
                // MoveSymbolIndex takes a relative step, so row - current lands on row.
                bars.MoveSymbolIndex(row - bars.GetCurrentIndex());
                ASSERT_TRUE(history.Update(bars, period)) << name << " row " << row;
                // The fields shown at the last bar tell the evaluator which fields are present,
                // just as the scan is told.
                const ShownBars shown = history.Show(history.BarCount() - 1, ViewOptions());
                evaluator.Start(history.Bars(), shown.fields);
                // A security with no bars cannot match.
                const bool holds = history.BarCount() > 0 && evaluator.Holds(query.condition);
                // Matches come in ascending row order, so next advances in step with the rows. A
                // row counts as found only if it is the next match.
                const bool found = next < result.matches.size() && result.matches[next].row == row;
                ASSERT_EQ(found, holds) << name << " row " << row;
                ++compared;
                if (!found) {
                    continue;
                }
                const ScanMatch& match = result.matches[next++];
                EXPECT_EQ(match.date, history.Bars().back().date);
                EXPECT_EQ(match.close, history.Bars().back().close);
                for (std::size_t c = 0; c < query.columns.size(); ++c) {
                    const double expected = evaluator.Value(query.columns[c].root);
                    if (std::isnan(expected)) {
                        EXPECT_TRUE(std::isnan(match.columns[c])) << name << " row " << row;
                    } else {
                        // The scan's column values must equal the evaluator's exactly, and a
                        // column without a value must be NaN on both sides.
                        EXPECT_EQ(match.columns[c], expected) << name << " row " << row;
                    }
                }
            }
            // Every match of the scan was paired with a row.
            EXPECT_EQ(next, result.matches.size());
        }
    }
    // More than 500 rows were compared across the directories and both periods, so the test cannot
    // pass by finding almost nothing.
    EXPECT_GT(compared, 500);
}

}  // namespace
