/*
 * Tests the search for a security by symbol or name through a MASTER table and the subdirectory
 * tree it lists. Each test builds a directory with QuoteDirectoryWriter, sometimes patches bytes
 * of MASTER with SetBytes or writes raw records with EncodeMaster, then calls FindMasterRecord,
 * usually through Find, or FindSecurity. The checks cover matching that ignores letter case, which
 * entry wins when several match, the search order across levels and XMASTER files, and the
 * directory string returned. They also cover how malformed, looping or too-deep trees are passed
 * over.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <tuple>

#include "quotes/master_lookup.h"
#include "quotes/mbf.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

namespace {

// What one lookup yields; fileNumber is 0 for every status but kQuoteOk, so failed lookups compare
// equal on it.
struct Found {
    QuoteStatus status;
    int fileNumber;
    std::string directory;
};

// Wraps FindMasterRecord so each check is one expression; the record's file number is read only on
// kQuoteOk.
Found Find(const std::string& directory, const std::string& key) {
    MasterRecord record;
    std::string found;
    const QuoteStatus status = FindMasterRecord(directory, key, record, found);
    return {status, status == kQuoteOk ? record.FileNumber() : 0, found};
}

TEST(MasterLookupTest, MatchesSymbolOrNameIgnoringCase) {
    TempDir dir;
    QuoteDirectoryWriter writer;
    writer.AddSecurity(SimpleSecurity("IBM", "INTL BUSINESS", 3));
    writer.AddSecurity(SimpleSecurity("BRK A", "BERKSHIRE", 3));
    // An entry with an empty symbol whose name equals the first symbol; "ibm" below still gives
    // file 1, so the earliest matching entry wins.
    writer.AddSecurity(SimpleSecurity("", "ibm", 3));
    writer.Write(dir.path());

    EXPECT_EQ(Find(dir.path(), "ibm").fileNumber, 1);
    EXPECT_EQ(Find(dir.path(), "intl business").fileNumber, 1);
    EXPECT_EQ(Find(dir.path(), "BRK").fileNumber, 2);    // symbol up to its first blank
    EXPECT_EQ(Find(dir.path(), "brk a").fileNumber, 2);  // a key with a blank reaches further
    EXPECT_EQ(Find(dir.path(), "BERKSHIRE").fileNumber, 2);
    // Names match whole: "INTL" is only the first word of "INTL BUSINESS", so nothing matches.
    EXPECT_EQ(Find(dir.path(), "INTL").status, kQuoteFileNotFound);
    // The returned directory ends in exactly one slash whether or not the caller's path already
    // had one.
    EXPECT_EQ(Find(dir.path() + "/", "IBM").directory, dir.path() + "/");
    EXPECT_EQ(Find(dir.path(), "IBM").directory, dir.path() + "/");
}

// Every row of the table can be loaded by the symbol the table shows for it.
TEST(MasterLookupTest, FindsEachEntryByTheSymbolTheTableShows) {
    TempDir dir;
    QuoteDirectoryWriter writer;
    writer.AddSecurity(SimpleSecurity("AB", "CUT SYMBOL", 3));
    writer.AddSecurity(SimpleSecurity("", "NOT REPAIRED", 3));
    writer.AddSubdirectory("GOLD").AddSecurity(SimpleSecurity("XAU", "GOLD SPOT", 3));
    writer.Write(dir.path());
    // "AB\xC4C": the table's symbol ends at 0xC4.
    SetBytes(dir.File("MASTER"), MasterOffset(1, kSymbolOffset + 2),
             "\xc4"
             "C");
    // The subdirectory's name padded with NUL bytes instead of blanks.
    SetBytes(dir.File("MASTER"), MasterOffset(3, kNameOffset + 4), std::string(4, '\0'));

    // Because the symbol stops at the 0xC4 byte, the key needs none of the bytes after it.
    EXPECT_EQ(Find(dir.path(), "AB").fileNumber, 1);
    EXPECT_EQ(Find(dir.path(), "NOT").fileNumber, 2);  // the symbol the repair would give
    // NUL padding ends the name as blanks would, so the subdirectory still resolves to GOLD.
    EXPECT_EQ(Find(dir.path(), "XAU").directory, dir.path() + "/GOLD/");

    // A NUL inside the name is no directory name.
    SetBytes(dir.File("MASTER"), MasterOffset(3, kNameOffset), std::string("GO\0LD", 5));
    // With that entry rejected the search never reaches GOLD's MASTER, so XAU is not found.
    EXPECT_EQ(Find(dir.path(), "XAU").status, kQuoteFileNotFound);
}

// A level's XMASTER is searched after its MASTER entries and before its subdirectories; a
// subdirectory's XMASTER counts too. FindMasterRecord keeps to MASTER files.
TEST(MasterLookupTest, FindSecuritySearchesEachLevelsXmaster) {
    TempDir dir;
    QuoteDirectoryWriter top;
    QuoteDirectoryWriter& sub = top.AddSubdirectory("SUB", "DEEPX");
    top.AddSecurity(SimpleSecurity("DUP", "IN MASTER", 2));
    top.AddExtendedSecurity(SimpleSecurity("DUP", "IN XMASTER", 2));
    top.AddExtendedSecurity(SimpleSecurity("ONLYX", "only in xmaster", 2));
    sub.AddExtendedSecurity(SimpleSecurity("DEEPX", "DEEP IN XMASTER", 2));
    sub.AddSecurity(SimpleSecurity("ONLYX", "SHADOWED", 2));
    top.Write(dir.path());

    // Reports which table matched: for an XMASTER hit the file number comes from the xmaster part,
    // otherwise from the MASTER record.
    auto find = [&dir](const std::string& key) {
        SecurityLocation found;
        const QuoteStatus status = FindSecurity(dir.path(), key, found);
        return std::make_tuple(
            status, found.extended,
            found.extended ? found.xmaster.fileNumber : found.master.FileNumber(), found.directory);
    };
    // DUP is in both top-level tables; MASTER is searched first, so the non-extended file 1 wins.
    EXPECT_EQ(find("DUP"), std::make_tuple(kQuoteOk, false, 1, dir.path() + "/"));
    // ONLYX is also in SUB's MASTER, but the top XMASTER comes before any subdirectory; it is the
    // second extended entry there, numbered 257 after DUP's 256.
    EXPECT_EQ(find("onlyx"), std::make_tuple(kQuoteOk, true, 257, dir.path() + "/"));
    // XMASTER names match ignoring case too: the key is upper case, the stored name lower case.
    EXPECT_EQ(find("ONLY IN XMASTER"), std::make_tuple(kQuoteOk, true, 257, dir.path() + "/"));
    // SUB's XMASTER is searched as well, and its first extended entry is again numbered 256.
    EXPECT_EQ(find("DEEPX"), std::make_tuple(kQuoteOk, true, 256, dir.path() + "/SUB/"));
    EXPECT_EQ(std::get<0>(find("NONE")), kQuoteFileNotFound);
    // Keeping to MASTER files, the only ONLYX left is the shadowed one in SUB's MASTER.
    EXPECT_EQ(Find(dir.path(), "ONLYX").directory, dir.path() + "/SUB/");
}

// FirstDate and LastDate return plain IEEE floats that compare exactly with the first and last
// dates the writer stored for 40 bars.
TEST(MasterLookupTest, ReturnsTheDatesAsIeeeSingles) {
    TempDir dir;
    QuoteDirectoryWriter writer;
    writer.AddSecurity(SimpleSecurity("IBM", "INTL BUSINESS", 40));
    writer.Write(dir.path());
    MasterRecord record;
    std::string found;
    ASSERT_EQ(FindMasterRecord(dir.path(), "IBM", record, found), kQuoteOk);
    EXPECT_EQ(record.FirstDate(), 1010102.0f);
    EXPECT_EQ(record.LastDate(), 1010210.0f);
}

TEST(MasterLookupTest, SearchesEachLevelBeforeItsSubdirectoriesInListedOrder) {
    TempDir dir;
    QuoteDirectoryWriter top;
    QuoteDirectoryWriter& first = top.AddSubdirectory("FIRST");
    top.AddSecurity(SimpleSecurity("TOP", "TOP LEVEL", 2));
    QuoteDirectoryWriter& second = top.AddSubdirectory("SECOND");
    first.AddSecurity(SimpleSecurity("AAA", "IN FIRST", 2));
    first.AddSubdirectory("DEEP").AddSecurity(SimpleSecurity("DUP", "DEEP IN FIRST", 2));
    second.AddSecurity(SimpleSecurity("DUP", "IN SECOND", 2));
    second.AddSecurity(SimpleSecurity("ONLY2", "ONLY IN SECOND", 2));
    top.Write(dir.path());

    EXPECT_EQ(Find(dir.path(), "TOP").directory, dir.path() + "/");
    EXPECT_EQ(Find(dir.path(), "AAA").directory, dir.path() + "/FIRST/");
    // The first subdirectory is searched completely, its own subdirectories included, first.
    EXPECT_EQ(Find(dir.path(), "DUP").directory, dir.path() + "/FIRST/DEEP/");
    EXPECT_EQ(Find(dir.path(), "ONLY2").directory, dir.path() + "/SECOND/");
    // File numbers count within each MASTER: ONLY2 is the second entry of SECOND's table.
    EXPECT_EQ(Find(dir.path(), "ONLY2").fileNumber, 2);
    // Subdirectory entries themselves are never matched.
    EXPECT_EQ(Find(dir.path(), "FIRST").status, kQuoteFileNotFound);
}

// After the renames, MASTER, SUB and SUB's MASTER differ in letter case from the written names;
// the lookup still finds all three and returns the directory as spelled on disk.
TEST(MasterLookupTest, FindsFilesWhateverTheirLetterCase) {
    TempDir dir;
    QuoteDirectoryWriter top;
    top.AddSubdirectory("SUB").AddSecurity(SimpleSecurity("XAU", "GOLD", 2));
    top.Write(dir.path());
    ASSERT_EQ(::rename(dir.File("MASTER").c_str(), dir.File("master").c_str()), 0);
    ASSERT_EQ(::rename(dir.File("SUB").c_str(), dir.File("sub").c_str()), 0);
    ASSERT_EQ(::rename(dir.File("sub/MASTER").c_str(), dir.File("sub/Master").c_str()), 0);
    EXPECT_EQ(Find(dir.path(), "XAU").directory, dir.path() + "/sub/");
}

// Neither an absent MASTER nor one of twenty zero bytes yields a table, and both report
// kQuoteFileNotFound rather than another error.
TEST(MasterLookupTest, MissingOrHeaderlessTopLevelIsNotFound) {
    TempDir dir;
    EXPECT_EQ(Find(dir.path(), "IBM").status, kQuoteFileNotFound);
    WriteFileBytes(dir.File("MASTER"), std::string(20, '\0'));
    EXPECT_EQ(Find(dir.path(), "IBM").status, kQuoteFileNotFound);
}

TEST(MasterLookupTest, AShortScanMakesTheLevelEmptySubdirectoriesIncluded) {
    TempDir dir;
    QuoteDirectoryWriter top;
    top.AddSubdirectory("SUB").AddSecurity(SimpleSecurity("XAU", "GOLD", 2));
    top.AddSecurity(SimpleSecurity("IBM", "INTL", 2));
    top.Write(dir.path());
    SetHeaderCount(dir.File("MASTER"), 3);  // one entry more than the file holds
    // The header promises three records but only SUB and IBM are present; IBM, read before the
    // shortfall, still matches, but SUB is not descended into, so XAU is lost.
    EXPECT_EQ(Find(dir.path(), "IBM").status, kQuoteOk);
    EXPECT_EQ(Find(dir.path(), "XAU").status, kQuoteFileNotFound);
}

// Hostile trees: each bad subdirectory entry is skipped like an unreadable level, and the
// security listed after it is still found.
TEST(MasterLookupTest, HostileSubdirectoryEntriesAreSkipped) {
    TempDir dir;
    ::mkdir(dir.File("LOOP").c_str(), 0755);
    std::vector<MasterRecord> top = {
        MakeSubdirectoryEntry("."),     MakeSubdirectoryEntry(".."),
        MakeSubdirectoryEntry("../.."), MakeSubdirectoryEntry("a\\b"),
        MakeSubdirectoryEntry("LOOP"),  MakeSubdirectoryEntry("GONE"),
        MakeSubdirectoryEntry("GOOD"),
    };
    // The top MASTER lists only subdirectories, six bad ones before GOOD: dot names, a backslash,
    // a loop and a directory that does not exist.
    WriteFileBytes(dir.File("MASTER"), EncodeMaster(top));
    // LOOP's MASTER leads back to its parent and to itself.
    WriteFileBytes(dir.File("LOOP/MASTER"),
                   EncodeMaster({MakeSubdirectoryEntry(".."), MakeSubdirectoryEntry("LOOP")}));
    ::symlink("..", dir.File("LOOP/LOOP").c_str());
    QuoteDirectoryWriter good;
    good.AddSecurity(SimpleSecurity("XAU", "GOLD", 2));
    ::mkdir(dir.File("GOOD").c_str(), 0755);
    good.Write(dir.File("GOOD"));

    // XAU is found only if every entry before GOOD is skipped without ending the search.
    const Found found = Find(dir.path(), "XAU");
    EXPECT_EQ(found.status, kQuoteOk);
    EXPECT_EQ(found.directory, dir.path() + "/GOOD/");
    // A miss must still finish, although LOOP leads back to its parent both by ".." and through
    // its symlink.
    EXPECT_EQ(Find(dir.path(), "NOTHERE").status, kQuoteFileNotFound);
}

TEST(MasterLookupTest, DeepChainsStopAtTheDepthLimit) {
    TempDir dir;
    std::string path = dir.path();
    // Forty nested MASTER files each list one subdirectory D, so the security sits forty levels
    // below the top.
    for (int level = 0; level < 40; ++level) {
        WriteFileBytes(path + "/MASTER", EncodeMaster({MakeSubdirectoryEntry("D")}));
        path += "/D";
        ::mkdir(path.c_str(), 0755);
    }
    QuoteDirectoryWriter bottom;
    bottom.AddSecurity(SimpleSecurity("DEEP", "DEEP", 2));
    bottom.Write(path);
    // Forty levels are beyond the limit, so the walk stops before the bottom.
    EXPECT_EQ(Find(dir.path(), "DEEP").status, kQuoteFileNotFound);

    // Thirty levels from a starting point ten levels down are within the limit.
    EXPECT_EQ(Find(dir.path() + "/D/D/D/D/D/D/D/D/D/D", "DEEP").directory, path + "/");
}

TEST(MasterLookupTest, NamesAndSymbolsAreComparedAsCText) {
    MasterRecord record = MakeMasterEntry(1, 28, 7, "BITCOIN 2018", "BTC");
    // Padded with NUL then blanks, as some tools write them.
    record.bytes[kSymbolOffset + 3] = '\0';
    record.bytes[kNameOffset + 7] = '\0';
    // The symbol field stops at its NUL, so the blanks after it are not part of the symbol.
    EXPECT_EQ(EntrySymbolForKey(record, BlanksIn("BTC")), "BTC");
    EXPECT_EQ(EntryName(record), "BITCOIN");
    TempDir dir;
    WriteFileBytes(dir.File("MASTER"), EncodeMaster({record}));
    EXPECT_EQ(Find(dir.path(), "bitcoin").status, kQuoteOk);
    EXPECT_EQ(Find(dir.path(), "btc").status, kQuoteOk);
    // Names still compare whole: a key one letter short of the NUL-ended name does not match.
    EXPECT_EQ(Find(dir.path(), "bitcoi").status, kQuoteFileNotFound);
}

}  // namespace
