// The table of studies holds together: every row can be read and written at its defaults and at
// the ends of its ranges, and what the rest of the program takes from a row is there.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "studies/study_choice.h"
#include "studies/study_lines.h"
#include "studies/study_table.h"

namespace {

// StudyKind's names are the built-in rows, in order.
TEST(StudyTable, TheKindsNameTheBuiltInRows) {
    const struct {
        StudyKind kind;
        const char* keyword;
    } kinds[] = {
        {StudyKind::kSma, "sma"}, {StudyKind::kEma, "ema"},   {StudyKind::kBollinger, "bbands"},
        {StudyKind::kRsi, "rsi"}, {StudyKind::kMacd, "macd"}, {StudyKind::kStochastic, "stoch"},
        {StudyKind::kAtr, "atr"}, {StudyKind::kObv, "obv"},   {StudyKind::kWilliamsR, "willr"},
        {StudyKind::kCci, "cci"}, {StudyKind::kAdx, "adx"},   {StudyKind::kMfi, "mfi"},
        {StudyKind::kRoc, "roc"},
    };
    ASSERT_EQ(StudyRows().size(), std::size(kinds));
    ASSERT_EQ(kStudyKindCount, static_cast<int>(std::size(kinds)));
    for (const auto& kind : kinds) {
        EXPECT_EQ(StudyRowOf(kind.kind).keyword, kind.keyword);
        EXPECT_EQ(FindStudyKind(kind.keyword), kind.kind);
    }
    EXPECT_FALSE(IsStudyKind(static_cast<StudyKind>(kStudyKindCount)));
    EXPECT_FALSE(IsStudyKind(static_cast<StudyKind>(-1)));
    EXPECT_FALSE(FindStudyKind("plus_di").has_value());
}

// The lines the chart shows most are told apart by their colours at once: the SMA, Bollinger's
// middle band and the first lines of RSI, MACD, Stochastic, ATR and OBV each have their own; the
// lines over the price keep clear of the bars' green, the close ticks' cyan and the averages' red
// and blue, and a pane's lines differ from each other.
TEST(StudyTable, StudyLinesTakeDistinctDefaultColours) {
    const std::pair<StudyKind, std::size_t> lines[] = {
        {StudyKind::kSma, 0},  {StudyKind::kBollinger, 1},  {StudyKind::kRsi, 0},
        {StudyKind::kMacd, 0}, {StudyKind::kStochastic, 0}, {StudyKind::kAtr, 0},
        {StudyKind::kObv, 0}};
    std::set<int> colors;
    for (const auto& [kind, line] : lines)
        EXPECT_TRUE(colors.insert(StudyRowOf(kind).outputs[line].color).second)
            << StudyRowOf(kind).keyword;
    const std::set<int> priceElements = {2, 3, 4, 1};  // bars, close ticks, MA1, MA2
    for (const StudyRow& row : StudyRows()) {
        std::set<int> own;
        for (const StudyOutput& output : row.outputs) {
            if (row.placement.overPrice)
                EXPECT_FALSE(priceElements.contains(output.color)) << row.keyword;
            else
                EXPECT_TRUE(own.insert(output.color).second) << row.keyword << " " << output.column;
        }
    }
}

TEST(StudyTable, EveryRowIsWhole) {
    std::set<std::string> keywords;
    std::set<std::string> columns;
    const std::set<FieldRole> readable = {kHighField, kLowField, kCloseField, kVolumeField};
    for (const StudyRow& row : StudyRows()) {
        SCOPED_TRACE(row.keyword);
        EXPECT_TRUE(keywords.insert(row.keyword).second);
        EXPECT_FALSE(row.title.empty());
        EXPECT_FALSE(row.label.empty());
        EXPECT_TRUE(row.kernel && row.warmUp);
        ASSERT_FALSE(row.fields.empty());
        for (const FieldRole field : row.fields) {
            EXPECT_EQ(readable.count(field), 1u) << field;
        }
        EXPECT_LE(row.parameters.size(), static_cast<std::size_t>(kMaxStudyParameters));
        for (const StudyParameter& parameter : row.parameters) {
            EXPECT_FALSE(parameter.letter.empty() || parameter.label.empty() ||
                         parameter.name.empty());
            EXPECT_LE(parameter.lowest, parameter.defaultValue);
            EXPECT_LE(parameter.defaultValue, parameter.highest);
            EXPECT_TRUE(parameter.whole || !parameter.description.empty());
        }
        ASSERT_FALSE(row.outputs.empty());
        EXPECT_LE(row.outputs.size(), static_cast<std::size_t>(kMaxStudyLines));
        for (const StudyOutput& output : row.outputs) {
            EXPECT_TRUE(columns.insert(output.column).second) << output.column;
            EXPECT_FALSE(output.label.empty());
            EXPECT_TRUE(output.color >= 0 && output.color <= 7);
        }
        if (row.placement.fixedScale) {
            EXPECT_LT(row.placement.low, row.placement.high);
            for (const double level : row.placement.levels) {
                EXPECT_TRUE(level > row.placement.low && level < row.placement.high) << level;
            }
        }
        if (row.rule) {
            EXPECT_LT(row.rule->lower, static_cast<int>(row.parameters.size()));
            EXPECT_LT(row.rule->upper, static_cast<int>(row.parameters.size()));
            EXPECT_FALSE(row.rule->message.empty());
        }
        // A series stands in for the close: the study reads nothing else and has one period.
        if (row.takesSeries) {
            EXPECT_EQ(row.fields, std::vector<FieldRole>{kCloseField});
            EXPECT_EQ(row.parameters.size(), 1u);
        }
    }
}

// Every row written and read back at its defaults and at the ends of its ranges, each parameter
// on its own; one past either end is refused.
TEST(StudyTable, EveryRowReadsBackWhatItWrites) {
    for (std::size_t kind = 0; kind < StudyRows().size(); ++kind) {
        const StudyChoice defaults = DefaultStudy(static_cast<StudyKind>(kind));
        SCOPED_TRACE(StudyText(defaults));
        ASSERT_TRUE(StudyChoiceIsValid(defaults));
        StudyChoice read;
        std::string error;
        ASSERT_TRUE(ParseStudyText(StudyText(defaults), read, error)) << error;
        EXPECT_EQ(read, defaults);
        ASSERT_TRUE(ParseStudyText(StudyRows()[kind].keyword, read, error)) << error;
        EXPECT_EQ(read, defaults);
        EXPECT_EQ(StudyLineNames(defaults).size(), StudyRows()[kind].outputs.size());

        const std::vector<StudyParameter>& parameters = StudyRows()[kind].parameters;
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            for (const double end : {parameters[i].lowest, parameters[i].highest}) {
                StudyChoice edge = defaults;
                SetStudyParameter(edge, static_cast<int>(i), end);
                if (!StudyChoiceIsValid(edge)) {
                    continue;  // MACD's fast period at the slow one's default
                }
                ASSERT_TRUE(ParseStudyText(StudyText(edge), read, error)) << error;
                EXPECT_EQ(read, edge);
            }
            const double step = parameters[i].whole ? 1.0 : 0.01;
            for (const double beyond :
                 {parameters[i].lowest - step, parameters[i].highest + step}) {
                StudyChoice outside = defaults;
                SetStudyParameter(outside, static_cast<int>(i), beyond);
                EXPECT_FALSE(StudyChoiceIsValid(outside)) << beyond;
                if (beyond >= 0.0) {
                    EXPECT_FALSE(ParseStudyText(StudyText(outside), read, error)) << beyond;
                }
            }
        }
    }
}

}  // namespace
