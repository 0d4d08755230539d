#include "quotes/word_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "quotes/ascii_case.h"
#include "quotes/period_bars.h"

namespace {

TEST(WordTableTest, WordsAreJoinedAsASentenceListsThem) {
    const struct {
        std::vector<std::string> words;
        const char* last;
        const char* joined;
    } cases[] = {
        {{}, " or ", ""},
        {{"png"}, " or ", "png"},
        {{"linear", "log"}, " or ", "linear or log"},
        {{"linear", "log", "percent"}, " or ", "linear, log or percent"},
        {{"sma", "ema", "rsi"}, " and ", "sma, ema and rsi"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JoinWords(c.words, c.last), c.joined);
    }
}

// The periods' table, as every table is read: by word in any case, by value, listed with the
// usage text's notes.
TEST(WordTableTest, ATableIsReadByWordInAnyCaseAndByValue) {
    const std::span<const ChoiceWords<BarPeriod>> periods = PeriodWords();
    ASSERT_NE(FindWord(periods, "WEEKLY"), nullptr);
    EXPECT_EQ(FindWord(periods, "WEEKLY")->value, BarPeriod::kWeekly);
    EXPECT_EQ(FindWord(periods, "week"), nullptr);
    EXPECT_EQ(FindWord(periods, ""), nullptr);
    ASSERT_NE(FindValue(periods, BarPeriod::kMinutes15), nullptr);
    EXPECT_STREQ(FindValue(periods, BarPeriod::kMinutes15)->word, "15min");
    EXPECT_EQ(FindValue(periods, static_cast<BarPeriod>(99)), nullptr);
    EXPECT_EQ(WordsOf(periods.first(3)), "stored, daily or weekly");
    EXPECT_EQ(UsageWordsOf(periods.first(2)),
              "stored (the records as the file holds them, the default) or daily");
    EXPECT_EQ(WordsOf(periods.first(2), &ChoiceWords<BarPeriod>::title, " and "),
              "As stored and Daily");
}

// Every period has one row, its value's; no two rows share a word in any letter case, and the
// first row is the default.
TEST(WordTableTest, EveryPeriodHasOneRowOfItsOwnWords) {
    const std::span<const ChoiceWords<BarPeriod>> periods = PeriodWords();
    ASSERT_EQ(periods.size(), static_cast<std::size_t>(kLastPeriod) + 1);
    std::set<std::string> words;
    for (std::size_t i = 0; i < periods.size(); ++i) {
        EXPECT_EQ(periods[i].value, static_cast<BarPeriod>(i));
        EXPECT_TRUE(words.insert(AsciiLowered(periods[i].word)).second) << periods[i].word;
        EXPECT_NE(*periods[i].menuText, '\0');
    }
    EXPECT_EQ(periods.front().value, BarPeriod::kAsStored);
}

}  // namespace
