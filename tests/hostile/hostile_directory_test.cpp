// Quote directories as a hostile or broken tool might leave them. Whatever they hold, opening
// them and loading every security ends with a clear status or message: nothing crashes, nothing
// hangs, and not one file of the directory is written.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "chart/bars.h"
#include "platform/recording_device_context.h"
#include "quotes/master_lookup.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/recording_notifier.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

namespace {

// A directory with three good securities (AAA, BBB, CCC; 30 records each), which each case then
// damages.
void WriteBase(const std::string& directory) {
    QuoteDirectoryWriter writer;
    writer.AddSecurity(SimpleSecurity("AAA", "FIRST", 30));
    writer.AddSecurity(SimpleSecurity("BBB", "SECOND", 30));
    writer.AddSecurity(SimpleSecurity("CCC", "THIRD", 30));
    writer.Write(directory);
}

struct Outcome {
    int readStatus = -1;  // ReadMaster's result
    int rows = 0;         // rows of the table
    int loaded = 0;       // rows whose series loaded
    std::vector<std::string> messages;
};

// Opens the directory as the program does, loads and draws every row.
Outcome OpenAndWalk(const std::string& master) {
    Outcome outcome;
    RecordingNotifier notifier;
    CBars bars(&notifier);
    if (bars.SetMasterPath(master.c_str()) != 1) {
        outcome.messages.push_back("refused");
        return outcome;
    }
    outcome.readStatus = bars.ReadMaster();
    outcome.rows = bars.GetSymbolCount();
    for (int row = 0; row < outcome.rows; ++row) {
        bars.MoveSymbolIndex(row - bars.GetCurrentIndex());
        outcome.loaded += bars.IsSeriesLoaded();
        RecordingDeviceContext dc;
        bars.DrawChart(dc, {0, 0, 800, 420}, false);
    }
    outcome.messages = notifier.Texts();
    return outcome;
}

// Writes a directory into `dir` with `write`, damages it, then opens it and walks every security;
// not one file of it may change.
Outcome DamageAndWalk(void (*write)(const std::string&),
                      const std::function<void(const TempDir&)>& damage, const TempDir& dir) {
    write(dir.path());
    damage(dir);
    const auto before = SnapshotTree(dir.path());
    const Outcome outcome = OpenAndWalk(dir.File("MASTER"));
    EXPECT_EQ(SnapshotTree(dir.path()), before) << "a file of the directory changed";
    return outcome;
}

struct HostileCase {
    const char* name;
    std::function<void(const TempDir&)> damage;
    int readStatus;  // 0: the table reads, 1: "File read failed"
    int loaded;      // securities that still load
    int rows = 3;    // rows of the table when it reads
};

TEST(HostileDirectoryTest, EveryCaseEndsCleanlyAndWritesNothing) {
    const HostileCase cases[] = {
        {"header count negative", [](const TempDir& d) { SetHeaderCount(d.File("MASTER"), -2); }, 1,
         0},
        {"header count zero", [](const TempDir& d) { SetHeaderCount(d.File("MASTER"), 0); }, 1, 0},
        {"header count beyond the file",
         [](const TempDir& d) { SetHeaderCount(d.File("MASTER"), 30000); }, 1, 0},
        {"MASTER cut inside its last record",
         [](const TempDir& d) { TruncateFile(d.File("MASTER"), MasterOffset(4) - 7); }, 1, 0},
        {"MASTER cut at a record boundary",
         [](const TempDir& d) { TruncateFile(d.File("MASTER"), MasterOffset(3)); }, 1, 0},
        {"MASTER without its header", [](const TempDir& d) { TruncateFile(d.File("MASTER"), 20); },
         1, 0},
        {"empty MASTER", [](const TempDir& d) { TruncateFile(d.File("MASTER"), 0); }, 1, 0},
        {"data file cut inside a record",
         [](const TempDir& d) { TruncateFile(d.File("F2.DAT"), 28 * 10 + 9); }, 0, 3},
        // The header promises 30 records and none follow: nothing to show, and it says so.
        {"data file cut to its header",
         [](const TempDir& d) { TruncateFile(d.File("F2.DAT"), 28); }, 0, 2},
        {"data file empty", [](const TempDir& d) { TruncateFile(d.File("F2.DAT"), 0); }, 0, 2},
        {"last record number 0", [](const TempDir& d) { SetLastRecordNumber(d.File("F2.DAT"), 0); },
         0, 2},
        {"last record number 1", [](const TempDir& d) { SetLastRecordNumber(d.File("F2.DAT"), 1); },
         0, 2},
        {"last record number 0xFFFF (negative as signed)",
         [](const TempDir& d) { SetLastRecordNumber(d.File("F2.DAT"), 0xFFFF); }, 0, 3},
        {"data file holding fewer records than its header says",
         [](const TempDir& d) { SetLastRecordNumber(d.File("F2.DAT"), 4210); }, 0, 3},
        // Counted by the header, a trailing zero record is a row of its own, which cannot load.
        {"header counts a trailing zero record",
         [](const TempDir& d) {
             WriteFileBytes(d.File("MASTER"),
                            ReadFileBytes(d.File("MASTER")) + std::string(kMasterRecordSize, '\0'));
             SetHeaderCount(d.File("MASTER"), 4);
         },
         0, 3, 4},
        {"last record number beyond the file",
         [](const TempDir& d) { SetLastRecordNumber(d.File("F2.DAT"), 5000); }, 0, 3},
        {"record length 0",
         [](const TempDir& d) {
             SetByte(d.File("MASTER"), MasterOffset(2, kRecordLengthOffset), 0);
         },
         0, 2},
        {"record length 1",
         [](const TempDir& d) {
             SetByte(d.File("MASTER"), MasterOffset(2, kRecordLengthOffset), 1);
         },
         0, 2},
        {"record length 3",
         [](const TempDir& d) {
             SetByte(d.File("MASTER"), MasterOffset(2, kRecordLengthOffset), 3);
         },
         0, 2},
        {"record length 77",
         [](const TempDir& d) {
             SetByte(d.File("MASTER"), MasterOffset(2, kRecordLengthOffset), 77);
         },
         0, 2},
        {"record length 127",
         [](const TempDir& d) {
             SetByte(d.File("MASTER"), MasterOffset(2, kRecordLengthOffset), 127);
         },
         0, 2},
        {"record length -1",
         [](const TempDir& d) {
             SetByte(d.File("MASTER"), MasterOffset(2, kRecordLengthOffset), 0xFF);
         },
         0, 2},
        {"field count 0",
         [](const TempDir& d) { SetByte(d.File("MASTER"), MasterOffset(2, kFieldCountOffset), 0); },
         0, 2},
        {"field count 20",
         [](const TempDir& d) {
             SetByte(d.File("MASTER"), MasterOffset(2, kFieldCountOffset), 20);
         },
         0, 2},
        {"field count -1",
         [](const TempDir& d) {
             SetByte(d.File("MASTER"), MasterOffset(2, kFieldCountOffset), 0xFF);
         },
         0, 2},
        {"data file is a directory",
         [](const TempDir& d) {
             ::unlink(d.File("F2.DAT").c_str());
             ::mkdir(d.File("F2.DAT").c_str(), 0755);
         },
         0, 2},
        {"data file is a FIFO",
         [](const TempDir& d) {
             ::unlink(d.File("F2.DAT").c_str());
             ::mkfifo(d.File("F2.DAT").c_str(), 0644);
         },
         0, 2},
        {".DOP file of one 10 MB line",
         [](const TempDir& d) { WriteFileBytes(d.File("F2.DOP"), std::string(10 << 20, '"')); }, 0,
         3},
        {".DOP file naming thirty fields",
         [](const TempDir& d) {
             std::string dop;
             for (int i = 0; i < 30; ++i)
                 dop += "\"CLOSE\",8,2\n";
             WriteFileBytes(d.File("F2.DOP"), dop);
         },
         0, 3},
        // The table's symbol ends at the first byte outside 0x21-0x7F ("B"), and so does the
        // lookup's: the security is found by the symbol the table shows.
        {"non-ASCII bytes in names and symbols",
         [](const TempDir& d) {
             SetBytes(d.File("MASTER"), MasterOffset(1, kNameOffset),
                      "\xc4\xd6\xdc\xff\x80\x01 NAME");
             SetBytes(d.File("MASTER"), MasterOffset(2, kSymbolOffset), "B\xe9\xff");
         },
         0, 3},
        {"dates that are no dates",
         [](const TempDir& d) {
             std::vector<QuoteBar> bars = SimpleBars(5);
             bars[1].year = 1900 + 99;
             bars[1].month = 13;
             bars[2].year = 3000000;
             WriteFileBytes(d.File("F2.DAT"), EncodeDataFile(bars, DefaultFieldOrder(28), 28));
         },
         0, 3},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const Outcome outcome = DamageAndWalk(WriteBase, c.damage, dir);
        EXPECT_EQ(outcome.readStatus, c.readStatus);
        EXPECT_EQ(outcome.loaded, c.loaded);
        if (c.readStatus == 1) {
            EXPECT_EQ(outcome.messages, std::vector<std::string>{"File read failed"});
            EXPECT_EQ(outcome.rows, 0);
        } else {
            EXPECT_EQ(outcome.rows, c.rows);
            EXPECT_EQ(static_cast<int>(outcome.messages.size()), c.rows - c.loaded);
            for (const std::string& message : outcome.messages) {
                EXPECT_EQ(message.rfind("Read failed for symbol ", 0), 0u) << message;
            }
        }
    }
}

// Three securities in MASTER with long names in EMASTER, two more in XMASTER (F256.MWD, F257.MWD).
void WriteExtendedBase(const std::string& directory) {
    QuoteDirectoryWriter writer;
    for (const char* symbol : {"AAA", "BBB", "CCC"}) {
        WrittenSecurity security = SimpleSecurity(symbol, std::string("SHORT ") + symbol, 30);
        security.longName = std::string("LONG NAME OF ") + symbol;
        writer.AddSecurity(security);
    }
    writer.AddExtendedSecurity(SimpleSecurity("XXA", "EXTENDED A", 30));
    writer.AddExtendedSecurity(SimpleSecurity("XXB", "EXTENDED B", 30));
    writer.Write(directory);
}

// EMASTER and XMASTER files that cannot be used add nothing and never fail the directory; what is
// readable is shown, and a security whose data is missing says so.
TEST(HostileDirectoryTest, UnusableEmasterAndXmasterAddNothing) {
    const struct {
        const char* name;
        std::function<void(const TempDir&)> damage;
        int rows;
        int loaded;
        bool aaaLong;  // AAA and CCC show their long names
        bool cccLong;
    } cases[] = {
        {"nothing wrong", [](const TempDir&) {}, 5, 5, true, true},
        {"XMASTER of 12 bytes", [](const TempDir& d) { TruncateFile(d.File("XMASTER"), 12); }, 3, 3,
         true, true},
        {"XMASTER with the wrong magic", [](const TempDir& d) { SetByte(d.File("XMASTER"), 0, 0); },
         3, 3, true, true},
        {"XMASTER counting beyond the file",
         [](const TempDir& d) { SetUint16(d.File("XMASTER"), kXmasterCountOffset, 3); }, 3, 3, true,
         true},
        {"XMASTER records with the same file number",
         [](const TempDir& d) {
             SetUint16(d.File("XMASTER"), 2 * kXmasterRecordSize + kXmasterFileNumberOffset, 256);
         },
         4, 4, true, true},
        {"XMASTER record numbered below 256",
         [](const TempDir& d) {
             SetUint16(d.File("XMASTER"), kXmasterRecordSize + kXmasterFileNumberOffset, 12);
         },
         4, 4, true, true},
        {"XMASTER record without fields",
         [](const TempDir& d) {
             SetByte(d.File("XMASTER"), kXmasterRecordSize + kXmasterFieldSetOffset, 0);
         },
         5, 4, true, true},
        {".MWD file missing", [](const TempDir& d) { ::unlink(d.File("F257.MWD").c_str()); }, 5, 4,
         true, true},
        {"EMASTER cut short",
         [](const TempDir& d) { TruncateFile(d.File("EMASTER"), 3 * kEmasterRecordSize + 9); }, 5,
         5, false, false},
        {"EMASTER counting other entries",
         [](const TempDir& d) { SetUint16(d.File("EMASTER"), kEmasterCountOffset, 2); }, 5, 5,
         false, false},
        // Records that do not repeat their entry's symbol or file number lend no long name.
        {"EMASTER records for other securities",
         [](const TempDir& d) {
             SetBytes(d.File("EMASTER"), kEmasterRecordSize + kEmasterSymbolOffset, "ZZZ");
             SetByte(d.File("EMASTER"), 2 * kEmasterRecordSize + kEmasterFileNumberOffset, 9);
         },
         5, 5, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const Outcome outcome = DamageAndWalk(WriteExtendedBase, c.damage, dir);
        EXPECT_EQ(outcome.readStatus, 0);
        EXPECT_EQ(outcome.rows, c.rows);
        EXPECT_EQ(outcome.loaded, c.loaded);
        EXPECT_EQ(static_cast<int>(outcome.messages.size()), c.rows - c.loaded);
        CBars bars;
        bars.SetMasterPath(dir.File("MASTER").c_str());
        bars.ReadMaster();
        EXPECT_STREQ(bars.GetName(0), c.aaaLong ? "LONG NAME OF AAA" : "SHORT AAA       ");
        EXPECT_STREQ(bars.GetName(2), c.cccLong ? "LONG NAME OF CCC" : "SHORT CCC       ");
    }
}

TEST(HostileDirectoryTest, ALongPathWorksWithinLimitsAndIsRefusedBeyond) {
    TempDir dir;
    // About 4000 characters of nested directories, each with a MASTER that leads further down.
    std::string path = dir.path();
    const std::string segment(200, 'd');
    QuoteDirectoryWriter bottom;
    bottom.AddSecurity(SimpleSecurity("DEEP", "DEEP DOWN", 10));
    int levels = 0;
    while (path.size() + segment.size() + 1 < 4000) {
        ::mkdir((path + "/" + segment).c_str(), 0755);
        path += "/" + segment;
        ++levels;
    }
    bottom.Write(path);
    EXPECT_GT(path.size(), 3700u);
    MasterRecord record;
    std::string found;
    EXPECT_EQ(FindMasterRecord(path, "DEEP", record, found), kQuoteOk);
    EXPECT_EQ(found, path + "/");
    // The engine accepts MASTER paths of up to 298 characters; a longer one is refused cleanly.
    CBars bars;
    EXPECT_EQ(bars.SetMasterPath((path + "/MASTER").c_str()), 0);
    EXPECT_GT(levels, 10);
}

TEST(HostileDirectoryTest, EmptySymbolsRewriteOnlyMasterExactlyAsTheRepairSays) {
    TempDir dir;
    WriteBase(dir.path());
    SetBytes(dir.File("MASTER"), MasterOffset(2, kSymbolOffset), std::string(16, ' '));
    auto expected = SnapshotTree(dir.path());
    std::string& master = expected["MASTER"];
    master.replace(MasterOffset(2, kSymbolOffset), 16,
                   master.substr(MasterOffset(2, kNameOffset), 16));
    const Outcome outcome = OpenAndWalk(dir.File("MASTER"));
    EXPECT_EQ(outcome.readStatus, 0);
    EXPECT_EQ(outcome.loaded, 3);
    EXPECT_TRUE(outcome.messages.empty());
    EXPECT_EQ(SnapshotTree(dir.path()), expected);  // no .bak, nothing else
}

}  // namespace
