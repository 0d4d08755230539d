// Securities of one symbol (a daily and a weekly file of IBM, and IBM again in XMASTER) and
// symbols that differ in case only (ab, AB, Ab): every command that goes row by row reads the
// security of its row, and a name that fits several securities is refused with each of them named.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/bars_fixture.h"
#include "tests/support/csv.h"
#include "tests/support/file_bytes.h"
#include "tests/support/grafton_run.h"
#include "tests/support/temp_dir.h"

namespace {

class NamesakesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_quotes = new TempDir;
        WriteNamesakeDirectory(s_quotes->path());
    }
    static void TearDownTestSuite() {
        delete s_quotes;
        s_quotes = nullptr;
    }
    static std::string Master() { return s_quotes->File("MASTER"); }
    static TempDir* s_quotes;
};
TempDir* NamesakesTest::s_quotes = nullptr;

// The closes of a dump, and how many bars it has.
std::vector<std::string> Closes(const std::string& csv) {
    std::vector<std::string> closes;
    const std::vector<CsvRecord> records = CsvRecords(csv);
    for (std::size_t i = 1; i < records.size(); ++i) {
        closes.push_back(records[i].at(5));
    }
    return closes;
}

std::vector<std::string> Repeated(const Namesake& namesake) {
    char close[32];
    std::snprintf(close, sizeof close, "%g", namesake.close);
    return std::vector<std::string>(static_cast<std::size_t>(namesake.bars), close);
}

TEST_F(NamesakesTest, DumpAllWritesEachRowsOwnSecurity) {
    TempDir out;
    const GraftonRun run = Grafton("--dump " + out.File("csv") + " --all " + Master());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> files = FileNamesIn(out.File("csv"));
    ASSERT_EQ(files, (std::vector<std::string>{"001_IBM.csv", "002_IBM.csv", "003_ab.csv",
                                               "004_AB.csv", "005_Ab.csv", "006_IBM.csv"}));
    for (std::size_t row = 0; row < files.size(); ++row) {
        EXPECT_EQ(Closes(FileText(out.File("csv/" + files[row]))), Repeated(Namesakes()[row]))
            << files[row];
    }
}

TEST_F(NamesakesTest, RenderAllDrawsEachRowsOwnSecurity) {
    TempDir out;
    const GraftonRun all =
        Grafton("--render " + out.File("charts") + " --all --size 320x200 " + Master());
    ASSERT_EQ(all.status, 0) << all.err;
    // Each chart is the one of its security asked for alone, and no two are alike.
    const std::vector<std::string> files = FileNamesIn(out.File("charts"));
    ASSERT_EQ(files.size(), Namesakes().size());
    for (std::size_t row = 0; row < files.size(); ++row) {
        SCOPED_TRACE(files[row]);
        const std::string alone = out.File("alone.png");
        const GraftonRun one = Grafton("--render " + alone + " --size 320x200 --symbol " +
                                       Namesakes()[row].file + " " + Master());
        ASSERT_EQ(one.status, 0) << one.err;
        const std::string chart = FileText(out.File("charts/" + files[row]));
        EXPECT_EQ(chart, FileText(alone));
        for (std::size_t other = 0; other < row; ++other) {
            EXPECT_NE(chart, FileText(out.File("charts/" + files[other]))) << files[other];
        }
    }
}

TEST_F(NamesakesTest, ScanReportsEachRowsOwnClose) {
    const GraftonRun run = Grafton("--scan 'close > 0' " + Master());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "symbol,name,date,close\n"
              "IBM,IBM DAILY,2001-01-10,101\n"
              "IBM,IBM WEEKLY,2001-01-09,202\n"
              "ab,AB LOWER,2001-01-08,11\n"
              "AB,AB UPPER,2001-01-07,22\n"
              "Ab,AB MIXED,2001-01-06,33\n"
              "IBM,IBM MONTHLY,2001-01-05,303\n");
}

// A name that fits one security reads it, also at a period (the whole history read again); a
// name that fits several is refused with each of them named, exit status 2.
TEST_F(NamesakesTest, ANameOfSeveralSecuritiesIsRefusedAndEachCanBeAskedFor) {
    const struct {
        const char* asked;
        int row;  // of Namesakes(); -1: refused
        const char* refusal = "";
    } cases[] = {
        {"IBM", -1,
         "grafton: IBM names 3 securities: IBM#1 (F1.DAT, IBM DAILY), IBM#2 (F2.DAT, IBM WEEKLY) "
         "and IBM#3 (F256.MWD, IBM MONTHLY); ask for one of them, such as --dump IBM#3 or --dump "
         "F256.MWD\n"},
        {"aB", -1,
         "grafton: aB names 3 securities: ab (F3.DAT, AB LOWER), AB (F4.DAT, AB UPPER) and Ab "
         "(F5.DAT, AB MIXED); ask for one of them, such as --dump Ab or --dump F5.DAT\n"},
        {"IBM#2", 1},
        {"ibm#3", 5},
        {"F2", 1},
        {"f256.mwd", 5},
        {"ab", 2},
        {"AB", 3},
        {"Ab", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        for (const std::string period : {"", " --period weekly"}) {
            const GraftonRun run =
                Grafton("--dump '" + std::string(c.asked) + "'" + period + " " + Master());
            if (c.row < 0) {
                EXPECT_EQ(run.status, 2);
                EXPECT_EQ(run.err, c.refusal);
                EXPECT_EQ(run.out, "");
                continue;
            }
            ASSERT_EQ(run.status, 0) << run.err;
            const Namesake& meant = Namesakes()[static_cast<std::size_t>(c.row)];
            const std::vector<std::string> closes = Closes(run.out);
            ASSERT_FALSE(closes.empty());
            EXPECT_TRUE(std::all_of(closes.begin(), closes.end(), [&](const std::string& close) {
                return close == Repeated(meant).front();
            }));
        }
    }
    TempDir out;
    const GraftonRun render =
        Grafton("--render " + out.File("ibm.png") + " --symbol ibm " + Master());
    EXPECT_EQ(render.status, 2);
    EXPECT_NE(render.err.find("such as --symbol IBM#3 or --symbol F256.MWD\n"), std::string::npos)
        << render.err;
    EXPECT_FALSE(std::filesystem::exists(out.File("ibm.png")));
}

}  // namespace
