// Formulas on the command line, run as the program over a copy of a real quote directory: saved
// ones through --formulas and --study, unsaved ones through --formula, in --dump, --scan and
// --render, and a bad one refused before anything is read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

class CommandLineFormulaTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string source = std::string(GRAFTON_REALDATA_DIR) + "/goldc";
        if (!std::filesystem::exists(source)) {
            GTEST_SKIP() << "no real data at " << source;
        }
        std::filesystem::copy(source, m_quotes.File("goldc"),
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directory(m_formulas.File("F"));
        std::ofstream(m_formulas.File("F/my_osc.txt"))
            << "# Stochastic %K and a signal, written as a formula\n"
               "param n = 14\n"
               "pane levels 20 80 scale 0 100\n"
               "line k = 100 * (close - lowest(low, n)) / (highest(high, n) - lowest(low, n))\n"
               "line d = sma(k, 3) colour=red\n";
    }

    GraftonRun Grafton(const std::string& arguments) const {
        // Settings and data folders of the test's own: the user's formulas are never read.
        const std::string command = "XDG_CONFIG_HOME='" + m_home.path() + "' XDG_DATA_HOME='" +
                                    m_home.path() + "' " + std::string(GRAFTON_BINARY) +
                                    " --formulas '" + m_formulas.File("F") + "' " + arguments +
                                    " " + m_quotes.File("goldc/master") + " 2>&1";
        const ShellRun run = RunShell(command);
        return {run.status, run.out};
    }

    TempDir m_quotes;
    TempDir m_formulas;
    TempDir m_home;
};

double Cell(const CsvRecord& record, std::size_t column) {
    return record.at(column).empty() ? std::nan("") : std::strtod(record[column].c_str(), nullptr);
}

std::size_t ColumnOf(const CsvRecord& header, const std::string& name) {
    const auto found = std::find(header.begin(), header.end(), name);
    EXPECT_NE(found, header.end()) << name;
    return static_cast<std::size_t>(found - header.begin());
}

}  // namespace

// The columns of a saved formula (at its defaults and with a parameter of its own) and of an
// unsaved one equal the values worked out here from the dump's own prices.
TEST_F(CommandLineFormulaTest, DumpAddsAColumnPerFormulaLine) {
    const GraftonRun run = Grafton(
        "--dump GC2__1980V --study my_osc --study my_osc:5 "
        "--formula 'mid=(high+low)/2'");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<CsvRecord> rows = CsvRecords(run.out);
    ASSERT_GT(rows.size(), 100u);
    const CsvRecord& header = rows[0];
    const std::size_t high = ColumnOf(header, "high"), low = ColumnOf(header, "low"),
                      close = ColumnOf(header, "close"), k = ColumnOf(header, "my_osc.k"),
                      d = ColumnOf(header, "my_osc.d"), k5 = ColumnOf(header, "my_osc(5).k"),
                      mid = ColumnOf(header, "mid");
    EXPECT_EQ(header.back(), "mid");
    // %K over n bars, by hand; float prices as the records hold them.
    const auto rawK = [&](std::size_t row, std::size_t n) {
        double highest = -1e300, lowest = 1e300;
        for (std::size_t i = row + 1 - n; i <= row; ++i) {
            highest =
                std::max(highest, static_cast<double>(std::strtof(rows[i][high].c_str(), nullptr)));
            lowest =
                std::min(lowest, static_cast<double>(std::strtof(rows[i][low].c_str(), nullptr)));
        }
        const double c = std::strtof(rows[row][close].c_str(), nullptr);
        return 100 * (c - lowest) / (highest - lowest);
    };
    // The warm-up: %K's first value is on the 14th bar (row 14 after the header), its average's
    // two bars later.
    EXPECT_TRUE(std::isnan(Cell(rows[13], k)));
    EXPECT_NEAR(Cell(rows[14], k), rawK(14, 14), 1e-6);
    EXPECT_TRUE(std::isnan(Cell(rows[15], d)));
    for (const std::size_t row : {16u, 20u, 57u, 100u}) {
        EXPECT_NEAR(Cell(rows[row], k), rawK(row, 14), 1e-6) << row;
        EXPECT_NEAR(Cell(rows[row], k5), rawK(row, 5), 1e-6) << row;
        EXPECT_NEAR(Cell(rows[row], d), (rawK(row, 14) + rawK(row - 1, 14) + rawK(row - 2, 14)) / 3,
                    1e-6)
            << row;
        const double h = std::strtof(rows[row][high].c_str(), nullptr);
        const double l = std::strtof(rows[row][low].c_str(), nullptr);
        EXPECT_NEAR(Cell(rows[row], mid), (h + l) / 2, 1e-6) << row;
    }
}

TEST_F(CommandLineFormulaTest, AScanCallingAFormulaEqualsTheScanWrittenOut) {
    const std::string k10 =
        "100 * (close - lowest(low, 10)) / (highest(high, 10) - "
        "lowest(low, 10))";
    const GraftonRun called = Grafton(
        "--scan 'my_osc(10) > 80' --column 'd=my_osc(10).d' "
        "--formula 'spread=high-low'");
    const GraftonRun written = Grafton("--scan '" + k10 + " > 80' --column 'd=sma(" + k10 +
                                       ", 3)' --column 'spread=high-low'");
    ASSERT_EQ(called.status, 0) << called.out;
    ASSERT_EQ(written.status, 0) << written.out;
    EXPECT_GT(CsvRecords(called.out).size(), 10u);
    EXPECT_EQ(called.out, written.out);
}

TEST_F(CommandLineFormulaTest, ABadFormulaIsRefusedBeforeAnythingIsRead) {
    const struct {
        const char* arguments;
        const char* said;
    } cases[] = {
        {"--dump GC2__1980V --formula 'mid=(high+low/2'",
         "grafton: --formula: expected ')' to close the '(' at column 16\n"
         "  mid=(high+low/2\n"
         "                 ^\n"},
        {"--scan 'close > 0' --formula 'pane:x=sma(close, 0)'",
         "grafton: --formula: sma's period is a whole number from 2 to 1000 at column 19\n"
         "  pane:x=sma(close, 0)\n"
         "                    ^\n"},
        {"--dump GC2__1980V --formula 'my_osc=close'",
         "grafton: --formula my_osc: a formula of that name is given already; give this one "
         "another label\n"},
        {"--list --formula 'x=close'", "grafton: --formula goes with --dump, --render or --scan\n"},
        {"--dump GC2__1980V --study my_osc:0",
         "grafton: --study bad study \"my_osc:0\": its line k: lowest's period is a whole number "
         "from 1 to 65535\n"},
        {"--dump GC2__1980V --study nosuch", nullptr},
    };
    for (const auto& c : cases) {
        const GraftonRun run = Grafton(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        if (c.said != nullptr) {
            EXPECT_EQ(run.out, c.said) << c.arguments;
        }
    }
}

// A formula's pane and one over the price are drawn: the chart differs from the one without.
TEST_F(CommandLineFormulaTest, RenderDrawsTheFormulas) {
    const std::string plain = m_home.File("plain.png"), drawn = m_home.File("drawn.png");
    ASSERT_EQ(Grafton("--render " + plain + " --symbol GC2__1980V").status, 0);
    const GraftonRun run = Grafton("--render " + drawn +
                                   " --symbol GC2__1980V --study my_osc "
                                   "--formula 'mid=(high+low)/2'");
    ASSERT_EQ(run.status, 0) << run.out;
    std::ifstream a(plain, std::ios::binary), b(drawn, std::ios::binary);
    const std::string first((std::istreambuf_iterator<char>(a)), {});
    const std::string second((std::istreambuf_iterator<char>(b)), {});
    EXPECT_FALSE(second.empty());
    EXPECT_NE(first, second);
}

// A file of the folder that is not a formula is told, and the others are used.
TEST_F(CommandLineFormulaTest, ABrokenSavedFormulaIsToldAndSkipped) {
    std::ofstream(m_formulas.File("F/broken.txt")) << "line x = close +\n";
    const GraftonRun run = Grafton("--dump GC2__1980V --study my_osc");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("broken.txt: line 1, column"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("my_osc.k"), std::string::npos);
}
