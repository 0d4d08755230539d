/*
 * Unit tests for the symbol helpers: pattern matching over a symbol and a name, parsing and
 * writing watch-list text, a set that detects repeated symbols, and reading a security's last
 * quote values. Each LastValues case writes its own directory into a fresh TempDir with
 * QuoteDirectoryWriter and then reads it back by symbol.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "symbols/last_values.h"
#include "symbols/seen_symbols.h"
#include "symbols/symbol_pattern.h"
#include "symbols/watch_list_text.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

namespace {

struct FilterCase {
    const char* what;
    const char* pattern;  // Windows-1252
    const char* symbol;
    const char* name;
    bool kept;
};

TEST(SymbolPattern, KeepsRowsWhoseSymbolOrNameContainsThePattern) {
    // The cases cover containment in either field, '*' and '?' wildcards, backtracking and case
    // folding of Windows-1252 letters. A match must lie inside one field and never spans the
    // symbol and the name.
    const FilterCase cases[] = {
        {"empty pattern", "", "IBM", "INTL BUSINESS", true},
        {"stars only", "**", "IBM", "INTL BUSINESS", true},
        {"prefix of the symbol", "IB", "IBM", "INTL BUSINESS", true},
        {"inside the name", "BUSI", "IBM", "INTL BUSINESS", true},
        {"letter case ignored", "ibm", "IBM", "", true},
        {"letter case ignored in the name", "Business", "IBM", "INTL BUSINESS", true},
        {"contained nowhere", "XYZ", "IBM", "INTL BUSINESS", false},
        {"star spans characters", "I*S", "X", "INTL BUSINESS", true},
        {"star spans nothing", "IN*TL", "X", "INTL", true},
        {"question mark is one character", "I?M", "IBM", "", true},
        {"question mark needs a character", "IBM?", "IBM", "", false},
        {"question mark at the end of a longer text", "IB?", "IBMX", "", true},
        {"symbol and name are not one text", "IBM*INTL", "IBM", "INTL BUSINESS", false},
        {"backtracking after a false start", "a*b*c", "", "aXbYaZc", true},
        {"restart inside a repeat", "aab", "", "xaaab", true},
        {"star then a missing tail", "A*Z", "", "ABC", false},
        // Windows-1252 letters: É (0xC9) and é (0xE9), Š (0x8A) and š (0x9A), Ÿ (0x9F) and ÿ (0xFF)
        {"accented small matches capital", "caf\xE9", "", "CAF\xC9 DE PARIS", true},
        {"accented capital matches small", "CAF\xC9", "", "caf\xE9", true},
        {"caron letters fold",
         "\x9A"
         "koda",
         "",
         "\x8A"
         "KODA AUTO",
         true},
        {"y with diaeresis folds", "\xFF", "", "\x9F", true},
        {"accents are not dropped", "cafe", "", "CAF\xC9", false},
        {"the multiplication sign is no letter", "\xF7", "", "\xD7", false},
    };
    for (const FilterCase& c : cases) {
        // Each failing row is named by its `what` text, and the remaining rows still run.
        EXPECT_EQ(SymbolPattern::FromText(c.pattern).Matches(c.symbol, c.name), c.kept) << c.what;
    }
}

TEST(SymbolPattern, ACharacterTheCodePageLacksMatchesNothing) {
    // The pattern's second character is kNoMatch, so it keeps nothing, even though its first
    // character matches the 'A' of the symbol.
    const SymbolPattern pattern({'A', SymbolPattern::kNoMatch});
    EXPECT_FALSE(pattern.KeepsAll());
    EXPECT_FALSE(pattern.Matches("A", "ANYTHING"));
}

TEST(WatchListText, ReadsTextAndCsvFilesAsPeopleWriteThem) {
    // Repeats keep their first position, and a CSV row gives only its first column, with quotes
    // and doubled quotes undone.
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> symbols;
    } cases[] = {
        {"one a line", "IBM\nMSFT\n", {"IBM", "MSFT"}},
        {"no final line end", "IBM\nMSFT", {"IBM", "MSFT"}},
        {"CR LF and blank lines", "\r\nIBM\r\n\r\n  \r\nMSFT\r\n\r\n", {"IBM", "MSFT"}},
        {"blanks around", "  IBM \t\n", {"IBM"}},
        {"byte order mark", "\xEF\xBB\xBFIBM\n", {"IBM"}},
        {"CSV first column with heading",
         "Symbol,Name,Close\nIBM,Intl Business,12\nGC,Gold,3\n",
         {"IBM", "GC"}},
        {"quoted CSV column", "\"IBM\",\"Intl, Business\"\n\"A\"\"B\",x\n", {"IBM", "A\"B"}},
        {"semicolon CSV", "IBM;1\nGC;2\n", {"IBM", "GC"}},
        {"repeats kept once, first place", "B\nA\nB\n", {"B", "A"}},
        {"a heading only on the first line", "IBM\nSymbol\n", {"IBM", "Symbol"}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseWatchListText(c.text), c.symbols) << c.what;
    }
    // WatchListText writes one symbol per line, each line ending in a newline, and parsing that
    // text gives back the same list.
    const std::vector<std::string> symbols = {"GC", "IBM", "^DJI"};
    EXPECT_EQ(WatchListText(symbols), "GC\nIBM\n^DJI\n");
    EXPECT_EQ(ParseWatchListText(WatchListText(symbols)), symbols);
}

// Many symbols through a set that starts small, grows many times and must still tell each repeat
// (symbols that differ in their last character only, as vendors number them, and the empty one).
TEST(SeenSymbolsTest, TellsEveryRepeatAcrossGrowth) {
    std::vector<std::string> symbols;
    // 20000 symbols, S0 to S19999, plus the empty one make the set grow many times.
    for (int i = 0; i < 20000; ++i) {
        symbols.push_back("S" + std::to_string(i));
    }
    symbols.emplace_back();
    SeenSymbols seen;
    for (const std::string& symbol : symbols) {
        EXPECT_TRUE(seen.Insert(symbol)) << symbol;
    }
    const std::vector<std::string> copies = symbols;  // the same texts elsewhere in memory
    // Insert returns whether the symbol was new, so every repeat must give false.
    for (const std::string& symbol : copies) {
        EXPECT_FALSE(seen.Insert(symbol)) << symbol;
    }
    // S20000 was never added, so it is still new after all the repeats.
    EXPECT_TRUE(seen.Insert("S20000"));
}

class LastValuesTest : public ::testing::Test {
protected:
    void Write(QuoteDirectoryWriter& writer) { writer.Write(m_dir.path()); }
    TempDir m_dir;
};

TEST_F(LastValuesTest, ReadsTheLastTwoRecordsAndTheRecordCount) {
    QuoteDirectoryWriter writer;
    WrittenSecurity rising = SimpleSecurity("UP", "RISING", 1);
    // The last two closes, 12.5 and 10.0, give a change of (12.5 - 10) / 10 * 100 = 25 percent.
    rising.bars = BarsWithCloses({3.0f, 8.0f, 10.0f, 12.5f});
    writer.AddSecurity(rising);
    writer.AddSecurity(SimpleSecurity("ONE", "ONE RECORD", 1));
    WrittenSecurity fromZero = SimpleSecurity("ZERO", "FROM ZERO", 1);
    fromZero.bars = BarsWithCloses({0.0f, 5.0f});
    writer.AddSecurity(fromZero);
    writer.AddExtendedSecurity(SimpleSecurity("XM", "IN XMASTER", 7));
    writer.AddSecurity(IntradaySecurity(30));
    Write(writer);

    const LastValues up = ReadLastValues(m_dir.path(), "UP");
    ASSERT_TRUE(up.read) << up.problem;
    EXPECT_EQ(up.records, 4);
    EXPECT_EQ(IsoDate(up.date), "2001-01-05");
    EXPECT_EQ(up.seconds, -1);
    EXPECT_FLOAT_EQ(*up.close, 12.5f);
    EXPECT_FLOAT_EQ(*up.previousClose, 10.0f);
    EXPECT_DOUBLE_EQ(*up.ChangePercent(), 25.0);

    const LastValues one = ReadLastValues(m_dir.path(), "ONE");
    ASSERT_TRUE(one.read);
    EXPECT_EQ(one.records, 1);
    // A single record has no previous close, so no change can be computed.
    EXPECT_FALSE(one.previousClose.has_value());
    EXPECT_FALSE(one.ChangePercent().has_value());

    // The previous close is 0, so the percent change is left empty instead of dividing by zero.
    EXPECT_FALSE(ReadLastValues(m_dir.path(), "ZERO").ChangePercent().has_value());

    // XM is written only in XMASTER with its .MWD file, and it is still found by symbol.
    const LastValues extended = ReadLastValues(m_dir.path(), "XM");
    ASSERT_TRUE(extended.read) << extended.problem;
    EXPECT_EQ(extended.records, 7);
    EXPECT_FLOAT_EQ(*extended.close, 7.0f);

    const LastValues intraday = ReadLastValues(m_dir.path(), "FUT");
    ASSERT_TRUE(intraday.read) << intraday.problem;
    EXPECT_EQ(intraday.seconds, 11 * 3600 + 25 * 60);  // record 30: 09:00 + 29 * 5 minutes
}

TEST_F(LastValuesTest, AFileThatCannotBeReadGivesItsReason) {
    QuoteDirectoryWriter writer;
    writer.AddSecurity(SimpleSecurity("GONE", "NO DATA FILE", 3));
    writer.AddSecurity(SimpleSecurity("EMPTY", "HEADER ONLY", 0));
    Write(writer);
    // GONE was added first, so it is the entry whose data file is F1.DAT; after the removal,
    // MASTER still lists it.
    std::remove(m_dir.File("F1.DAT").c_str());

    const LastValues gone = ReadLastValues(m_dir.path(), "GONE");
    EXPECT_FALSE(gone.read);
    EXPECT_NE(gone.problem.find("F1.DAT"), std::string::npos) << gone.problem;
    EXPECT_NE(gone.problem.find("No such file"), std::string::npos) << gone.problem;

    const LastValues missing = ReadLastValues(m_dir.path(), "NOSUCH");
    EXPECT_FALSE(missing.read);
    // An unknown symbol gives read false, unlike a security that merely holds no quotes.
    EXPECT_NE(missing.problem.find("no security NOSUCH"), std::string::npos) << missing.problem;

    const LastValues empty = ReadLastValues(m_dir.path(), "EMPTY");
    // A header-only file counts as read: a problem text is set, while records and date are 0 and
    // there is no close.
    EXPECT_TRUE(empty.read);
    EXPECT_NE(empty.problem.find("holds no quotes"), std::string::npos) << empty.problem;
    EXPECT_EQ(empty.records, 0);
    EXPECT_EQ(empty.date, 0);
    EXPECT_FALSE(empty.close.has_value());
}

TEST_F(LastValuesTest, ValuesStayCurrentUntilTheirFileChanges) {
    QuoteDirectoryWriter writer;
    writer.AddSecurity(SimpleSecurity("A", "A", 5));
    Write(writer);
    const LastValues before = ReadLastValues(m_dir.path(), "A");
    EXPECT_TRUE(StillCurrent(before));

    QuoteDirectoryWriter longer;
    longer.AddSecurity(SimpleSecurity("A", "A", 9));
    // Rewriting A with nine bars changes its data file, so the earlier values stop being current
    // and a fresh read sees 9 records.
    Write(longer);
    EXPECT_FALSE(StillCurrent(before));
    EXPECT_EQ(ReadLastValues(m_dir.path(), "A").records, 9);
}

}  // namespace
