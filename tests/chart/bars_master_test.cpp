/*
 * Tests how CBars takes a MASTER path and reads the MASTER file's table of symbols and names. It
 * covers which paths are accepted and how the directory is split off, and how the header's entry
 * count is checked against the records, with trailing zero records treated as padding unless the
 * header counts them. It also covers the cap of 255 entries, failures reported through the
 * notifier, and the in-place repair of an empty symbol from the name. ReadMasterTest writes each
 * file into a temporary directory; Open then resets the CBars, sets the path and reads, so each
 * read starts again from the same fixture. The recording notifier keeps every message for the
 * checks.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "chart/bars.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/recording_notifier.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

namespace {

TEST(SetMasterPathTest, AcceptsOnlyNamesEndingInMaster) {
    struct Case {
        std::string path;
        int accepted;
        const char* directory;
    };
    // longDir has 292 characters, so with /MASTER the path has 299 and is refused. Without its
    // leading slash it has 298 and is accepted, putting the limit at 298.
    const std::string longDir = "/" + std::string(291, 'q');  // 292 + "/MASTER" = 299
    const Case cases[] = {
        {"/quotes/MASTER", 1, "/quotes"},
        {"/quotes/master", 1, "/quotes"},
        {"/quotes/Master", 1, "/quotes"},
        {"MASTER", 1, ""},
        {"/MASTER", 1, "/"},
        {"/quotes/MASTER.DAT", 0, nullptr},
        {"/quotes/MASTER.BAK", 0, nullptr},
        {"ASTER", 0, nullptr},
        {"", 0, nullptr},
        {longDir + "/MASTER", 0, nullptr},
        {longDir.substr(1) + "/MASTER", 1, nullptr},  // 298 characters
    };
    for (const Case& c : cases) {
        CBars bars;
        // A refused path leaves both the path and the directory null.
        EXPECT_EQ(bars.SetMasterPath(c.path.c_str()), c.accepted) << c.path;
        if (c.accepted) {
            EXPECT_STREQ(bars.GetMasterPath(), c.path.c_str());
            if (c.directory != nullptr) {
                EXPECT_STREQ(bars.GetDirectory(), c.directory) << c.path;
            }
        } else {
            EXPECT_EQ(bars.GetMasterPath(), nullptr);
            EXPECT_EQ(bars.GetDirectory(), nullptr);
        }
    }
    CBars bars;
    EXPECT_EQ(bars.SetMasterPath(nullptr), 0);
}

class ReadMasterTest : public ::testing::Test {
protected:
    // Resets before each read so a test can reopen the file it just changed; ReadMaster returns 0
    // on success and 1 on failure.
    int Open(const std::string& name = "MASTER") {
        m_bars.Reset();
        m_bars.SetMasterPath(m_dir.File(name).c_str());
        return m_bars.ReadMaster();
    }
    void Write(const std::vector<MasterRecord>& entries) {
        WriteFileBytes(m_dir.File("MASTER"), EncodeMaster(entries));
    }
    TempDir m_dir;
    RecordingNotifier m_notifier;
    // Declared after m_notifier, so the notifier exists when m_bars takes its address.
    CBars m_bars{&m_notifier};
};

TEST_F(ReadMasterTest, ReadsSymbolsAndPaddedNames) {
    // The name reads back padded with spaces to 16 characters, while the symbol stops at its first
    // space, so BRK A gives BRK. Indexes outside 0 to count - 1 give null.
    Write({MakeMasterEntry(1, 28, 7, "INTL BUSINESS", "IBM"),
           MakeMasterEntry(2, 28, 7, "BERKSHIRE", "BRK A")});
    ASSERT_EQ(Open(), 0);
    EXPECT_EQ(m_bars.GetSymbolCount(), 2);
    EXPECT_STREQ(m_bars.GetSymbol(0), "IBM");
    EXPECT_STREQ(m_bars.GetName(0), "INTL BUSINESS   ");
    EXPECT_STREQ(m_bars.GetSymbol(1), "BRK");
    EXPECT_EQ(m_bars.GetSymbol(2), nullptr);
    EXPECT_EQ(m_bars.GetSymbol(-1), nullptr);
    EXPECT_TRUE(m_notifier.messages.empty());
}

TEST_F(ReadMasterTest, AByteOutsideTheSymbolRangeEndsTheSymbol) {
    MasterRecord entry = MakeMasterEntry(1, 28, 7, "NAME", "ABCDEF");
    // Replacing the fourth symbol byte cuts the symbol to its first three characters.
    entry.bytes[kSymbolOffset + 3] = 0xC4;
    Write({entry});
    ASSERT_EQ(Open(), 0);
    EXPECT_STREQ(m_bars.GetSymbol(0), "ABC");
}

TEST_F(ReadMasterTest, CountDifferentFromTheRecordsFails) {
    Write({MakeMasterEntry(1, 28, 7, "A", "A"), MakeMasterEntry(2, 28, 7, "B", "B"),
           MakeMasterEntry(3, 28, 7, "C", "C"), MakeMasterEntry(4, 28, 7, "D", "D")});
    // Header counts above and below the four records, zero and negative included, are all refused
    // with one error message and an empty table.
    for (int count : {3, 5, 0, -1, -32768}) {
        m_notifier.messages.clear();
        SetHeaderCount(m_dir.File("MASTER"), count);
        EXPECT_EQ(Open(), 1) << count;
        EXPECT_EQ(m_bars.GetSymbolCount(), 0);
        ASSERT_EQ(m_notifier.messages.size(), 1u);
        EXPECT_EQ(m_notifier.messages[0].text, "File read failed");
        EXPECT_EQ(m_notifier.messages[0].icon, MessageIcon::kError);
    }
}

TEST_F(ReadMasterTest, TrailingZeroRecordsArePaddingOthersAreEntries) {
    std::string bytes = EncodeMaster({MakeMasterEntry(1, 28, 7, "A", "A")});
    // Three all-zero records after the one counted entry are ignored as padding.
    WriteFileBytes(m_dir.File("MASTER"), bytes + std::string(3 * kMasterRecordSize, '\0'));
    ASSERT_EQ(Open(), 0);
    EXPECT_EQ(m_bars.GetSymbolCount(), 1);

    // Counted by the header, trailing zero records are entries: rows with neither symbol nor
    // name. Counting more records than there are still fails.
    for (int count : {2, 4}) {
        SetHeaderCount(m_dir.File("MASTER"), count);
        ASSERT_EQ(Open(), 0) << count;
        EXPECT_EQ(m_bars.GetSymbolCount(), count);
        EXPECT_STREQ(m_bars.GetSymbol(count - 1), "");
        EXPECT_STREQ(m_bars.GetName(count - 1), "");
    }
    // With five counted and four records the read fails, and the detail counts only the one real
    // entry, not the padding.
    SetHeaderCount(m_dir.File("MASTER"), 5);
    EXPECT_EQ(Open(), 1);
    EXPECT_EQ(m_notifier.messages.back().detail,
              m_dir.File("MASTER") +
                  " is not a quote directory's MASTER file (its header counts 5 entries, it "
                  "holds 1)");

    // A zero record followed by an entry is an entry: two records, but the header says 1.
    WriteFileBytes(
        m_dir.File("MASTER"),
        bytes + std::string(kMasterRecordSize, '\0') +
            EncodeMaster({MakeMasterEntry(2, 28, 7, "B", "B")}).substr(kMasterRecordSize));
    EXPECT_EQ(Open(), 1);
}

TEST_F(ReadMasterTest, MissingFileOrRefusedPathFailsWithoutMessage) {
    // No MASTER file exists here. Reading again, or reading with no path set, fails the same way
    // and reports nothing, unlike a malformed file.
    EXPECT_EQ(Open(), 1);
    EXPECT_EQ(m_bars.ReadMaster(), 1);
    CBars fresh(&m_notifier);
    EXPECT_EQ(fresh.ReadMaster(), 1);
    EXPECT_TRUE(m_notifier.messages.empty());
}

TEST_F(ReadMasterTest, EveryPrefixOfMasterFailsCleanly) {
    Write({MakeMasterEntry(1, 28, 7, "A", "A"), MakeMasterEntry(2, 28, 7, "B", "B")});
    const std::string full = ReadFileBytes(m_dir.File("MASTER"));
    // Every truncation, from empty up to one byte short, is refused and leaves the table empty.
    for (std::size_t size = 0; size < full.size(); ++size) {
        WriteFileBytes(m_dir.File("MASTER"), full.substr(0, size));
        EXPECT_EQ(Open(), 1) << size;
        EXPECT_EQ(m_bars.GetSymbolCount(), 0);
    }
}

TEST_F(ReadMasterTest, MoreThan255EntriesOpenWithTheFirst255) {
    std::vector<MasterRecord> entries;
    for (int i = 0; i < 300; ++i) {
        const std::string symbol = "S" + std::to_string(i);
        // Ids wrap at 256; only the first 255 of the 300 entries load, the last being S254.
        entries.push_back(MakeMasterEntry(i % 256, 28, 7, symbol, symbol));
    }
    Write(entries);
    ASSERT_EQ(Open(), 0);
    EXPECT_EQ(m_bars.GetSymbolCount(), 255);
    EXPECT_STREQ(m_bars.GetSymbol(254), "S254");
}

TEST_F(ReadMasterTest, EmptySymbolIsRepairedOnceWithTheName) {
    Write({MakeMasterEntry(1, 28, 7, "INTL BUSINESS", ""), MakeMasterEntry(2, 28, 7, "GE", "GE")});
    const std::string before = ReadFileBytes(m_dir.File("MASTER"));
    // The empty symbol field is filled with the name's first 16 bytes and read up to the first
    // space. The rest of the file is unchanged, and no backup file is left.
    ASSERT_EQ(Open(), 0);
    EXPECT_STREQ(m_bars.GetSymbol(0), "INTL");
    const std::string after = ReadFileBytes(m_dir.File("MASTER"));
    EXPECT_EQ(after.substr(MasterOffset(1, kSymbolOffset), 16), "INTL BUSINESS   ");
    EXPECT_EQ(after.substr(0, MasterOffset(1, kSymbolOffset)),
              before.substr(0, MasterOffset(1, kSymbolOffset)));
    EXPECT_EQ(after.substr(MasterOffset(1, kSymbolOffset + kSymbolSize)),
              before.substr(MasterOffset(1, kSymbolOffset + kSymbolSize)));
    EXPECT_NE(access(m_dir.File("MASTER.bak").c_str(), F_OK), 0);

    // The second read needs no repair and gives the same symbol.
    ASSERT_EQ(Open(), 0);
    EXPECT_STREQ(m_bars.GetSymbol(0), "INTL");
    EXPECT_EQ(ReadFileBytes(m_dir.File("MASTER")), after);
}

// A read-only directory (a CD-ROM, a network share, another user's folder) cannot take the
// repair: the file stays as it is, the table holds the repaired symbol, and the security loads
// by it. The next open tries again.
TEST_F(ReadMasterTest, ARepairThatCannotBeWrittenLeavesTheFileAndUsesTheTable) {
    QuoteDirectoryWriter writer;
    writer.AddSecurity(SimpleSecurity("", "INTL BUSINESS", 40));
    writer.Write(m_dir.path());
    const std::string before = ReadFileBytes(m_dir.File("MASTER"));
    // Files may not grow past 10 bytes while the directory is opened, root included (SIGXFSZ
    // ignored: the write fails instead of ending the process).
    rlimit limit;
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Keeps the current soft limit so it can be restored right after the read.
    const rlim_t unlimited = limit.rlim_cur;
    limit.rlim_cur = 10;
    const auto previous = ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // With file size capped, writing the repair fails, yet the read succeeds.
    const int opened = Open();
    limit.rlim_cur = unlimited;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, previous);
    ASSERT_EQ(opened, 0);
    EXPECT_STREQ(m_bars.GetSymbol(0), "INTL");
    EXPECT_EQ(m_bars.LoadCurrentSymbol(), 0);
    EXPECT_EQ(m_bars.Series().rowCount, 40);
    EXPECT_TRUE(m_notifier.messages.empty());
    EXPECT_EQ(ReadFileBytes(m_dir.File("MASTER")), before);

    // With the limit lifted, the next open writes the repair.
    ASSERT_EQ(Open(), 0);
    EXPECT_EQ(ReadFileBytes(m_dir.File("MASTER")).substr(MasterOffset(1, kSymbolOffset), 16),
              "INTL BUSINESS   ");
}

TEST_F(ReadMasterTest, AnInconsistentMasterIsNotRewritten) {
    // A header counting two entries over one record makes the read fail, and no repair is written.
    Write({MakeMasterEntry(1, 28, 7, "INTL BUSINESS", "")});
    SetHeaderCount(m_dir.File("MASTER"), 2);
    const std::string before = ReadFileBytes(m_dir.File("MASTER"));
    EXPECT_EQ(Open(), 1);
    EXPECT_EQ(ReadFileBytes(m_dir.File("MASTER")), before);
}

}  // namespace
