// The command line, run as a separate process against a copy of the sample quote directory.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>
#include <QImageReader>

#include "cli/render.h"
#include "quotes/moving_average.h"
#include "quotes/price_series.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/calendar_bars.h"
#include "tests/support/csv.h"
#include "tests/support/file_bytes.h"
#include "tests/support/shell_run.h"
#include "tests/support/study_oracle.h"
#include "tests/support/temp_dir.h"
#include "tools/sample_quotes.h"

namespace {

// Each run's exit status with its output; RunGrafton sends standard error into the same stream
// with 2>&1, so out holds both, and a message the program writes to standard error is compared
// here as part of out.
struct ProcessResult {
    int status;
    std::string out;
};

// The settings the program reads: an empty configuration directory unless a test fills it.
const TempDir& ConfigDirectory() {
    // Made on first use and never deleted, so every test in the process shares one configuration
    // directory; a test that writes a settings file into it removes the folder again right after
    // its run, so that later runs find it empty.
    static const TempDir* config = new TempDir;
    return *config;
}

// Points both XDG_CONFIG_HOME and XDG_DATA_HOME at the shared directory, then appends the
// arguments to the command unquoted: the shell splits them, so callers wrap expressions, symbols
// and paths in single quotes where a space or shell character must reach the program as one word.
ProcessResult RunGrafton(const std::string& arguments) {
    // The data folder too: the user's saved formulas are never read.
    const std::string command = "XDG_CONFIG_HOME='" + ConfigDirectory().path() +
                                "' XDG_DATA_HOME='" + ConfigDirectory().path() + "' " +
                                std::string(GRAFTON_BINARY) + " " + arguments + " 2>&1";
    // The status is compared with 0, 1 and 2 throughout: 0 for success, 1 where reading or writing
    // failed, 2 where the arguments are refused before anything is read.
    const ShellRun run = RunShell(command);
    return ProcessResult{run.status, run.out};
}

// One sample quote directory per suite, written once and only read by the tests; a test that
// damages or rewrites files writes its own copy into a TempDir of its own.
class CommandLineTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so every CommandLineTest shares the directory
    // written here.
    static void SetUpTestSuite() {
        s_copy = new TempDir;
        WriteSampleQuoteDirectory(s_copy->path());
    }
    // Frees the directory and clears the pointer, so Master() cannot be used once the suite is
    // over.
    static void TearDownTestSuite() {
        delete s_copy;
        s_copy = nullptr;
    }
    // Dereferences s_copy, so it is valid only between SetUpTestSuite and TearDownTestSuite.
    static std::string Master() { return s_copy->File("MASTER"); }
    static TempDir* s_copy;
};
// The static member's single definition.
TempDir* CommandLineTest::s_copy = nullptr;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream stream(text);
    std::string line;
    // std::getline drops each '\n', and a final newline yields no empty last element, so output
    // ending in a newline gives one element per printed line and empty output gives none.
    while (std::getline(stream, line))
        lines.push_back(line);
    return lines;
}

// %.9g text must read back to exactly the float that was written.
void ExpectValue(const std::string& text, float expected, const char* what, int row) {
    // Exact equality rather than EXPECT_NEAR: nine significant digits are enough for any float to
    // read back as itself, so any rounding in the printed text fails here.
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), expected) << what << " row " << row;
}

// One printed line per MASTER entry, and the first line starts with the row number out of the
// table's count.
TEST_F(CommandLineTest, ListPrintsEveryRow) {
    const ProcessResult run = RunGrafton("--list " + Master());
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), SampleSecurities().size());
    // rfind from position 0 can only match at the start, so this is a starts-with test.
    EXPECT_EQ(lines[0].rfind("Symbol   1 of 71  ACME ", 0), 0u) << lines[0];
    EXPECT_NE(lines[20].find("XAU"), std::string::npos);
}

// Checks every cell of every sample security's dump against the bars the writer was given and
// against averages worked out here.
TEST_F(CommandLineTest, DumpPrintsTheValuesTheWriterPutIn) {
    for (const SampleSecurity& sample : SampleSecurities()) {
        SCOPED_TRACE(sample.tableSymbol);
        // The symbol is single-quoted so the shell hands it to the program as one word, unchanged.
        const ProcessResult run = RunGrafton("--dump '" + sample.tableSymbol + "' " + Master());
        ASSERT_EQ(run.status, 0) << run.out;
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.at(0), "date,time,open,high,low,close,volume,openint,ma1,ma2");
        // Every record of the file, however many: the engine's 800 days are the chart's, not the
        // dump's.
        const std::vector<QuoteBar>& bars = sample.security.bars;
        const int shown = static_cast<int>(bars.size());
        // One line fewer than printed: the first line is the header.
        ASSERT_EQ(static_cast<int>(lines.size()) - 1, shown);

        // Which fields a security's records hold decides which cells are filled: its explicit
        // field list, or else the default order for its record length and open flag.
        const std::vector<FieldRole> fields =
            sample.security.fields.empty()
                ? DefaultFieldOrder(sample.security.recordLength, sample.security.twentyWithOpen)
                : sample.security.fields;
        auto has = [&fields](FieldRole role) {
            return std::find(fields.begin(), fields.end(), role) != fields.end();
        };
        // Expected averages come from the library's own MovingAverage over the same closes, with
        // 10 and 20 for the dump's ma1 and ma2 at the default view options.
        SeriesColumn<float> closes, ma1, ma2;
        AllocColumn(closes, shown);
        AllocColumn(ma1, shown);
        AllocColumn(ma2, shown);
        for (int i = 0; i < shown; ++i)
            closes[i] = bars[static_cast<std::size_t>(i)].close;
        // The count is held as a 16-bit value, so this check holds only for histories of at most
        // 32767 bars.
        closes.count = static_cast<std::int16_t>(shown);
        MovingAverage(closes, ma1, 10, 0);
        MovingAverage(closes, ma2, 20, 0);

        for (int i = 0; i < shown; ++i) {
            const QuoteBar& bar = bars[static_cast<std::size_t>(i)];
            const std::vector<std::string> cells = CsvCells(lines[static_cast<std::size_t>(i) + 1]);
            ASSERT_EQ(cells.size(), 10u);
            char date[16], time[16];
            std::snprintf(date, sizeof date, "%04d-%02d-%02d", bar.year, bar.month, bar.day);
            // The time is packed as the decimal HHMMSS: 112021 gives 11, 20 and 21, printed as
            // 11:20:21.
            std::snprintf(time, sizeof time, "%02d:%02d:%02d", bar.time / 10000,
                          bar.time / 100 % 100, bar.time % 100);
            EXPECT_EQ(cells[0], date);
            // Records without a time field dump as midnight rather than an empty cell.
            EXPECT_EQ(cells[1], has(kTimeField) ? time : "00:00:00");
            // A field the records lack, and an average without a value yet, are empty cells.
            const struct {
                std::size_t cell;
                bool present;
                float value;
                const char* what;
            } values[] = {{2, has(kOpenField), bar.open, "open"},
                          {3, has(kHighField), bar.high, "high"},
                          {4, has(kLowField), bar.low, "low"},
                          {5, true, bar.close, "close"},
                          {6, has(kVolumeField), bar.volume, "volume"},
                          {7, has(kOpenInterestField), bar.openInterest, "oi"},
                          {8, i >= 9, ma1[i], "ma1"},
                          {9, i >= 19, ma2[i], "ma2"}};
            // ma1 has its first value at index 9, the tenth close, and ma2 at index 19; before
            // that the cell must be empty, as must a field the records lack.
            for (const auto& value : values) {
                if (value.present) {
                    ExpectValue(cells[value.cell], value.value, value.what, i);
                } else {
                    EXPECT_EQ(cells[value.cell], "") << value.what << " " << i;
                }
            }
        }
        // Frees the three columns allocated for this security before the next one allocates its
        // own.
        FreeColumn(closes);
        FreeColumn(ma1);
        FreeColumn(ma2);
    }
}

// A MASTER whose second entry has an empty symbol reads as in the window (the entry takes the
// first word of its name, BRINDLEWOOD) but is never written: the command line leaves the quote
// directory exactly as it found it.
TEST_F(CommandLineTest, NeverWritesIntoTheQuoteDirectory) {
    TempDir dir;
    WriteSampleQuoteDirectory(dir.path());
    // Blanks the 16 symbol bytes of the second MASTER entry, which the program then reads as an
    // empty symbol.
    SetBytes(dir.File("MASTER"), MasterOffset(2, kSymbolOffset), std::string(16, ' '));
    // Taken before any run and compared after each of the four commands, so a write by any one of
    // them fails the test.
    const auto before = SnapshotTree(dir.path());
    TempDir out;
    for (const std::string& arguments :
         {"--list " + dir.File("MASTER"), "--dump BRINDLEWOOD " + dir.File("MASTER"),
          "--render " + out.File("chart.png") + " --symbol BRINDLEWOOD " + dir.File("MASTER"),
          "--render " + out.File("all") + " --all " + dir.File("MASTER")}) {
        const ProcessResult run = RunGrafton(arguments);
        EXPECT_EQ(run.status, 0) << arguments << "\n" << run.out;
        // Only --list prints the table, so only its output can show the blank-symbol entry under
        // the name it is given.
        if (arguments.starts_with("--list")) {
            EXPECT_NE(run.out.find("  BRINDLEWOOD       BRINDLEWOOD CORP"), std::string::npos)
                << run.out;
        }
        EXPECT_TRUE(SnapshotTree(dir.path()) == before) << arguments;
    }
}

// Every failure names the file and the reason in words.
TEST_F(CommandLineTest, FailuresSayWhatFailedAndWhy) {
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> damage;
        std::string arguments;  // "DIR" stands for the damaged directory
        std::string message;    // "DIR" likewise
    };
    // Each case damages a fresh copy, runs the arguments and expects exactly the one message line,
    // prefixed with "grafton: ".
    const Case cases[] = {
        {"not a MASTER", [](const TempDir&) {}, "--list DIR/F1.DAT",
         "DIR/F1.DAT: You have not selected a file named \"MASTER\""},
        {"no such MASTER", [](const TempDir&) {}, "--list DIR/NO/MASTER",
         "cannot open DIR/NO/MASTER: No such file or directory"},
        {"no such security", [](const TempDir&) {}, "--dump NOPE DIR/MASTER",
         "no security NOPE in DIR/MASTER"},
        {"data file missing", [](const TempDir& d) { std::filesystem::remove(d.File("F2.DAT")); },
         "--dump BRNW DIR/MASTER", "DIR/F2.DAT: No such file or directory"},
        {"36-byte records",
         [](const TempDir& d) {
             // Gives the first entry a record length and field count that together form no layout
             // the reader knows.
             SetByte(d.File("MASTER"), MasterOffset(1, kRecordLengthOffset), 36);
             SetByte(d.File("MASTER"), MasterOffset(1, kFieldCountOffset), 9);
         },
         "--dump ACME DIR/MASTER",
         "DIR/F1.DAT: 36-byte records with 9 fields are not a layout Grafton reads"},
        {"empty MASTER", [](const TempDir& d) { TruncateFile(d.File("MASTER"), 0); },
         "--list DIR/MASTER", "DIR/MASTER is not a quote directory's MASTER file (0 bytes)"},
        {"random MASTER",
         [](const TempDir& d) { WriteFileBytes(d.File("MASTER"), std::string(1000, 'Z')); },
         "--list DIR/MASTER",
         "DIR/MASTER is not a quote directory's MASTER file (its header counts 23130 entries, "
         "it holds 17)"},
        {"data file cut to its header",
         [](const TempDir& d) { TruncateFile(d.File("F1.DAT"), 28); }, "--dump ACME DIR/MASTER",
         "DIR/F1.DAT holds no quotes"},
        {"unusable XMASTER", [](const TempDir& d) { TruncateFile(d.File("XMASTER"), 12); },
         "--dump AURM7 DIR/MASTER",
         "no security AURM7 in DIR/MASTER (DIR/XMASTER is not usable: it is 12 bytes long)"},
        {"XMASTER security without its .MWD",
         [](const TempDir& d) { std::filesystem::remove(d.File("F256.MWD")); },
         "--dump AURM7 DIR/MASTER", "DIR/F256.MWD: No such file or directory"},
        {"no MASTER given", [](const TempDir&) {}, "--list",
         "give exactly one MASTER file (see --help)"},
    };
    // Swaps each DIR placeholder for this case's directory path, in the arguments and in the
    // expected message alike.
    auto expand = [](std::string text, const std::string& dir) {
        for (std::size_t at; (at = text.find("DIR")) != std::string::npos;) {
            text.replace(at, 3, dir);
        }
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory per case, so one case's damage never reaches another.
        TempDir dir;
        WriteSampleQuoteDirectory(dir.path());
        c.damage(dir);
        const ProcessResult run = RunGrafton(expand(c.arguments, dir.path()));
        // Any failing status passes; the message text is what this test pins down.
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.out, "grafton: " + expand(c.message, dir.path()) + "\n");
    }
}

// A quote directory's folder stands for its MASTER file, and a file cut short by an interrupted
// download shows the records it holds.
TEST_F(CommandLineTest, AFolderOpensItsMasterAndACutFileShowsWhatItHolds) {
    TempDir dir;
    WriteSampleQuoteDirectory(dir.path());
    // The folder is then given instead of the file, and it still opens the MASTER under its
    // changed letter case.
    std::filesystem::rename(dir.File("MASTER"), dir.File("Master"));
    const ProcessResult list = RunGrafton("--list " + dir.path());
    ASSERT_EQ(list.status, 0) << list.out;
    EXPECT_EQ(Lines(list.out).size(), SampleSecurities().size());

    // ACME has 3000 records; the file now ends after its 1785th.
    TruncateFile(dir.File("F1.DAT"), 28 * (1 + 1785));
    const ProcessResult dump = RunGrafton("--dump ACME " + dir.path());
    ASSERT_EQ(dump.status, 0) << dump.out;
    const std::vector<std::string> lines = Lines(dump.out);
    // The header line plus the 1785 records left: one 28-byte header and 1785 28-byte records.
    ASSERT_EQ(lines.size(), 1786u);  // every record it holds
    // Index 1784 is the 1785th record, the last one the cut file holds.
    const QuoteBar last = SampleSecurities()[0].security.bars[1784];
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", last.year, last.month, last.day);
    EXPECT_EQ(lines.back().substr(0, 10), date);
}

// Intraday times keep their odd seconds, from the chart's rows and from the whole history.
TEST_F(CommandLineTest, DumpKeepsTheSecondsOfIntradayTimes) {
    TempDir dir;
    WrittenSecurity security = IntradaySecurity(3);
    // Each time has nonzero seconds; the loop below relies on IntradaySecurity(3) giving exactly
    // three bars, one per time here.
    const int stored[] = {91501, 112021, 235959};
    for (std::size_t i = 0; i < security.bars.size(); ++i)
        security.bars[i].time = stored[i];
    QuoteDirectoryWriter writer;
    writer.AddSecurity(security);
    writer.Write(dir.path());
    // The same times must appear whether or not --period stored is given.
    for (const std::string period : {"", "--period stored "}) {
        SCOPED_TRACE(period);
        const ProcessResult run = RunGrafton("--dump FUT " + period + dir.File("MASTER"));
        ASSERT_EQ(run.status, 0) << run.out;
        const std::vector<std::string> lines = Lines(run.out);
        // The header and the three bars.
        ASSERT_EQ(lines.size(), 4u) << run.out;
        EXPECT_EQ(lines[1].substr(0, 20), "2001-01-02,09:15:01,");
        EXPECT_EQ(lines[2].substr(0, 20), "2001-01-02,11:20:21,");
        EXPECT_EQ(lines[3].substr(0, 20), "2001-01-02,23:59:59,");
    }
}

// Dates before 1961 would wrap onto days of 2079 and later: the dump says so once and leaves their
// date empty rather than print a wrong year.
TEST_F(CommandLineTest, DumpSaysOnceWhenDatesLieWhereItsDatesCannotTellThemApart) {
    TempDir dir;
    WrittenSecurity security = SimpleSecurity("OLD", "OLD TIMES", 4);
    // Two of the four bars are dated before 1961, the first on 1900-01-01, which the warning below
    // names.
    security.bars[0].year = 1900;
    security.bars[0].month = security.bars[0].day = 1;
    security.bars[1].year = 1960;
    security.bars[1].month = 12;
    security.bars[1].day = 30;
    QuoteDirectoryWriter writer;
    writer.AddSecurity(security);
    writer.Write(dir.path());
    const ProcessResult run = RunGrafton("--dump OLD " + dir.File("MASTER"));
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> lines = Lines(run.out);
    // The one warning line, the header and the four records: standard error comes first in the
    // merged output.
    ASSERT_EQ(lines.size(), 6u) << run.out;
    EXPECT_EQ(lines[0],
              "grafton: OLD: 2 records are dated before 1961 or after 2099 (the first "
              "1900-01-01), which Grafton's dates cannot tell apart from others: their date is "
              "left empty");
    // The two early records begin with a comma, their date cell empty.
    EXPECT_EQ(lines[2].substr(0, 10), ",00:00:00,");
    EXPECT_EQ(lines[3].substr(0, 10), ",00:00:00,");
    EXPECT_EQ(lines[4].substr(0, 4), "2001");
    // No wrapped year is printed anywhere in the output.
    EXPECT_EQ(run.out.find("2079"), std::string::npos);
}

TEST_F(CommandLineTest, StoredViewOptionsApplyAndNoSettingsFileIsCreated) {
    // The settings folder the program would use inside the shared configuration directory.
    const std::string folder = ConfigDirectory().File("Brindlewood Software");
    ASSERT_EQ(RunGrafton("--dump ACME " + Master()).status, 0);
    // A plain run must not create that folder.
    EXPECT_FALSE(std::filesystem::exists(folder));
    std::filesystem::create_directories(folder);
    {
        std::FILE* ini = std::fopen((folder + "/Grafton.ini").c_str(), "w");
        // Sets the first average's length to 3 in the window's stored view options.
        std::fputs("[ViewOptions]\nMA1Length=3\n", ini);
        std::fclose(ini);
    }
    const ProcessResult run = RunGrafton("--dump ACME " + Master());
    // Removed before the assertions, so a failure here still leaves the shared directory empty for
    // later tests.
    std::filesystem::remove_all(folder);
    ASSERT_EQ(run.status, 0);
    const std::vector<std::string> lines = Lines(run.out);
    // Splits on every comma, which holds because these numeric cells contain none; strtof of an
    // empty cell gives 0, so an average without a value reads 0.0f.
    const auto cell = [](const std::string& line, int column) {
        std::stringstream stream(line);
        std::string value;
        for (int i = 0; i <= column; ++i)
            std::getline(stream, value, ',');
        return std::strtof(value.c_str(), nullptr);
    };
    // Row 2 (line 3) is the first complete average of three closes.
    EXPECT_EQ(cell(lines[2], 8), 0.0f);
    EXPECT_NE(cell(lines[3], 8), 0.0f);
    // Column 5 is the close: the average of the three closes, within 1e-3.
    EXPECT_NEAR(cell(lines[3], 8), (cell(lines[1], 5) + cell(lines[2], 5) + cell(lines[3], 5)) / 3,
                1e-3);
}

TEST_F(CommandLineTest, HelpAndVersion) {
    EXPECT_EQ(RunGrafton("--help").status, 0);
    const ProcessResult version = RunGrafton("--version");
    EXPECT_EQ(version.status, 0);
    // The version text the build defines must appear in the output.
    EXPECT_NE(version.out.find(GRAFTON_VERSION), std::string::npos);
}

// The width and height of a PNG file, from its header.
std::pair<int, int> PngSize(const std::string& path) {
    // Returns {0, 0} when the file cannot be read or is no PNG, so a size comparison fails and
    // shows that value.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return {0, 0};
    unsigned char header[24] = {};
    const std::size_t got = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    // Bytes 1 to 3 of the PNG signature spell PNG; byte 0 is not checked.
    if (got != sizeof header || header[1] != 'P' || header[2] != 'N' || header[3] != 'G')
        return {0, 0};
    // Reads four bytes as one big-endian integer, as the PNG format stores them.
    auto big = [&header](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    // The IHDR chunk follows the 8-byte signature and its own 4-byte length and 4-byte type, so
    // width is at byte 16 and height at byte 20.
    return {big(16), big(20)};
}

TEST_F(CommandLineTest, RenderWritesOnePngOrPdf) {
    TempDir out;
    ProcessResult run = RunGrafton("--render " + out.File("first.png") + " " + Master());
    ASSERT_EQ(run.status, 0) << run.out;
    // Without --size the picture is 1024 by 768.
    EXPECT_EQ(PngSize(out.File("first.png")), std::make_pair(1024, 768));

    run = RunGrafton("--render " + out.File("gold.png") + " --symbol XAU --size 640x480 --print " +
                     Master());
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(PngSize(out.File("gold.png")), std::make_pair(640, 480));

    run = RunGrafton("--render " + out.File("chart.pdf") + " --print " + Master());
    ASSERT_EQ(run.status, 0) << run.out;
    std::FILE* file = std::fopen(out.File("chart.pdf").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // Five zeroed bytes for four read, so EXPECT_STREQ finds a terminator.
    char magic[5] = {};
    EXPECT_EQ(std::fread(magic, 1, 4, file), 4u);
    std::fclose(file);
    EXPECT_STREQ(magic, "%PDF");
}

// A symbol that no row has exactly picks the one row whose symbol it equals ignoring case; an
// exact match comes first, and two rows that differ only in case leave the choice to the user.
// (The data file lookup itself ignores case, so Gc and GC are given the same rows here.)
// A name that fits several securities (a symbol twice, or in several letter cases) is refused
// with each of them named, and each can then be asked for: the namesakes tests go further.
TEST_F(CommandLineTest, SymbolsMatchIgnoringCaseWhenOnlyOneDoes) {
    TempDir dir;
    QuoteDirectoryWriter writer;
    // Each security has a different number of rows, so the count of printed lines tells which one
    // a name selected.
    const std::pair<const char*, int> securities[] = {
        {"PX", 5}, {"Gc", 6}, {"GC", 7}, {"ES", 8}, {"ES", 9}};
    for (const auto& [symbol, rows] : securities)
        writer.AddSecurity(SimpleSecurity(symbol, "SECURITY", rows));
    writer.Write(dir.path());
    // rows -1 expects "no such security" with status 1; a refusal expects the ambiguity message
    // with status 2; otherwise the dump must show that many rows.
    const struct {
        const char* asked;
        int rows;                       // -1: no such security
        const char* refusal = nullptr;  // several securities fit
    } cases[] = {{"px", 5},
                 {"PX", 5},
                 {"Gc", 6},
                 {"GC", 7},
                 {"gc", 0,
                  "gc names 2 securities: Gc (F2.DAT, SECURITY) and GC (F3.DAT, "
                  "SECURITY); ask for one of them, such as --dump GC or --dump F3.DAT\n"},
                 {"es", 0,
                  "es names 2 securities: ES#1 (F4.DAT, SECURITY) and ES#2 (F5.DAT, "
                  "SECURITY); ask for one of them, such as --dump ES#2 or --dump F5.DAT\n"},
                 {"ES#2", 9},
                 {"es#1", 8},
                 {"f5", 9},
                 {"F3.DAT", 7},
                 {"ES#3", -1},
                 {"p", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        const ProcessResult run =
            RunGrafton("--dump " + std::string(c.asked) + " " + dir.File("MASTER"));
        // An ambiguous name is refused like a bad argument, with status 2.
        if (c.refusal != nullptr) {
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "grafton: " + std::string(c.refusal));
        } else if (c.rows < 0) {
            // A name matching nothing, even as the start of a symbol ("p"), is a read failure with
            // status 1.
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, "grafton: no security " + std::string(c.asked) + " in " +
                                   dir.File("MASTER") + "\n");
        } else {
            ASSERT_EQ(run.status, 0) << run.out;
            // rows data lines plus the header.
            EXPECT_EQ(Lines(run.out).size(), static_cast<std::size_t>(c.rows) + 1);
        }
    }
    TempDir out;
    // --render with --symbol finds the security ignoring case as --dump does.
    const ProcessResult render =
        RunGrafton("--render " + out.File("px.png") + " --symbol px " + dir.File("MASTER"));
    EXPECT_EQ(render.status, 0) << render.out;
    EXPECT_EQ(PngSize(out.File("px.png")), std::make_pair(1024, 768));
}

TEST_F(CommandLineTest, RenderAllWritesOneFilePerSecurityAndReportsFailuresInRowOrder) {
    TempDir dir;
    WriteSampleQuoteDirectory(dir.path());
    std::filesystem::remove(dir.File("F2.DAT"));  // BRNW, row 2
    std::filesystem::remove(dir.File("F3.DAT"));  // CTLX, row 3
    std::filesystem::remove(dir.File("F5.DAT"));  // EVRG, row 5
    TempDir out;
    // Three data files are removed, so three securities must fail while the rest are still drawn.
    const ProcessResult run = RunGrafton("--render " + out.File("charts") +
                                         " --all --size 320x200 " + dir.File("MASTER"));
    // Status 1 once any chart fails; each failure is told in the table's row order, then the
    // count.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "grafton: BRNW: " + dir.File("F2.DAT") + ": No such file or directory\n" +
                  "grafton: CTLX: " + dir.File("F3.DAT") + ": No such file or directory\n" +
                  "grafton: EVRG: " + dir.File("F5.DAT") + ": No such file or directory\n" +
                  "grafton: 3 of the charts could not be written\n");
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out.File("charts"))) {
        EXPECT_EQ(PngSize(entry.path().string()), std::make_pair(320, 200)) << entry.path();
        ++files;
    }
    // Only the charts that succeeded are written, each at the size asked for.
    EXPECT_EQ(files, static_cast<int>(SampleSecurities().size()) - 3);
    EXPECT_TRUE(std::filesystem::exists(out.File("charts/001_ACME.png")));
    // A dot inside a symbol stays in the file name.
    EXPECT_TRUE(std::filesystem::exists(out.File("charts/018_RDG.B.png")));
    EXPECT_FALSE(std::filesystem::exists(out.File("charts/002_BRNW.png")));
}

// Reads the whole file in binary mode; a missing file gives an empty string.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The format comes from the file name: pictures decode at the size asked for, the SVG keeps the
// title as text, the PDF page is the size in points.
TEST_F(CommandLineTest, RenderWritesTheFormatTheFileNameAsksFor) {
    TempDir out;
    // The upper-case .JPG shows the extension is matched without regard to case.
    for (const char* name : {"chart.png", "chart.JPG", "chart.jpeg", "chart.bmp"}) {
        const ProcessResult run =
            RunGrafton("--render " + out.File(name) + " --size 400x300 " + Master());
        ASSERT_EQ(run.status, 0) << name << run.out;
        const QImage image(QString::fromStdString(out.File(name)));
        EXPECT_EQ(image.size(), QSize(400, 300)) << name;
    }
    // Checks what the files actually hold, not only that they decode.
    EXPECT_EQ(QImageReader(QString::fromStdString(out.File("chart.JPG"))).format(), "jpeg");
    EXPECT_EQ(QImageReader(QString::fromStdString(out.File("chart.bmp"))).format(), "bmp");

    ProcessResult run = RunGrafton("--render " + out.File("chart.svg") + " " + Master());
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string svg = FileText(out.File("chart.svg"));
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    // The SVG's viewBox is the default 1024 by 768 when no size is given.
    EXPECT_NE(svg.find("viewBox=\"0 0 1024 768\""), std::string::npos);
    EXPECT_NE(svg.find("ACME"), std::string::npos);  // the title, as text

    run = RunGrafton("--render " + out.File("chart.pdf") + " --size 500x350 " + Master());
    ASSERT_EQ(run.status, 0) << run.out;
    // The PDF page size in points equals the --size numbers.
    EXPECT_NE(FileText(out.File("chart.pdf")).find("/MediaBox [0 0 500.000000 350.000000]"),
              std::string::npos);

    // --all in each format: the files carry its extension.
    for (const char* format : {"svg", "jpg", "pdf", "bmp"}) {
        // With --all the format comes from --format instead of a file name, and each file carries
        // it as its extension.
        run = RunGrafton("--render " + out.File(std::string("all_") + format) + " --all --size " +
                         "200x150 --format " + format + " " + Master());
        ASSERT_EQ(run.status, 0) << format << run.out;
        EXPECT_TRUE(
            std::filesystem::exists(out.File(std::string("all_") + format + "/001_ACME." + format)))
            << format;
    }
}

TEST_F(CommandLineTest, RenderRefusesBadArguments) {
    // Status 2 for each: a zero or non-numeric size, --symbol with --all, and a format not
    // written.
    for (const std::string arguments :
         {"--render x.png --size 0x10 ", "--render x.png --size big ",
          "--render x.png --all --symbol ACME ", "--render x.png --all --format gif "}) {
        const ProcessResult run = RunGrafton(arguments + Master());
        EXPECT_EQ(run.status, 2) << arguments << run.out;
    }
    // A name of no format we write is refused before anything is drawn.
    TempDir out;
    // A .gif, no extension, and a final extension of another kind are all refused.
    for (const char* name : {"chart.gif", "chart", "chart.png.txt"}) {
        const ProcessResult run = RunGrafton("--render " + out.File(name) + " " + Master());
        EXPECT_EQ(run.status, 2) << name;
        EXPECT_NE(run.out.find("the file name must end in .png, .pdf, .svg, .jpg, .jpeg or .bmp"),
                  std::string::npos)
            << run.out;
        // Refused before drawing, so no file is left behind.
        EXPECT_FALSE(std::filesystem::exists(out.File(name))) << name;
    }
}

// --period weekly --end: every week of the whole file through the date, against weeks the test
// groups with the standard calendar, and averages over all of them.
TEST_F(CommandLineTest, DumpAtAPeriodThroughAnEndDate) {
    using namespace std::chrono;
    const std::vector<SampleSecurity> samples = SampleSecurities();
    const SampleSecurity& acme = samples.front();
    ASSERT_EQ(acme.tableSymbol, "ACME");
    // An end date a year before the newest record, on whatever weekday that falls.
    const QuoteBar& endBar = acme.security.bars[acme.security.bars.size() - 250];
    // The end is the date of the record 250 from the newest, so it can fall on any weekday.
    const sys_days end = year{endBar.year} / endBar.month / endBar.day;
    char endText[16];
    std::snprintf(endText, sizeof endText, "%04d-%02d-%02d", endBar.year, endBar.month, endBar.day);
    const std::vector<QuoteBar>& bars = acme.security.bars;
    auto dayOf = [&bars](std::size_t i) {
        return sys_days(year{bars[i].year} / bars[i].month / bars[i].day);
    };
    // The test's own weekly bars: consecutive records sharing a calendar week, with open interest
    // set to zero.
    std::vector<OracleBar> weeks = GroupRecords(
        bars.size(), [&](std::size_t i) { return WeekOf(dayOf(i)); },
        [&](std::size_t i) {
            const QuoteBar& bar = bars[i];
            return OracleRecord{bar.open, bar.high, bar.low, bar.close, bar.volume, 0.0};
        });
    // Keeps only the weeks whose last record is on or before the end: a week running past the end
    // is left out whole, not cut at the end date.
    while (!weeks.empty() && dayOf(weeks.back().last) > end)
        weeks.pop_back();
    ASSERT_GT(weeks.size(), 500u);  // the whole file: the engine's 800 days hold 160 weeks

    const ProcessResult run =
        RunGrafton("--dump ACME --period weekly --end " + std::string(endText) + " " + Master());
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), weeks.size() + 1);
    double sum10 = 0.0;
    for (std::size_t i = 0; i < weeks.size(); ++i) {
        SCOPED_TRACE(i);
        const OracleRecord& week = weeks[i].values;
        const std::vector<std::string> cells = CsvCells(lines[i + 1]);
        ASSERT_EQ(cells.size(), 10u);
        // A weekly bar is dated by its last record, not by the end of the calendar week.
        const year_month_day date(dayOf(weeks[i].last));
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                      unsigned(date.month()), unsigned(date.day()));
        EXPECT_EQ(cells[0], text);
        ExpectValue(cells[2], static_cast<float>(week.open), "open", static_cast<int>(i));
        ExpectValue(cells[3], static_cast<float>(week.high), "high", static_cast<int>(i));
        ExpectValue(cells[4], static_cast<float>(week.low), "low", static_cast<int>(i));
        ExpectValue(cells[5], static_cast<float>(week.close), "close", static_cast<int>(i));
        // Summed volumes are compared within a relative 1e-6, not for float equality.
        EXPECT_NEAR(std::strtod(cells[6].c_str(), nullptr), week.volume, week.volume * 1e-6);
        // The first average, of ten weeks, once ten weeks are there.
        sum10 += week.close;
        // A running sum of the last ten closes: once ten are in, the close ten weeks back is taken
        // out; at i = 9 it holds weeks 0 to 9.
        if (i >= 10)
            sum10 -= weeks[i - 10].values.close;
        // The first ten-week average falls on index 9, the tenth week.
        if (i < 9) {
            EXPECT_EQ(cells[8], "");  // no average of ten weeks yet
        } else {
            const double ma1 = sum10 / 10.0;
            // The tolerance is relative for large averages and at least 1e-3 for small ones.
            EXPECT_NEAR(std::strtod(cells[8].c_str(), nullptr), ma1, 1e-3 * std::max(1.0, ma1));
        }
    }
}

TEST_F(CommandLineTest, RenderAtAPeriodAndRefusals) {
    TempDir out;
    // A monthly chart through an end date is still drawn at the default size.
    ProcessResult run = RunGrafton("--render " + out.File("monthly.png") +
                                   " --period monthly --end 2010-12-31 " + Master());
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(PngSize(out.File("monthly.png")), std::make_pair(1024, 768));
    run = RunGrafton("--render " + out.File("all") + " --all --size 200x100 --period weekly " +
                     Master());
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(std::filesystem::exists(out.File("all/001_ACME.png")));
    // An end before every record is a failure that says where the history starts, and draws or
    // prints nothing; in a batch it is one security's failure like any other.
    for (const std::string& arguments :
         {std::string("--dump ACME --end 1970-01-01 "),
          "--render " + out.File("early.png") + " --end 1970-01-01 "}) {
        run = RunGrafton(arguments + Master());
        // An end before every record is a read failure, status 1, for --dump and --render alike.
        EXPECT_EQ(run.status, 1) << arguments << run.out;
        EXPECT_NE(run.out.find("no bars on or before 1970-01-01 (the history of ACME starts "),
                  std::string::npos)
            << run.out;
        EXPECT_EQ(Lines(run.out).size(), 1u) << run.out;  // the message alone
    }
    // The failed single render leaves no file.
    EXPECT_FALSE(std::filesystem::exists(out.File("early.png")));
    run = RunGrafton("--render " + out.File("early") + " --all --end 1970-01-01 " + Master());
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("no bars on or before 1970-01-01"), std::string::npos) << run.out;
    // is_empty throws on a missing folder, so this also requires the batch to have made its
    // folder, though it writes no file into it.
    EXPECT_TRUE(std::filesystem::is_empty(out.File("early")));

    // Each is refused with status 2: an unknown period, an impossible date, a date before 1961, a
    // date without dashes, and --period with --list.
    for (const std::string arguments :
         {"--dump ACME --period fortnightly ", "--dump ACME --end 2020-02-30 ",
          "--dump ACME --end 1960-12-31 ", "--dump ACME --end 20200101 ",
          "--list --period weekly "}) {
        run = RunGrafton(arguments + Master());
        EXPECT_EQ(run.status, 2) << arguments << run.out;
    }
    // Run again to check the words for the impossible date.
    run = RunGrafton("--dump ACME --end 2020-02-30 " + Master());
    EXPECT_NE(run.out.find("--end 2020-02-30: not a date"), std::string::npos) << run.out;
}

// --study adds a column per line to the whole history at the period: weekly RSI is the RSI of the
// weeks the test groups itself, blank through its warm-up; Bollinger's k is named as given.
TEST_F(CommandLineTest, DumpAddsAColumnPerStudyLine) {
    using namespace std::chrono;
    const std::vector<SampleSecurity> samples = SampleSecurities();
    const std::vector<QuoteBar>& bars = samples.front().security.bars;
    auto dayOf = [&bars](std::size_t i) {
        return sys_days(year{bars[i].year} / bars[i].month / bars[i].day);
    };
    const std::vector<OracleBar> weeks = GroupRecords(
        bars.size(), [&](std::size_t i) { return WeekOf(dayOf(i)); },
        [&](std::size_t i) {
            const QuoteBar& bar = bars[i];
            return OracleRecord{bar.open, bar.high, bar.low, bar.close, bar.volume, 0.0};
        });
    // Each weekly close is rounded to float before the oracle reads it, matching the float prices
    // in the records.
    std::vector<double> closes;
    for (const OracleBar& week : weeks)
        closes.push_back(static_cast<float>(week.values.close));
    // The oracle's RSI of period 9 over the test's own weeks; NaN marks its warm-up.
    const std::vector<double> rsi = study_oracle::Rsi(closes, 9);

    // The study name is accepted in upper case and printed in lower case in the header.
    ProcessResult run = RunGrafton(
        "--dump ACME --period weekly --study RSI:9 --study bbands:20,2.5 "
        "--study macd " +
        Master());
    ASSERT_EQ(run.status, 0) << run.out;
    std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), weeks.size() + 1);
    // A column name holding commas among its parameters is double-quoted, so the header keeps one
    // field per column.
    EXPECT_EQ(lines[0],
              "date,time,open,high,low,close,volume,openint,ma1,ma2,rsi(9),\"bb_upper(20,2.5)\","
              "\"bb_middle(20,2.5)\",\"bb_lower(20,2.5)\",\"macd(12,26,9)\","
              "\"macd_signal(12,26,9)\",\"macd_hist(12,26,9)\"");
    for (std::size_t i = 0; i < weeks.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<std::string> cells = CsvCells(lines[i + 1]);
        // The ten base cells, one RSI, three Bollinger lines and three MACD lines.
        ASSERT_EQ(cells.size(), 17u);
        if (std::isnan(rsi[i])) {
            EXPECT_EQ(cells[10], "");
        } else {
            EXPECT_NEAR(std::strtod(cells[10].c_str(), nullptr), rsi[i], 1e-8 * rsi[i]);
        }
        // Bollinger bands over 20 weeks first have a value at index 19.
        EXPECT_EQ(cells[11].empty(), i < 19);
        EXPECT_EQ(cells[16].empty(), i < 33);  // the MACD's three lines from bar 33
    }

    // Without a period, --study dumps every record of the file, not the engine's 800 days, and
    // so does --period stored (which once gave the file's first 800 records).
    for (const std::string arguments : {"--study obv ", "--period stored "}) {
        run = RunGrafton("--dump ACME " + arguments + Master());
        ASSERT_EQ(run.status, 0) << run.out;
        lines = Lines(run.out);
        ASSERT_EQ(lines.size(), bars.size() + 1) << arguments;
        // The sample ACME history's last date: the whole file, not a window of its latest days.
        EXPECT_EQ(lines.back().substr(0, 10), "2010-06-30") << arguments;
        if (arguments == "--study obv ") {
            EXPECT_EQ(lines[0].substr(lines[0].rfind(',')), ",obv");
            // OBV's first value equals that bar's volume (cell 6).
            EXPECT_EQ(CsvCells(lines[1]).back(), CsvCells(lines[1])[6]);  // from the volume
        }
    }
}

// A study the records cannot give keeps its column, empty, and standard error says why once: a
// script finds the same columns in every file.
TEST_F(CommandLineTest, DumpKeepsTheColumnOfAStudyTheRecordsCannotGive) {
    TempDir dir;
    WrittenSecurity security = SimpleSecurity("NOVOL", "NO VOLUME", 30);
    // Twenty-byte records with the open field: date, open, high, low and close, no volume.
    security.recordLength = 20;
    security.twentyWithOpen = true;  // DATE OPEN HIGH LOW CLOSE
    QuoteDirectoryWriter writer;
    writer.AddSecurity(security);
    writer.Write(dir.path());
    const ProcessResult run =
        RunGrafton("--dump NOVOL --study obv --study sma:5 --study mfi " + dir.File("MASTER"));
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> lines = Lines(run.out);
    // Two warnings, the header and the 30 bars; sma:5 reads only the close and gets no warning.
    ASSERT_EQ(lines.size(), 2u + 1u + 30u) << run.out;
    // A study given without parameters is named in the warning with its default, mfi:14.
    EXPECT_EQ(lines[0],
              "grafton: NOVOL: obv reads the volume, which the security's records do not hold: "
              "its column is empty");
    EXPECT_EQ(lines[1],
              "grafton: NOVOL: mfi:14 reads the volume, which the security's records do not "
              "hold: its column is empty");
    EXPECT_EQ(lines[2], "date,time,open,high,low,close,volume,openint,ma1,ma2,obv,sma(5),mfi(14)");
    for (std::size_t row = 3; row < lines.size(); ++row) {
        const std::vector<std::string> cells = CsvCells(lines[row]);
        ASSERT_EQ(cells.size(), 13u) << row;
        EXPECT_EQ(cells[10], "") << row;
        EXPECT_EQ(cells[11].empty(), row < 3 + 4) << row;
        EXPECT_EQ(cells[12], "") << row;
    }
}

TEST_F(CommandLineTest, ABadStudyIsRefusedByName) {
    TempDir out;
    // Each bad study is refused with status 2 and one line that quotes the study as given.
    const struct {
        std::string arguments;
        const char* named;
    } cases[] = {
        {"--dump ACME --study zigzag:3 ", "\"zigzag:3\""},
        {"--dump ACME --study sma:1 ", "\"sma:1\""},
        {"--dump ACME --study macd:26,12,9 ", "\"macd:26,12,9\""},
        {"--render " + out.File("x.png") + " --study bbands:20,two ", "\"bbands:20,two\""},
        {"--list --study rsi ", "--study goes with --dump or --render"},
    };
    for (const auto& c : cases) {
        const ProcessResult run = RunGrafton(c.arguments + Master());
        EXPECT_EQ(run.status, 2) << c.arguments << run.out;
        EXPECT_NE(run.out.find(c.named), std::string::npos) << run.out;
        EXPECT_EQ(Lines(run.out).size(), 1u) << run.out;
    }
    // The refused render leaves no file.
    EXPECT_FALSE(std::filesystem::exists(out.File("x.png")));
    // A page pasted in is quoted by its first 77 characters.
    const std::string pasted = "sma:" + std::string(100000, '7');
    // A study text of 100004 characters, far past any screen line.
    const ProcessResult run = RunGrafton("--dump ACME --study " + pasted + " " + Master());
    EXPECT_EQ(run.status, 2);
    // Only the first 77 characters are quoted, then "...".
    EXPECT_EQ(run.out, "grafton: --study bad study \"" + pasted.substr(0, 77) +
                           "...\": each period must be a whole number from 2 to 1000\n");
}

// --render draws the studies it is given, and without --study the ones the window keeps.
TEST_F(CommandLineTest, RenderDrawsTheStudies) {
    TempDir out;
    ProcessResult run =
        RunGrafton("--render " + out.File("plain.png") + " --size 400x300 " + Master());
    ASSERT_EQ(run.status, 0) << run.out;
    run = RunGrafton("--render " + out.File("rsi.png") + " --size 400x300 --study rsi " + Master());
    ASSERT_EQ(run.status, 0) << run.out;
    // Both pictures are 400 by 300, so they can be compared pixel for pixel.
    const QImage plain(QString::fromStdString(out.File("plain.png")));
    const QImage rsi(QString::fromStdString(out.File("rsi.png")));
    ASSERT_EQ(plain.size(), rsi.size());
    EXPECT_NE(plain, rsi);

    // The stored studies are the window's chart: --render draws them, --dump's columns stay the
    // command line's own.
    const std::string folder = ConfigDirectory().File("Brindlewood Software");
    // A stored study list in the window's settings, in the shared configuration directory.
    std::filesystem::create_directories(folder);
    {
        std::ofstream ini(folder + "/Grafton.ini");
        ini << "[Studies]\nCount=1\nStudy1=rsi:14\n";
    }
    // Rendered without --study, so the stored list decides what is drawn.
    run = RunGrafton("--render " + out.File("stored.png") + " --size 400x300 " + Master());
    const ProcessResult dump = RunGrafton("--dump ACME " + Master());
    // Removed before the assertions, so no later test reads these settings.
    std::filesystem::remove_all(folder);
    ASSERT_EQ(run.status, 0) << run.out;
    // Equal to the --study rsi picture, so the stored rsi:14 draws the same as --study rsi given
    // without a period.
    EXPECT_EQ(QImage(QString::fromStdString(out.File("stored.png"))), rsi);
    // The stored studies add no columns to --dump.
    EXPECT_EQ(Lines(dump.out).front(), "date,time,open,high,low,close,volume,openint,ma1,ma2");
}

// The row number is zero-padded to at least three digits, and the symbol is made into a name that
// stays inside the folder.
TEST(ChartFileNameTest, NoSymbolLeavesTheDirectory) {
    EXPECT_EQ(ChartFileName(1, "ACME", "png"), "001_ACME.png");
    EXPECT_EQ(ChartFileName(12, "BRK.B", "pdf"), "012_BRK.B.pdf");
    // Each slash becomes an underscore, so ".." can never form a path step that climbs out of the
    // folder.
    EXPECT_EQ(ChartFileName(3, "../../etc", "png"), "003_.._.._etc.png");
    EXPECT_EQ(ChartFileName(4, "a/b\\c", "png"), "004_a_b_c.png");
    // An empty symbol still gives a name, the row number alone.
    EXPECT_EQ(ChartFileName(255, "", "png"), "255_.png");
    // The character from the two UTF-8 bytes becomes a single underscore, and so does the space.
    EXPECT_EQ(ChartFileName(5, QString::fromUtf8("\xc3\x84X Y"), "png"), "005__X_Y.png");
    // Wide enough for the table's rows, so the names sort by row.
    EXPECT_EQ(ChartFileName(7, "GC", "png", 532), "007_GC.png");
    // The fourth argument is the table's row count: the number takes as many digits as that count
    // needs, so 3000 rows give four-digit numbers.
    EXPECT_EQ(ChartFileName(7, "GC", "png", 3000), "0007_GC.png");
    EXPECT_EQ(ChartFileName(3000, "GC", "png", 3000), "3000_GC.png");
}

}  // namespace

namespace {

// The file's bytes, compared whole to tell pictures apart.
std::string RenderedBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// --style, --scale and --axes draw the chart their way; the stored looks of the window are not the
// command line's, and other words are refused.
TEST_F(CommandLineTest, RenderInAStyleAndScale) {
    TempDir out;
    ASSERT_EQ(
        RunGrafton("--render " + out.File("plain.png") + " --size 400x300 " + Master()).status, 0);
    const std::string plain = RenderedBytes(out.File("plain.png"));
    // Starts with the plain picture, so each look must differ from it and from every look drawn
    // before.
    std::set<std::string> drawn{plain};
    for (const std::string looks :
         {"--style ohlc", "--style candle", "--style hollow", "--style heikin-ashi", "--style line",
          "--scale log", "--scale percent", "--axes", "--style candle --scale log --axes"}) {
        const ProcessResult run = RunGrafton("--render " + out.File("looks.png") +
                                             " --size 400x300 " + looks + " " + Master());
        ASSERT_EQ(run.status, 0) << looks << run.out;
        // insert fails on a duplicate, so two options drawing the same bytes fail here.
        EXPECT_TRUE(drawn.insert(RenderedBytes(out.File("looks.png"))).second) << looks;
    }
    const std::string folder = ConfigDirectory().File("Brindlewood Software");
    std::filesystem::create_directories(folder);
    {
        std::FILE* ini = std::fopen((folder + "/Grafton.ini").c_str(), "w");
        // Stored chart looks: style, scale, axis labels and grid in the window's settings.
        std::fputs("[ChartView]\nStyle=2\nScale=1\nAxisLabels=1\nGrid=1\n", ini);
        std::fclose(ini);
    }
    const ProcessResult stored =
        RunGrafton("--render " + out.File("stored.png") + " --size 400x300 " + Master());
    std::filesystem::remove_all(folder);
    ASSERT_EQ(stored.status, 0) << stored.out;
    // The stored looks are ignored: the picture equals the plain one byte for byte.
    EXPECT_EQ(RenderedBytes(out.File("stored.png")), plain);

    // Each is refused with status 2 and a message: an unknown style, an unknown scale, an unknown
    // period, --axes with --dump, and --style with --list.
    for (const std::string& arguments :
         {"--render " + out.File("x.png") + " --style bars ",
          "--render " + out.File("x.png") + " --scale logarithmic ",
          "--render " + out.File("x.png") + " --period 10min ", std::string("--dump ACME --axes "),
          std::string("--list --style candle ")}) {
        const ProcessResult run = RunGrafton(arguments + Master());
        EXPECT_EQ(run.status, 2) << arguments << run.out;
        EXPECT_FALSE(run.out.empty()) << arguments;
    }
    // None of the refused renders leaves a file.
    EXPECT_FALSE(std::filesystem::exists(out.File("x.png")));
}

}  // namespace
