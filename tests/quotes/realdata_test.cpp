// Real quote directories written by data vendors' tools, checked against the values an
// independent reader extracted from them. Skipped when the folder is not there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "chart/bars.h"
#include "quotes/period_bars.h"
#include "quotes/series_reader.h"
#include "tests/support/calendar_bars.h"
#include "tests/support/csv.h"
#include "tests/support/recording_notifier.h"
#include "tests/support/temp_dir.h"

namespace {

// The GRAFTON_REALDATA environment variable wins; otherwise the build-time GRAFTON_REALDATA_DIR
// macro names the folder.
std::string RealDataDirectory() {
    const char* fromEnvironment = std::getenv("GRAFTON_REALDATA");
    return fromEnvironment != nullptr ? fromEnvironment : GRAFTON_REALDATA_DIR;
}

// Decompresses through gzip -dc in a pipe and strips trailing newlines and carriage returns from
// each line; if the pipe cannot be started the result is empty, which the callers' size checks
// then fail.
std::vector<std::string> ReadGzipLines(const std::string& path) {
    std::vector<std::string> lines;
    // The path is single-quoted so a folder name with spaces stays one shell argument.
    const std::string command = "gzip -dc '" + path + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return lines;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        lines.push_back(line);
    }
    ::pclose(pipe);
    return lines;
}

// Five decimals, the precision the expected CSV files are compared at as text.
std::string Fixed5(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.5f", value);
    return text;
}

// Rebuilds row i in the expected CSV form: date and time, then open, high, low, close, volume and
// open interest. SplitDate counts years from 1900, so a year of 101 prints as 2001.
std::string ExpectedRowOf(const PriceSeries& series, int i) {
    int year, month, day, hours, minutes, seconds;
    SplitDate(series.date[i], year, month, day);
    SplitTime(series.time[i], hours, minutes, seconds);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d,%02d:%02d:%02d", year + 1900, month, day,
                  hours, minutes, seconds);
    return std::string(text) + "," + Fixed5(series.open[i]) + "," + Fixed5(series.high[i]) + "," +
           Fixed5(series.low[i]) + "," + Fixed5(series.close[i]) + "," + Fixed5(series.volume[i]) +
           "," + Fixed5(series.openInterest[i]);
}

// Opening may rewrite MASTER, so only ever a writable copy is opened.
void CopyInto(const std::string& source, const TempDir& copy) {
    // The recursive copy keeps the source permissions. The loop then adds owner write to each
    // top-level entry only, since directory_iterator does not descend.
    std::filesystem::copy(source, copy.path(), std::filesystem::copy_options::recursive);
    for (const auto& entry : std::filesystem::directory_iterator(copy.path())) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    }
}

// Opens the copied master file through CBars and compares the symbol count, each symbol, each
// trimmed name and each loaded row against INDEX.csv and the per-security gzipped CSVs. The test
// is skipped when the master file is absent.
void CheckDirectory(const std::string& folder, const std::string& masterName) {
    const std::string source = RealDataDirectory() + "/" + folder;
    const std::string expected = RealDataDirectory() + "/expected/" + folder;
    if (!std::filesystem::exists(source + "/" + masterName)) {
        GTEST_SKIP() << "real quote directories not found at " << RealDataDirectory();
    }
    TempDir copy;
    CopyInto(source, copy);

    std::vector<std::string> indexLines;
    {
        std::FILE* file = std::fopen((expected + "/INDEX.csv").c_str(), "r");
        ASSERT_NE(file, nullptr);
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
            std::string line = buffer;
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
            indexLines.push_back(line);
        }
        std::fclose(file);
    }
    // Maps header names to positions, so master_row, symbol, name and csv are found by name
    // whatever their order in INDEX.csv.
    const std::vector<std::string> header = CsvCells(indexLines.at(0));
    std::map<std::string, std::size_t> column;
    for (std::size_t i = 0; i < header.size(); ++i)
        column[header[i]] = i;

    RecordingNotifier notifier;
    CBars bars(&notifier);
    ASSERT_EQ(bars.SetMasterPath((copy.path() + "/" + masterName).c_str()), 1);
    ASSERT_EQ(bars.ReadMaster(), 0);
    // INDEX.csv has one line per security plus its header, hence the minus one.
    ASSERT_EQ(bars.GetSymbolCount(), static_cast<int>(indexLines.size()) - 1);

    for (std::size_t line = 1; line < indexLines.size(); ++line) {
        const std::vector<std::string> row = CsvCells(indexLines[line]);
        const int masterRow = std::stoi(row.at(column["master_row"]));
        SCOPED_TRACE(folder + " " + row.at(column["symbol"]));
        EXPECT_EQ(bars.GetSymbol(masterRow), row.at(column["symbol"]));
        std::string name = bars.GetName(masterRow);
        // Strips trailing spaces; for an all-space name find_last_not_of gives npos, and npos + 1
        // wraps to 0, so the whole string is erased.
        name.erase(name.find_last_not_of(' ') + 1);
        EXPECT_EQ(name, row.at(column["name"]));
        // MoveSymbolIndex takes a step relative to the current index, so the difference is passed
        // and the landing point is then asserted.
        bars.MoveSymbolIndex(masterRow - bars.GetCurrentIndex());
        ASSERT_EQ(bars.GetCurrentIndex(), masterRow);
        ASSERT_EQ(bars.LoadCurrentSymbol(), 0);
        const std::vector<std::string> values =
            ReadGzipLines(expected + "/" + row.at(column["csv"]) + ".gz");
        ASSERT_GT(values.size(), 1u);
        const int total = static_cast<int>(values.size()) - 1;
        const int shown = std::min(total, 800);
        const PriceSeries& series = bars.Series();
        ASSERT_EQ(series.rowCount, shown);
        for (int i = 0; i < shown; ++i) {
            ASSERT_EQ(ExpectedRowOf(series, i),
                      values[static_cast<std::size_t>(total - shown + i + 1)])
                << "row " << i;
        }
    }
    // Nothing may have been reported through the notifier over the whole directory.
    EXPECT_TRUE(notifier.messages.empty());
}

TEST(RealDataTest, BitcoinFuturesReadExactly) {
    // The master file name is given in the case the vendor's tool wrote it.
    CheckDirectory("bitcoin", "master");
}

TEST(RealDataTest, ItalianEquitiesReadExactly) {
    CheckDirectory("bbfinance", "MASTER");
}

// 255 contracts in MASTER and 277 more in XMASTER, whose data is in F256.mwd to F532.mwd.
TEST(RealDataTest, GoldFuturesReadExactlyFromMasterAndXmaster) {
    CheckDirectory("goldc", "master");
}

// One-minute bars of an index future: 32-byte records with TIME, period 'I', 64885 records.
TEST(RealDataTest, IntradayBarsReadExactly) {
    CheckDirectory("intraday", "MASTER");
}

// The whole intraday file read at once (as scrolling back reads it) holds every record, and its
// daily bars are the records grouped by date here: first open, extremes, last close, summed
// volume, last open interest.
TEST(RealDataTest, IntradayWholeHistoryAndItsDailyBars) {
    const std::string source = RealDataDirectory() + "/intraday";
    if (!std::filesystem::exists(source + "/MASTER")) {
        GTEST_SKIP() << "real quote directories not found at " << RealDataDirectory();
    }
    TempDir copy;
    CopyInto(source, copy);
    SecurityHistory history;
    // ReadSecurityHistory loads every record, not an 800-row window, so the record count plus the
    // header line must equal the CSV's line count.
    ASSERT_EQ(ReadSecurityHistory(history, copy.path(), "FIB30"), kQuoteOk);
    const std::vector<std::string> values =
        ReadGzipLines(RealDataDirectory() + "/expected/intraday/FIB30.csv.gz");
    ASSERT_EQ(history.records.size() + 1, values.size());

    // The records grouped by their date, as the expected values give them.
    auto cellsOf = [&values](std::size_t i) { return CsvCells(values[i + 1]); };
    // Groups by the date cell; cells 2 to 7 after date and time are open, high, low, close, volume
    // and open interest, combined as the comment above the test describes.
    const std::vector<OracleBar> days = GroupRecords(
        values.size() - 1, [&](std::size_t i) { return cellsOf(i)[0]; },
        [&](std::size_t i) {
            const std::vector<std::string> cells = cellsOf(i);
            return OracleRecord{std::stod(cells[2]), std::stod(cells[3]), std::stod(cells[4]),
                                std::stod(cells[5]), std::stod(cells[6]), std::stod(cells[7])};
        });
    const std::vector<PriceBar> daily =
        MakePeriodBars(history.records, BarPeriod::kDaily, true, true);
    ASSERT_EQ(daily.size(), days.size());
    for (std::size_t i = 0; i < days.size(); ++i) {
        // The group's date is read from its last record.
        const std::string expectedDate = cellsOf(days[i].last)[0];
        const OracleRecord& day = days[i].values;
        SCOPED_TRACE(expectedDate);
        int year, month, dayOfMonth;
        SplitDate(daily[i].date, year, month, dayOfMonth);
        char date[40];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", year + 1900, month, dayOfMonth);
        ASSERT_EQ(date, expectedDate);
        EXPECT_EQ(daily[i].time, 0);
        EXPECT_FLOAT_EQ(daily[i].open, static_cast<float>(day.open));
        EXPECT_FLOAT_EQ(daily[i].high, static_cast<float>(day.high));
        EXPECT_FLOAT_EQ(daily[i].low, static_cast<float>(day.low));
        EXPECT_FLOAT_EQ(daily[i].close, static_cast<float>(day.close));
        // Volume is checked with a tolerance of a millionth of the value plus half a unit, since a
        // sum over many records can round differently from the double sum.
        EXPECT_NEAR(daily[i].volume, day.volume, 1e-6 * day.volume + 0.5);
        EXPECT_FLOAT_EQ(daily[i].openInterest, static_cast<float>(day.openInterest));
    }
}

}  // namespace
