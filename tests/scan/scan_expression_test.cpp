// The scan language: what each text reads as (precedence, every function, the defaults), and the
// place and message of each kind of error.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "scan/scan_expression.h"
#include "studies/study_table.h"

namespace {

// A node written back fully parenthesized, with every parameter spelled out.
std::string Written(const ScanProgram& program, int index) {
    // Written rebuilds the text from the tree alone: each node's children are indices a and b into
    // program.nodes, so the output shows the grouping the parser chose rather than the spelling of
    // the input.
    const ScanNode& n = program.nodes[static_cast<std::size_t>(index)];
    // A recursive shorthand that captures the same program by reference, so every child is written
    // from the same node list.
    auto w = [&](int i) { return Written(program, i); };
    // Every binary operator gets its own parentheses, which lets a test see the grouping: "1 + 2 *
    // 3" comes back as "(1 + (2 * 3))".
    auto binary = [&](const char* op) { return "(" + w(n.a) + " " + op + " " + w(n.b) + ")"; };
    // Indexed by n.field, so the tests below pass only if this order matches the parser's field
    // numbers; for example, close must sit at index 5.
    static const char* const kFieldNames[] = {"date", "time",  "open",   "high",
                                              "low",  "close", "volume", "oi"};
    switch (n.op) {
        case ScanOp::kNumber: {
            // %g gives the short general form, so 2.5e6 is written "2.5e+06" and 1E+2 as "100"; 32
            // characters are enough for any %g output of a double.
            char text[32];
            std::snprintf(text, sizeof text, "%g", n.number);
            return text;
        }
        case ScanOp::kField:
            return kFieldNames[n.field];
        case ScanOp::kNegate:
            // Negation adds no parentheses of its own: "-close * 2" reads back as "(-close * 2)".
            // "- -3" comes back as plain "3", so that case never reaches this branch with a nested
            // negation.
            return "-" + w(n.a);
        case ScanOp::kAdd:
            return binary("+");
        case ScanOp::kSubtract:
            return binary("-");
        case ScanOp::kMultiply:
            return binary("*");
        case ScanOp::kDivide:
            return binary("/");
        case ScanOp::kLess:
            return binary("<");
        case ScanOp::kLessEqual:
            return binary("<=");
        case ScanOp::kGreater:
            return binary(">");
        case ScanOp::kGreaterEqual:
            return binary(">=");
        case ScanOp::kEqual:
            return binary("=");
        case ScanOp::kNotEqual:
            return binary("<>");
        case ScanOp::kAnd:
            return binary("and");
        case ScanOp::kOr:
            return binary("or");
        case ScanOp::kNot:
            // not brings no parentheses of its own; when the operand is a comparison, that
            // comparison supplies them, as in "not (close > 1)".
            return "not " + w(n.a);
        case ScanOp::kCross:
            // cross is written in call form, since the language has it as a two-argument function
            // and not as an infix operator.
            return "cross(" + w(n.a) + ", " + w(n.b) + ")";
        case ScanOp::kHighest:
            // The period is an integer, so std::to_string writes it without a decimal point.
            return "highest(" + w(n.a) + ", " + std::to_string(n.period) + ")";
        case ScanOp::kLowest:
            return "lowest(" + w(n.a) + ", " + std::to_string(n.period) + ")";
        case ScanOp::kRef:
            return "ref(" + w(n.a) + ", " + std::to_string(n.period) + ")";
        case ScanOp::kChange:
            return "change(" + w(n.a) + ", " + std::to_string(n.period) + ")";
        case ScanOp::kStudy:
            // StudyText gives the study and its parameters, e.g. "sma:50". " of " and the input
            // follow only when the node has an input series (a >= 0), so "sma(20)" reads "sma:20"
            // but "sma(high)" reads "sma:10 of high".
            return StudyText(n.study) + (n.a >= 0 ? " of " + w(n.a) : std::string());
        case ScanOp::kLine:
            return "[" + std::to_string(n.line) + "] " + w(n.a);
    }
    // Reached only by an op value outside the cases above; the "?" makes such a node stand out in
    // a failed comparison.
    return "?";
}

// Each test compares one string: the written tree on success, or "error <offset>: <message>". With
// condition true, the root must be true or false, so "sma(close, 50)" is refused.
std::string Read(const std::string& text, bool condition = false) {
    ScanProgram program;
    int root = -1;
    ScanError error;
    // Each call parses into a fresh program, so every expression's nodes are numbered from
    // scratch.
    if (!ParseScanExpression(text, condition, program, root, error)) {
        return "error " + std::to_string(error.position) + ": " + error.message;
    }
    return Written(program, root);
}

TEST(ScanExpression, ReadsWithThePrecedenceOfArithmeticThenComparisonThenLogic) {
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"1 + 2 * 3", "(1 + (2 * 3))"},
        {"(1 + 2) * 3", "((1 + 2) * 3)"},
        {"10 - 4 - 3", "((10 - 4) - 3)"},
        {"8 / 4 / 2", "((8 / 4) / 2)"},
        {"-close * 2", "(-close * 2)"},
        {"- -3", "3"},
        {"+5 - -.5", "(5 - -0.5)"},
        {"close > open + 1", "(close > (open + 1))"},
        {"close >= 1 and open <= 2 or high < 3", "(((close >= 1) and (open <= 2)) or (high < 3))"},
        {"close = 1 or open <> 2 and high != 3", "((close = 1) or ((open <> 2) and (high <> 3)))"},
        {"not close > 1 and not not low == 2", "(not (close > 1) and not not (low = 2))"},
        {"NOT (Close > 1 OR Volume < 2)", "not ((close > 1) or (volume < 2))"},
        {"oi / volume", "(oi / volume)"},
        {"volume > 2.5e6 - 1E+2 * 2e-1", "(volume > (2.5e+06 - (100 * 0.2)))"},
    };
    // Read is called without condition mode, so purely numeric texts such as "1 + 2 * 3" are
    // accepted too.
    for (const auto& c : cases) {
        EXPECT_EQ(Read(c.text), c.written) << c.text;
    }
}

// Missing parentheses, arguments or a series fall back to the study's defaults. A lone number is
// taken as the period and a lone field as the series: "sma(20)" gives sma:20, "sma(high)" gives
// sma:10 of high.
TEST(ScanExpression, ReadsEveryFunctionWithItsDefaults) {
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"sma(close, 50)", "[0] sma:50 of close"},
        {"sma(20)", "[0] sma:20"},
        {"sma(high)", "[0] sma:10 of high"},
        {"sma()", "[0] sma:10"},
        {"sma", "[0] sma:10"},
        {"ema(volume, 5)", "[0] ema:5 of volume"},
        {"ema", "[0] ema:20"},
        {"rsi(14)", "[0] rsi:14"},
        {"rsi()", "[0] rsi:14"},
        {"rsi(obv, 9)", "[0] rsi:9 of [0] obv"},
        {"atr(10)", "[0] atr:10"},
        {"atr", "[0] atr:14"},
        {"bb_upper(20, 2.5)", "[0] bbands:20,2.5"},
        {"bb_middle(10)", "[1] bbands:10,2"},
        {"bb_lower()", "[2] bbands:20,2"},
        {"macd()", "[0] macd:12,26,9"},
        {"macd_signal(5, 35, 5)", "[1] macd:5,35,5"},
        {"macd_hist(6)", "[2] macd:6,26,9"},
        {"stoch_k(5, 3, 3)", "[0] stoch:5,3,3"},
        {"stoch_d", "[1] stoch:14,3,3"},
        {"obv()", "[0] obv"},
        {"willr", "[0] willr:14"},
        {"cci(20)", "[0] cci:20"},
        {"plus_di", "[0] adx:14"},
        {"minus_di(7)", "[1] adx:7"},
        {"adx()", "[2] adx:14"},
        {"mfi(10)", "[0] mfi:10"},
        {"roc", "[0] roc:10"},
        {"roc(5)", "[0] roc:5"},
        {"roc(volume, 5)", "[0] roc:5 of volume"},
        {"ROC(Close)", "[0] roc:10 of close"},
        {"highest(high, 260)", "highest(high, 260)"},
        {"lowest(low, 1)", "lowest(low, 1)"},
        {"ref(close, 0)", "ref(close, 0)"},
        {"change(close, 5)", "change(close, 5)"},
        {"cross(close, sma(close, 50))", "cross(close, [0] sma:50 of close)"},
        {"sma(rsi(14) * 2, 3)", "[0] sma:3 of ([0] rsi:14 * 2)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read(c.text), c.written) << c.text;
    }
}

// Positions are zero-based offsets into the text. In "close > 1 2", the stray '2' sits at offset
// 10; an end-of-text error sits at the text's length, 7 for "close >".
TEST(ScanExpression, RefusesBadTextAtThePlaceOfTheError) {
    const struct {
        const char* text;
        bool condition;
        const char* expected;
    } cases[] = {
        {"", false, "error 0: unexpected end of the expression"},
        {"close >", false, "error 7: unexpected end of the expression"},
        {"close > 1 2", false, "error 10: unexpected '2'"},
        {"close $ 1", false, "error 6: unexpected character '$'"},
        {"close ! 1", false, "error 6: unexpected character '!'"},
        {"(close > 1", false, "error 10: expected ')' to close the '('"},
        {"(close 1)", false, "error 7: expected ')' or an operator"},
        {"sma(close 50)", false, "error 10: expected ',' or ')'"},
        {"sma(close, 50", false, "error 13: expected ')' to close sma's arguments"},
        {"closes > 1", false, "error 0: unknown name 'closes'"},
        {"close(1)", false, "error 5: 'close' is a field: it takes no arguments"},
        {"sma(close, 0)", false, "error 11: sma's period is a whole number from 2 to 1000"},
        {"sma(close, 2.5)", false, "error 11: sma's period is a whole number from 2 to 1000"},
        {"sma(close, open)", false, "error 11: sma's period is a whole number from 2 to 1000"},
        {"ema(close, 1, 2)", false, "error 3: ema takes at most two arguments: (x, n)"},
        {"rsi(1)", false, "error 4: rsi's period is a whole number from 2 to 1000"},
        {"bb_upper(20, 20)", false, "error 13: bb_upper's deviations are a number from 0.1 to 10"},
        {"macd(26, 12)", false, "error 0: macd's fast period must be below its slow period"},
        {"stoch_k(5, 0)", false, "error 11: stoch_k's slowing is a whole number from 1 to 1000"},
        {"obv(3)", false, "error 3: obv takes no arguments"},
        {"willr(1)", false, "error 6: willr's period is a whole number from 2 to 1000"},
        {"cci(14, 2)", false, "error 3: cci takes at most one argument"},
        {"adx(close)", false, "error 4: adx's period is a whole number from 2 to 1000"},
        {"plus_di(0)", false, "error 8: plus_di's period is a whole number from 2 to 1000"},
        {"mfi(1001)", false, "error 4: mfi's period is a whole number from 2 to 1000"},
        {"roc(close, 0)", false, "error 11: roc's period is a whole number from 1 to 1000"},
        {"roc(close, 1, 2)", false, "error 3: roc takes at most two arguments: (x, n)"},
        {"highest(high)", false, "error 7: highest takes two arguments: (x, n)"},
        {"ref(close, -1)", false,
         "error 11: ref's number of bars is a whole number from 0 to 65535"},
        {"change(close, 70000)", false,
         "error 14: change's period is a whole number from 1 to 65535"},
        {"cross(close > 1, open)", false, "error 6: expected a number here, not a condition"},
        {"close + (open > 1)", false, "error 8: expected a number here, not a condition"},
        {"close and open > 1", false,
         "error 0: expected a condition here (a comparison such as close > 10), not a number"},
        {"not close", false,
         "error 4: expected a condition here (a comparison such as close > 10), not a number"},
        {"1 < close < 2", false, "error 10: comparisons do not chain: join them with and"},
        {"close > and", false, "error 8: expected a number, a field or a function before 'and'"},
        {"sma(close, 50)", true,
         "error 0: a scan's condition must be true or false: compare the value, as in close > 10"},
        {"1e400 > close", false, "error 0: the number 1e400 is too large"},
        {"2e > close", false, "error 1: unexpected 'e'"},
    };
    // One list covers both modes; only the sma case turns condition mode on, to require a
    // true/false root.
    for (const auto& c : cases) {
        EXPECT_EQ(Read(c.text, c.condition), c.expected) << c.text;
    }
}

// The functions come from the table of studies: each line of each study is one, under its column's
// name, at the study's defaults; a row taking a series takes it first.
TEST(ScanExpression, EveryLineOfEveryStudyIsAFunction) {
    // Collects every column name, so the insert check fails if two studies, or two lines of one
    // study, expose the same function name.
    std::set<std::string> names;
    for (std::size_t kind = 0; kind < StudyRows().size(); ++kind) {
        const StudyRow& row = StudyRows()[kind];
        // The default study of each kind is what a call with empty parentheses must read as.
        const std::string text = StudyText(DefaultStudy(static_cast<StudyKind>(kind)));
        for (std::size_t line = 0; line < row.outputs.size(); ++line) {
            const std::string& name = row.outputs[line].column;
            SCOPED_TRACE(name);
            EXPECT_TRUE(names.insert(name).second);
            // The bracketed number is the output's index in row.outputs, so a study's second line
            // must read as "[1] ...".
            EXPECT_EQ(Read(name + "()"), "[" + std::to_string(line) + "] " + text);
            // Only rows that take a series accept a field as their first argument; for them "open"
            // must appear as " of open".
            if (row.takesSeries) {
                EXPECT_EQ(Read(name + "(open)"),
                          "[" + std::to_string(line) + "] " + text + " of open");
            }
        }
    }
}

TEST(ScanExpression, RefusesTextTooLongOrNestedTooDeeply) {
    // 1001 blanks exceed the 1000-character limit, and the error sits at offset 1000, the first
    // character past that limit.
    EXPECT_EQ(Read(std::string(1001, ' ')),
              "error 1000: the expression is longer than 1000 characters");
    // The 101st '(' (offset 100) passes the nesting limit. In the next check, 200 unary minuses
    // fail at the same offset, so negations count toward the same depth.
    const std::string deep = std::string(101, '(') + "1" + std::string(101, ')');
    EXPECT_EQ(Read(deep), "error 100: the expression is nested too deeply");
    EXPECT_EQ(Read(std::string(200, '-') + "1"), "error 100: the expression is nested too deeply");
    const std::string fine = std::string(100, '(') + "1" + std::string(100, ')');
    // Parentheses leave no node of their own, so 1 inside 100 pairs reads back as just "1".
    EXPECT_EQ(Read(fine), "1");
}

TEST(ScanExpression, TheErrorQuotesTheTextWithACaretUnderThePlace) {
    ScanProgram program;
    int root = -1;
    ScanError error;
    const std::string text = "close > sma(close 50)";
    // Condition mode is on, but the syntax error is what gets reported. The missing comma is at
    // offset 18, which DescribeScanError shows as column 19.
    ASSERT_FALSE(ParseScanExpression(text, true, program, root, error));
    EXPECT_EQ(DescribeScanError(text, error),
              "expected ',' or ')' at column 19\n"
              "  close > sma(close 50)\n"
              "                    ^");
    // The caret counts characters of UTF-8 text; a tab is shown as a blank.
    const std::string accented = "\"\xC3\xA9\"\t> 1";
    // The text starts with a quote, which is an unexpected character at offset 0 (column 1). The
    // two-byte UTF-8 character after it takes one column in the quoted text, and the tab is shown
    // as a blank.
    ASSERT_FALSE(ParseScanExpression(accented, true, program, root, error));
    EXPECT_EQ(DescribeScanError(accented, error),
              "unexpected character '\"' at column 1\n  \"\xC3\xA9\" > 1\n  ^");
}

// ParseScanQuery reads the condition and each "label = expression" column into one shared program,
// so equal sub-expressions across them resolve to the same node index.
TEST(ScanExpression, EqualSubExpressionsAreOneNodeAndAFailedReadLeavesTheProgramAlone) {
    ScanQuery query;
    std::string error;
    ASSERT_TRUE(ParseScanQuery("close > sma(close,50) and rsi(14) < 70",
                               {"avg = SMA(Close, 50)", " strength=rsi()", "b=bb_lower"}, query,
                               error))
        << error;
    const auto& nodes = query.program.nodes;
    const ScanNode& both = nodes[static_cast<std::size_t>(query.condition)];
    // both.a is "close > sma(close,50)", and its b is the sma node. It must be the very node that
    // "SMA(Close, 50)" in the avg column resolved to, which also shows names are read without
    // regard to case.
    EXPECT_EQ(query.columns[0].root, nodes[static_cast<std::size_t>(both.a)].b);
    // both.b is "rsi(14) < 70", and its a is the rsi node. rsi() in a column matches it because 14
    // is rsi's default period.
    EXPECT_EQ(query.columns[1].root, nodes[static_cast<std::size_t>(both.b)].a);
    // The blanks around the label are dropped: " strength=rsi()" gives label "strength" and text
    // "rsi()".
    EXPECT_EQ(query.columns[1].label, "strength");
    EXPECT_EQ(query.columns[1].text, "rsi()");
    // The node count is taken now, to show below that a failed parse into the same program adds
    // nothing.
    const std::size_t before = query.program.nodes.size();
    int root = -1;
    ScanError problem;
    // The trailing '+' fails at the end of the text, after sma(close, 20) and 1 were already read;
    // their new nodes must not remain in the program.
    EXPECT_FALSE(ParseScanExpression("sma(close, 20) > 1 +", false, query.program, root, problem));
    EXPECT_EQ(query.program.nodes.size(), before);
    // bb_lower's study is the one node its three lines share.
    ASSERT_TRUE(ParseScanExpression("bb_upper - bb_middle", false, query.program, root, problem));
    EXPECT_EQ(query.program.nodes.size(), before + 3);
}

TEST(ScanExpression, QueriesRefuseBadColumnsNamingThem) {
    const struct {
        const char* condition;
        std::vector<std::string> columns;
        const char* error;
    } cases[] = {
        {"close >",
         {},
         "bad condition: unexpected end of the expression at column 8\n"
         "  close >\n         ^"},
        {"close > 1", {"gain"}, "bad column \"gain\": write it as label = expression"},
        {"close > 1", {" = close"}, "bad column \" = close\": the label before '=' is empty"},
        {"close > 1",
         {"Close = open"},
         "bad column \"Close = open\": the label Close is taken (symbol, name, date, close and "
         "each column's label are)"},
        {"close > 1",
         {"g = change(close, 5)", "G = open"},
         "bad column \"G = open\": the label G is taken (symbol, name, date, close and each "
         "column's label are)"},
        {"close > 1",
         {"g = sma(close,"},
         "bad column g: unexpected end of the expression at column 12\n"
         "   sma(close,\n             ^"},
    };
    // A fresh query is used for each case, so a label taken in one case never clashes with another
    // case.
    for (const auto& c : cases) {
        ScanQuery query;
        std::string error;
        // Condition errors carry a caret. A column's errors name it by its label once the label is
        // read, and otherwise quote the whole column text. In "g = sma(close,", the caret counts
        // within " sma(close," after '=': its end at offset 11 is column 12.
        EXPECT_FALSE(ParseScanQuery(c.condition, c.columns, query, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
