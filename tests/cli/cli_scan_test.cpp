// --scan and --dump DIR --all, run as a separate process against copies of quote directories.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/dump_notes.h"
#include "cli/render.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/csv.h"
#include "tests/support/file_bytes.h"
#include "tests/support/grafton_run.h"
#include "tests/support/shell_run.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"
#include "tools/sample_quotes.h"

namespace {

using Ran = GraftonRun;

// Three securities on 30 days from 2001-01-02: UP rising from 10, DOWN falling from 50, and
// "B,C" (a name with a comma) rising from 100 with no volume in its records.
class ScanCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<float> rising, falling, higher;
        for (int i = 0; i < 30; ++i) {
            rising.push_back(static_cast<float>(10 + i));
            falling.push_back(static_cast<float>(50 - i));
            higher.push_back(static_cast<float>(100 + i));
        }
        QuoteDirectoryWriter writer;
        WrittenSecurity up;
        up.symbol = "UP";
        up.name = "UP CORP";
        up.bars = BarsWithCloses(rising);
        WrittenSecurity down;
        down.symbol = "DOWN";
        down.name = "DOWN CORP";
        down.bars = BarsWithCloses(falling);
        WrittenSecurity comma;
        comma.symbol = "BC";
        comma.name = "B,C \"Q\"";
        comma.bars = BarsWithCloses(higher);
        comma.fields = {kDateField, kOpenField, kHighField, kLowField, kCloseField};
        comma.recordLength = 20;
        comma.writeDop = true;
        writer.AddSecurity(up);
        writer.AddSecurity(down);
        writer.AddSecurity(comma);
        writer.Write(m_dir.path());
    }
    std::string Master() const { return " " + m_dir.File("MASTER"); }
    TempDir m_dir;
};

TEST_F(ScanCommandTest, PrintsTheMatchesAsCsvSortedWhenAsked) {
    Ran run = Grafton(
        "--scan 'close > sma(close, 5)' --column 'gain = change(close, 10)' "
        "--column 'v=volume/1000' --sort gain:desc" +
        Master());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "symbol,name,date,close,gain,v\n"
              "UP,UP CORP,2001-01-31,39,34.48275862,30\n"
              "BC,\"B,C \"\"Q\"\"\",2001-01-31,129,8.403361345,\n");
    // In the table's order at an earlier date and at a period.
    // In the table's order at a period through a date: the last weekly bar on or before
    // 2001-01-10 is the week that ends on Sunday 2001-01-07.
    run = Grafton("--scan 'close >= 40' --end 2001-01-10 --period weekly" + Master());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "symbol,name,date,close\n"
              "DOWN,DOWN CORP,2001-01-07,45\n"
              "BC,\"B,C \"\"Q\"\"\",2001-01-07,105\n");
}

TEST_F(ScanCommandTest, NothingMatchingIsASuccessAndBadTextIsRefusedBeforeReading) {
    Ran run = Grafton("--scan 'close > 1e6'" + Master());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "symbol,name,date,close\n");
    const struct {
        const char* arguments;
        const char* err;
    } refusals[] = {
        {"--scan 'close > sma(close 50)'",
         "grafton: --scan: bad condition: expected ',' or ')' at column 19\n"
         "  close > sma(close 50)\n"
         "                    ^\n"},
        {"--scan 'close > 1' --column 'x = rsi(1)'",
         "grafton: --scan: bad column x: rsi's period is a whole number from 2 to 1000 at column "
         "6\n   rsi(1)\n       ^\n"},
        {"--scan 'close > 1' --sort volume",
         "grafton: --sort volume: no such column (the columns are symbol, name, date, close)\n"},
        {"--list --column 'x = close'", "grafton: --column, --rank and --sort go with --scan\n"},
        {"--scan 'close > 1' --dump UP",
         "grafton: --list, --dump, --render, --scan and --backtest do not go together\n"},
    };
    for (const auto& refusal : refusals) {
        // Refused before the directory is read: even a missing one.
        run = Grafton(std::string(refusal.arguments) + " /nowhere/MASTER");
        EXPECT_EQ(run.status, 2) << refusal.arguments;
        EXPECT_EQ(run.err, refusal.err) << refusal.arguments;
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(ScanCommandTest, UnreadableSecuritiesAreToldApartAndTheRestPrinted) {
    std::filesystem::remove(m_dir.File("F1.DAT"));
    Ran run = Grafton("--scan 'close > 0'" + Master());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "symbol,name,date,close\n"
              "DOWN,DOWN CORP,2001-01-31,21\n"
              "BC,\"B,C \"\"Q\"\"\",2001-01-31,129\n");
    EXPECT_EQ(run.err, "grafton: UP: " + m_dir.File("F1.DAT") +
                           ": No such file or directory\n"
                           "grafton: 1 of the securities could not be read\n");
    run = Grafton("--scan 'close > 0' " + m_dir.File("nothing/MASTER"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("No such file or directory"), std::string::npos) << run.err;
}

// Every table the command line writes reads back as RFC 4180 has it, by Python's csv module too:
// the header names each column in one field (a study's name holds commas among its parameters),
// every record is as wide as the header, and a name with a comma and quotes is one field.
TEST_F(ScanCommandTest, EveryTableReadsBackWithItsHeaderAsWideAsItsRows) {
    TempDir out;
    const std::string studies = "--study bbands --study macd --study stoch ";
    const CsvRecord dumpHeader = SeriesCsvHeader(
        {"bb_upper(20,2)", "bb_middle(20,2)", "bb_lower(20,2)", "macd(12,26,9)",
         "macd_signal(12,26,9)", "macd_hist(12,26,9)", "stoch_k(14,3,3)", "stoch_d(14,3,3)"});

    Ran run = Grafton("--dump UP " + studies + Master());
    ASSERT_EQ(run.status, 0) << run.err;
    std::ofstream(out.File("dump.csv"), std::ios::binary) << run.out;
    EXPECT_EQ(ExpectCsvTable(out.File("dump.csv"), dumpHeader).size(), 31u);

    run = Grafton("--dump " + out.File("all") + " --all " + studies + Master());
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* file : {"001_UP.csv", "002_DOWN.csv", "003_BC.csv"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(ExpectCsvTable(out.File("all/") + file, dumpHeader).size(), 31u);
    }

    run = Grafton("--scan 'close > 0' --column 'gain = change(close, 10)'" + Master());
    ASSERT_EQ(run.status, 0) << run.err;
    std::ofstream(out.File("scan.csv"), std::ios::binary) << run.out;
    const std::vector<CsvRecord> scan =
        ExpectCsvTable(out.File("scan.csv"), {"symbol", "name", "date", "close", "gain"});
    ASSERT_EQ(scan.size(), 4u);
    EXPECT_EQ(scan[3][1], "B,C \"Q\"");
}

// ---- --dump DIR --all

TEST(DumpAllTest, EachFileIsWhatDumpPrintsForItsSecurity) {
    TempDir sample;
    WriteSampleQuoteDirectory(sample.path());
    const std::string master = sample.File("MASTER");
    TempDir out;
    const std::vector<SampleSecurity> securities = SampleSecurities();
    int run = 0;
    for (const std::string options : {"", "--period weekly ", "--period monthly --end 2026-12-31 ",
                                      "--period weekly --study rsi:9 --study bbands:5,2 "}) {
        const std::string folder = out.File("run" + std::to_string(++run));
        const Ran all = Grafton("--dump " + folder + " --all " + options + master);
        ASSERT_EQ(all.status, 0) << all.err;
        EXPECT_EQ(all.out, "");
        const std::vector<std::string> files = FileNamesIn(folder);
        ASSERT_EQ(files.size(), securities.size());
        for (std::size_t row = 0; row < files.size(); ++row) {
            // The table's symbols, in the table's order.
            const std::string symbol = files[row].substr(4, files[row].size() - 8);
            const Ran single = Grafton("--dump '" + symbol + "' " + options + master);
            ASSERT_EQ(single.status, 0) << symbol << single.err;
            EXPECT_EQ(FileText(folder + "/" + files[row]), single.out) << files[row];
            if (options.find("--study") != std::string::npos) {
                const std::string header = single.out.substr(0, single.out.find('\n'));
                EXPECT_NE(header.find(",rsi(9),\"bb_upper(5,2)\","), std::string::npos) << header;
            }
            EXPECT_EQ(files[row],
                      ChartFileName(static_cast<int>(row) + 1, QString::fromStdString(symbol),
                                    QStringLiteral("csv"), static_cast<int>(files.size()))
                          .toStdString());
        }
    }
}

TEST(DumpAllTest, FailuresAreReportedInRowOrderAsTheBatchRenderReportsThem) {
    TempDir sample;
    WriteSampleQuoteDirectory(sample.path());
    std::filesystem::remove(sample.File("F2.DAT"));  // BRNW, row 2
    std::filesystem::remove(sample.File("F5.DAT"));  // EVRG, row 5
    TempDir out;
    Ran run = Grafton("--dump " + out.File("csv") + " --all " + sample.File("MASTER"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "grafton: BRNW: " + sample.File("F2.DAT") + ": No such file or directory\n" +
                           "grafton: EVRG: " + sample.File("F5.DAT") +
                           ": No such file or directory\n" +
                           "grafton: 2 of the files could not be written\n");
    EXPECT_EQ(FileNamesIn(out.File("csv")).size(), SampleSecurities().size() - 2);
    EXPECT_FALSE(std::filesystem::exists(out.File("csv/002_BRNW.csv")));
    // An end before every bar fails each security as --dump fails it, writing nothing.
    run =
        Grafton("--dump " + out.File("early") + " --all --end 1970-01-01 " + sample.File("MASTER"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("grafton: ACME: no bars on or before 1970-01-01 (the history of ACME "
                           "starts "),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(std::filesystem::is_empty(out.File("early")));
    // A folder that takes no file is told once.
    const std::string blocked = out.File("file");
    std::ofstream(blocked) << "x";
    run = Grafton("--dump " + blocked + " --all " + sample.File("MASTER"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

// A study some securities cannot give keeps its columns, empty, in their files, so that every
// file has the same header; standard error says so once a study for the whole batch, naming the
// first few securities, rather than once a file.
TEST(DumpAllTest, AStudyTheRecordsCannotGiveKeepsItsColumnsAndIsToldOnce) {
    TempDir dir;
    QuoteDirectoryWriter writer;
    writer.AddSecurity(SimpleSecurity("VOL", "WITH VOLUME", 30));
    std::vector<std::string> bare;  // DATE CLOSE: no high, low or volume
    for (int i = 1; i <= 7; ++i) {
        WrittenSecurity security = SimpleSecurity("C" + std::to_string(i), "CLOSE ONLY", 30);
        security.fields = {kDateField, kCloseField};
        security.recordLength = 8;
        security.writeDop = true;
        writer.AddSecurity(security);
        bare.push_back(security.symbol);
    }
    WrittenSecurity noVolume = SimpleSecurity("NOVOL", "NO VOLUME", 30, 20);
    noVolume.twentyWithOpen = true;  // DATE OPEN HIGH LOW CLOSE
    writer.AddSecurity(noVolume);
    writer.Write(dir.path());

    TempDir out;
    const std::string folder = out.File("csv");
    const Ran all = Grafton("--dump " + folder + " --all --study obv --study atr:3 --study stoch " +
                            dir.File("MASTER"));
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(
        all.err,
        "grafton: obv reads the volume, which the 8 securities' records do not hold (C1, C2, "
        "C3, C4, C5 and 3 more): its column is empty in their files\n"
        "grafton: atr:3 reads the high and low, which the 7 securities' records do not "
        "hold (C1, C2, C3, C4, C5 and 2 more): its column is empty in their files\n"
        "grafton: stoch:14,3,3 reads the high and low, which the 7 securities' records do not "
        "hold (C1, C2, C3, C4, C5 and 2 more): its columns are empty in their files\n");
    const CsvRecord header =
        SeriesCsvHeader({"obv", "atr(3)", "stoch_k(14,3,3)", "stoch_d(14,3,3)"});
    const std::vector<std::string> files = FileNamesIn(folder);
    ASSERT_EQ(files.size(), 9u);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const std::vector<CsvRecord> table = ExpectCsvTable(folder + "/" + file, header);
        ASSERT_EQ(table.size(), 31u);
        const bool hasVolume = file == "001_VOL.csv";
        const bool hasRange = hasVolume || file == "009_NOVOL.csv";
        const std::size_t first = header.size() - 4;
        EXPECT_EQ(table.back()[first].empty(), !hasVolume);
        for (std::size_t column = first + 1; column < header.size(); ++column) {
            EXPECT_EQ(table.back()[column].empty(), !hasRange) << header[column];
        }
    }
    // A study only one security cannot give is told as --dump tells it; the fields it lacks are
    // listed.
    EXPECT_EQ(EmptyStudyNote({0, "mfi:5", "high, low and volume", true}, {"C1"}),
              "C1: mfi:5 reads the high, low and volume, which the security's records do not "
              "hold: its column is empty in its file");
}

// A folder that goes away while the files are written (removed, or its disk unmounted) is told
// once, not once a file, and the batch ends.
TEST(DumpAllTest, AFolderGoneMidwayIsToldOnce) {
    TempDir quotes, out;
    WriteManySecurities(quotes.path(), 255, 2745, 300);
    const std::string folder = out.File("csv");
    const std::string errors = out.File("stderr");
    const std::string command = "XDG_CONFIG_HOME='" + out.path() + "' " +
                                std::string(GRAFTON_BINARY) + " --dump '" + folder + "' --all '" +
                                quotes.File("MASTER") + "' 2>'" + errors + "' & wait $!";
    std::FILE* shell = ::popen(command.c_str(), "r");
    ASSERT_NE(shell, nullptr);
    // Moved away once some files are in: every later file fails.
    const auto filesIn = [&folder] {
        std::error_code error;
        std::filesystem::directory_iterator files(folder, error);
        return error ? 0 : std::distance(files, std::filesystem::directory_iterator());
    };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (filesIn() < 10 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::filesystem::rename(folder, out.File("moved"));
    const int status = ::pclose(shell);
    const std::string err = FileText(errors);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 0) {
        GTEST_SKIP() << "every file was written before the folder was moved";
    }
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::vector<std::string> lines = [&err] {
        std::vector<std::string> split;
        std::stringstream stream(err);
        for (std::string line; std::getline(stream, line);) {
            split.push_back(line);
        }
        return split;
    }();
    ASSERT_EQ(lines.size(), 2u) << err;
    EXPECT_EQ(lines[0], "grafton: cannot write " + folder + ": No such file or directory");
    EXPECT_TRUE(lines[1].ends_with(" of the files could not be written")) << lines[1];
}

}  // namespace

// --dump prints the whole file as stored, with --period stored as without a period (a conversion
// never cuts data): not the engine's last 800 days nor the first 800 records of the file; --dump
// --all writes the same.
TEST(DumpAllTest, PeriodStoredDumpsEveryRecordOfTheFile) {
    TempDir dir;
    QuoteDirectoryWriter writer;
    writer.AddSecurity(SimpleSecurity("LONG", "LONG HISTORY", 1200));
    writer.Write(dir.path());
    std::string stored;
    int run = 0;
    for (const std::string period : {"--period stored ", ""}) {
        SCOPED_TRACE(period);
        const Ran single = Grafton("--dump LONG " + period + dir.File("MASTER"));
        ASSERT_EQ(single.status, 0) << single.err;
        EXPECT_EQ(std::count(single.out.begin(), single.out.end(), '\n'), 1201);
        EXPECT_EQ(single.out.substr(single.out.find('\n') + 1, 10), "2001-01-02");
        EXPECT_NE(single.out.find("\n2004-04-15,"), std::string::npos);  // the 1,200th day
        const std::string folder = dir.File("csv" + std::to_string(++run));
        const Ran all = Grafton("--dump " + folder + " --all " + period + dir.File("MASTER"));
        ASSERT_EQ(all.status, 0) << all.err;
        EXPECT_TRUE(FileText(folder + "/001_LONG.csv") == single.out);
        if (stored.empty()) {
            stored = single.out;
        } else {
            EXPECT_TRUE(single.out == stored);
        }
    }
}
