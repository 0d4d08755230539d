// --compare and --base, run as the program over a copy of a real quote directory of gold futures
// contracts whose histories start and end on different dates.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/support/csv.h"
#include "tests/support/shell_run.h"
#include "tests/support/temp_dir.h"

namespace {

struct GraftonRun {
    int status;
    std::string out;  // standard output and error
};

class CommandLineCompareTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string source = std::string(GRAFTON_REALDATA_DIR) + "/goldc";
        if (!std::filesystem::exists(source)) {
            return;
        }
        s_quotes = new TempDir;
        std::filesystem::copy(source, s_quotes->File("goldc"),
                              std::filesystem::copy_options::recursive);
    }
    static void TearDownTestSuite() {
        delete s_quotes;
        s_quotes = nullptr;
    }
    void SetUp() override {
        if (s_quotes == nullptr) {
            GTEST_SKIP() << "no real data at " << GRAFTON_REALDATA_DIR << "/goldc";
        }
    }

    GraftonRun Grafton(const std::string& arguments) const {
        const std::string command = "XDG_CONFIG_HOME='" + m_home.path() + "' XDG_DATA_HOME='" +
                                    m_home.path() + "' " + std::string(GRAFTON_BINARY) + " " +
                                    arguments + " " + s_quotes->File("goldc/master") + " 2>&1";
        const ShellRun run = RunShell(command);
        return {run.status, run.out};
    }

    // The rows of a dump, header first.
    std::vector<CsvRecord> Dump(const std::string& arguments) const {
        const GraftonRun run = Grafton("--dump " + arguments);
        EXPECT_EQ(run.status, 0) << run.out;
        return CsvRecords(run.out);
    }

    static TempDir* s_quotes;
    TempDir m_home;
};
TempDir* CommandLineCompareTest::s_quotes = nullptr;

std::size_t ColumnOf(const CsvRecord& header, const std::string& name) {
    const auto found = std::find(header.begin(), header.end(), name);
    EXPECT_NE(found, header.end()) << name;
    return static_cast<std::size_t>(found - header.begin());
}

// The Monday of the week of a dump's date, worked out with the standard calendar.
long WeekOf(const std::string& isoDate) {
    using namespace std::chrono;
    const year_month_day date(year(std::stoi(isoDate.substr(0, 4))),
                              month(static_cast<unsigned>(std::stoi(isoDate.substr(5, 2)))),
                              day(static_cast<unsigned>(std::stoi(isoDate.substr(8, 2)))));
    const sys_days days(date);
    const auto sinceMonday = std::chrono::days((weekday(days).c_encoding() + 6) % 7);
    return (days - sinceMonday).time_since_epoch().count();
}

double Number(const std::string& cell) {
    return std::strtod(cell.c_str(), nullptr);
}

// Each column of --dump A --compare B --period weekly against what the two dumps of A and B at
// the period give when their weeks are lined up here: B starts years after A and lacks weeks A
// has, so its cells are empty there, and a base before B's history measures B from its first
// close.
TEST_F(CommandLineCompareTest, DumpColumnsEqualTheTwoDumpsLinedUpByWeek) {
    const std::string a = "GC2__2024M";
    const std::string b = "GC2__2024J";
    const std::vector<CsvRecord> own = Dump(a + " --period weekly");
    const std::vector<CsvRecord> other = Dump(b + " --period weekly");
    ASSERT_GT(own.size(), 100u);
    ASSERT_GT(other.size(), 5u);
    const std::size_t close = ColumnOf(own[0], "close");
    std::map<long, double> otherByWeek;
    for (std::size_t row = 1; row < other.size(); ++row) {
        otherByWeek[WeekOf(other[row][0])] = Number(other[row][close]);
    }

    for (const std::string base : {"", "2019-03-13", "2022-06-15"}) {
        SCOPED_TRACE("base " + base);
        const std::vector<CsvRecord> rows = Dump(a + " --compare " + b + " --period weekly" +
                                                 (base.empty() ? "" : " --base " + base));
        ASSERT_EQ(rows.size(), own.size());
        const std::size_t pct = ColumnOf(rows[0], "pct");
        const std::size_t otherClose = ColumnOf(rows[0], b + ".close");
        const std::size_t otherPct = ColumnOf(rows[0], b + ".pct");
        ASSERT_EQ(otherPct, rows[0].size() - 1);

        // The base week: the first row, or the week of --base; each security's close in its last
        // week on or before it, or its first close.
        const long baseWeek = base.empty() ? WeekOf(own[1][0]) : WeekOf(base);
        double ownBase = Number(own[1][close]);
        for (std::size_t row = 1; row < own.size() && WeekOf(own[row][0]) <= baseWeek; ++row) {
            ownBase = Number(own[row][close]);
        }
        auto at = otherByWeek.upper_bound(baseWeek);
        const double otherBase = at == otherByWeek.begin() ? at->second : std::prev(at)->second;

        int gaps = 0;
        for (std::size_t row = 1; row < rows.size(); ++row) {
            ASSERT_EQ(rows[row][0], own[row][0]);
            const double value = Number(own[row][close]);
            EXPECT_NEAR(Number(rows[row][pct]), 100.0 * (value / ownBase - 1.0), 1e-6)
                << own[row][0];
            const auto found = otherByWeek.find(WeekOf(own[row][0]));
            if (found == otherByWeek.end()) {
                EXPECT_EQ(rows[row][otherClose], "") << own[row][0];
                EXPECT_EQ(rows[row][otherPct], "") << own[row][0];
                ++gaps;
                continue;
            }
            EXPECT_EQ(Number(rows[row][otherClose]), found->second) << own[row][0];
            EXPECT_NEAR(Number(rows[row][otherPct]), 100.0 * (found->second / otherBase - 1.0),
                        1e-6)
                << own[row][0];
        }
        EXPECT_GT(gaps, 100);  // the years before B's history
    }
}

// The relative-strength table's command-line form: every contract's change over a month ranked
// among those listed, against the ranks worked out here from the change column.
TEST_F(CommandLineCompareTest, ScanRanksTheChangeAmongTheSecuritiesListed) {
    const GraftonRun run = Grafton(
        "--scan 'close > 0' --column 1m='change(close,21)' --column 1w='change(close,5)' "
        "--rank 1m --rank 1w --sort 1m:desc");
    ASSERT_EQ(run.status, 0) << run.out.substr(0, 2000);
    const std::vector<CsvRecord> rows = CsvRecords(run.out);
    ASSERT_GT(rows.size(), 100u);
    const CsvRecord& header = rows[0];
    const std::size_t change = ColumnOf(header, "1m");
    const std::size_t rank = ColumnOf(header, "1m_rank");
    const std::size_t percentile = ColumnOf(header, "1m_pct");
    ColumnOf(header, "1w_rank");
    ColumnOf(header, "1w_pct");

    std::vector<double> changes;
    for (std::size_t row = 1; row < rows.size(); ++row) {
        if (!rows[row][change].empty()) {
            changes.push_back(Number(rows[row][change]));
        }
    }
    const double ranked = static_cast<double>(changes.size());
    ASSERT_GT(ranked, 100.0);
    double previous = INFINITY;
    for (std::size_t row = 1; row < rows.size(); ++row) {
        if (rows[row][change].empty()) {
            EXPECT_EQ(rows[row][rank], "");
            EXPECT_EQ(rows[row][percentile], "");
            continue;
        }
        const double value = Number(rows[row][change]);
        EXPECT_LE(value, previous);  // sorted, highest first
        previous = value;
        const double higher = static_cast<double>(
            std::count_if(changes.begin(), changes.end(), [value](double v) { return v > value; }));
        EXPECT_EQ(Number(rows[row][rank]), higher + 1) << rows[row][0];
        EXPECT_NEAR(Number(rows[row][percentile]), 100.0 * (ranked - higher - 1) / (ranked - 1),
                    1e-6)
            << rows[row][0];
    }
    EXPECT_EQ(rows[1][rank], "1");
    EXPECT_EQ(rows[1][percentile], "100");

    const GraftonRun unknown =
        Grafton("--scan 'close > 0' --column 1m='change(close,21)' --rank 3m");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.out.find("--rank 3m: no such column"), std::string::npos) << unknown.out;
}

TEST_F(CommandLineCompareTest, RefusalsSayWhy) {
    const struct {
        const char* arguments;
        int status;
        const char* says;
    } cases[] = {
        {"--dump GC2__2024M --base 2022-01-03", 2, "--base goes with --compare"},
        {"--scan 'close > 0' --compare GC2__2024M", 2, "--compare goes with --dump or --render"},
        {"--dump GC2__2024M --compare GC2__2024J --base 2022-02-30", 2, "--base 2022-02-30"},
        {"--dump GC2__2024M --compare NOSUCH", 1, "no security NOSUCH"},
        {"--dump GC2__2024M --compare A --compare B --compare C --compare D --compare E "
         "--compare F --compare G --compare H --compare I",
         2, "at most 8"},
    };
    for (const auto& c : cases) {
        const GraftonRun run = Grafton(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.arguments << "\n" << run.out;
    }
}

}  // namespace
