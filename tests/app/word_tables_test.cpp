// The choices' word tables against the places that offer them: each menu offers exactly its
// table's rows, and the chart formats' words name the formats files are written in.

#include <gtest/gtest.h>

#include <QString>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "chart/chart_looks.h"
#include "export/chart_export.h"
#include "quotes/ascii_case.h"
#include "quotes/period_bars.h"
#include "res/command_table.h"

namespace {

template <typename Value>
std::vector<int> ValuesOf(std::span<const ChoiceWords<Value>> rows) {
    std::vector<int> values;
    for (const auto& row : rows) {
        values.push_back(static_cast<int>(row.value));
    }
    return values;
}

std::vector<int> CommandValues(CommandGroup group) {
    std::vector<int> values;
    for (const CommandInfo* command : CommandsOf(group)) {
        values.push_back(command->value);
    }
    return values;
}

// A row without its command would be on the command line and not in the menu, a command without
// its row a menu item without words.
TEST(WordTablesTest, EachMenuOffersItsTablesRowsInOrder) {
    EXPECT_EQ(CommandValues(CommandGroup::kPeriod), ValuesOf(PeriodWords()));
    EXPECT_EQ(CommandValues(CommandGroup::kStyle), ValuesOf(StyleWords()));
    EXPECT_EQ(CommandValues(CommandGroup::kScale), ValuesOf(ScaleWords()));
    for (CommandGroup group : {CommandGroup::kPeriod, CommandGroup::kStyle, CommandGroup::kScale}) {
        for (const CommandInfo* command : CommandsOf(group)) {
            // Only the shortcut: the words are the table's.
            EXPECT_TRUE(*command->menuText == '\0' || *command->menuText == '\t')
                << command->menuText;
        }
    }
}

template <typename Row>
void ExpectDistinctWords(std::span<const Row> rows, const char* table) {
    std::set<std::string> words;
    for (const Row& row : rows) {
        EXPECT_TRUE(words.insert(AsciiLowered(row.word)).second) << table << ": " << row.word;
    }
}

TEST(WordTablesTest, NoTwoRowsShareAWordAndUnknownNumbersGiveTheDefault) {
    ExpectDistinctWords(StyleWords(), "styles");
    ExpectDistinctWords(ScaleWords(), "scales");
    ExpectDistinctWords(ChartFormatTable(), "formats");
    EXPECT_EQ(StyleWords().size(), static_cast<std::size_t>(kLastStyle) + 1);
    EXPECT_EQ(StyleFromNumber(static_cast<int>(ChartStyle::kLine)), ChartStyle::kLine);
    EXPECT_EQ(StyleFromNumber(-1), StyleWords().front().value);
    EXPECT_EQ(StyleFromNumber(6), ChartStyle::kHighLowClose);
    EXPECT_EQ(ScaleFromNumber(2), PriceScale::kPercent);
    EXPECT_EQ(ScaleFromNumber(3), PriceScale::kLinear);
}

TEST(WordTablesTest, ChartFormatsAreNamedByTheirWordsAndFileNames) {
    const struct {
        const char* name;  // a --format word, and a file name with it as its extension
        std::optional<ChartFormat> format;
    } cases[] = {
        {"png", ChartFormat::kPng},  {"PDF", ChartFormat::kPdf},   {"svg", ChartFormat::kSvg},
        {"jpg", ChartFormat::kJpeg}, {"JPEG", ChartFormat::kJpeg}, {"bmp", ChartFormat::kBmp},
        {"gif", std::nullopt},       {"", std::nullopt},           {"jp", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChartFormatNamed(QString::fromLatin1(c.name)), c.format) << c.name;
        EXPECT_EQ(ChartFormatOfPath(QStringLiteral("/tmp/chart.") + QLatin1String(c.name)),
                  c.format)
            << c.name;
    }
    EXPECT_EQ(ChartFormatOfPath(QStringLiteral("/tmp/.png")), std::nullopt);
    for (const ChartFormatWords& row : ChartFormatTable()) {
        EXPECT_EQ(ChartFormatExtension(row.value), QLatin1String(row.word));
    }
    EXPECT_EQ(ChartFormatExtensions(), ".png, .pdf, .svg, .jpg, .jpeg or .bmp");
    EXPECT_EQ(ChartFormatExtensions(true), ".png, .pdf, .svg, .jpg (.jpeg) or .bmp");
}

}  // namespace
