// The one CSV writer of every table the program writes: RFC 4180 fields, read back by the tests'
// reader and by Python's csv module.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "quotes/csv_writer.h"
#include "tests/support/csv.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(CsvWriterTest, QuotesAFieldOnlyWhenItHoldsACommaAQuoteOrALineBreak) {
    const struct {
        std::string_view field;
        std::string_view written;
    } cases[] = {
        {"close", "close"},
        {"", ""},
        {"101.25", "101.25"},
        {"rsi(14)", "rsi(14)"},
        {" blanks kept ", " blanks kept "},
        {"bb_upper(20,2)", "\"bb_upper(20,2)\""},
        {"ACME, INC.", "\"ACME, INC.\""},
        {"say \"cheese\"", "\"say \"\"cheese\"\"\""},
        {"\"", "\"\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"carriage\rreturn", "\"carriage\rreturn\""},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const auto& c : cases) {
        std::string out = "x";
        AppendCsvField(out, c.field);
        EXPECT_EQ(out, "x" + std::string(c.written)) << c.field;
    }
}

// A header and a row of awkward fields come back field for field, from a string and from a file
// read by Python's csv module.
TEST(CsvWriterTest, LinesReadBackFieldForField) {
    const std::vector<CsvRecord> lines = {
        {"date", "bb_upper(20,2)", "name", "macd(12,26,9)", ""},
        {"2024-06-28", "101.5", "ACME \"NEW\", INC.", "", "multi\nline"},
        {"2024-07-01", "", "", "-0.25", "plain"},
    };
    std::string csv;
    for (const CsvRecord& record : lines) {
        const std::vector<std::string_view> fields(record.begin(), record.end());
        AppendCsvLine(csv, fields);
    }
    EXPECT_EQ(csv.substr(0, csv.find('\n')), "date,\"bb_upper(20,2)\",name,\"macd(12,26,9)\",");
    EXPECT_EQ(CsvRecords(csv), lines);

    TempDir dir;
    std::ofstream(dir.File("lines.csv"), std::ios::binary) << csv;
    const std::optional<std::vector<CsvRecord>> python = PythonCsvRecords(dir.File("lines.csv"));
    if (!python) {
        GTEST_SKIP() << "python3 is not on the PATH";
    }
    EXPECT_EQ(*python, lines);
}

}  // namespace
