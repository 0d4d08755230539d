// Formulas: their text, their folder, and their lines computed as rows of the table of studies,
// against the built-in studies they restate and against values worked out here.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "scan/formula_folder.h"
#include "scan/formula_study.h"
#include "scan/scan_evaluator.h"
#include "scan/scan_expression.h"
#include "studies/study_lines.h"
#include "tests/support/temp_dir.h"

namespace {

// All eight fields are present, so no study or scan below loses a field.
constexpr FieldPresence kAllFields{true, true, true, true, true, true, true, true};

// Parses the text and fails the test with the described error if the text does not parse. The
// result is shared so that it can be handed to InstallFormulas.
std::shared_ptr<const FormulaDefinition> Parsed(const std::string& name, const std::string& text) {
    auto formula = std::make_shared<FormulaDefinition>();
    FormulaTextError error;
    EXPECT_TRUE(ParseFormulaText(name, text, *formula, error)) << DescribeFormulaTextError(error);
    return formula;
}

// A wandering series: highs and lows around the close, no flat stretch.
std::vector<PriceBar> Wandering(int count) {
    // Each high is at least 1 above its close and each low at least 1 below it. highest(high, n) -
    // lowest(low, n) therefore never reaches zero, and the stochastic formulas never divide by it.
    // For bar 1: 7919 % 23 = 7, so close = 50 + 3.5 + 0.25 = 53.75, high = 55.25 and low = 52.5.
    std::vector<PriceBar> bars;
    for (int i = 0; i < count; ++i) {
        PriceBar bar{};
        bar.date = static_cast<DayNumber>(1000 + i);
        bar.close =
            50.0f + static_cast<float>((i * 7919) % 23) * 0.5f + static_cast<float>(i % 40) * 0.25f;
        bar.open = bar.close - 0.25f;
        bar.high = bar.close + 1.0f + static_cast<float>(i % 3) * 0.5f;
        bar.low = bar.close - 1.0f - static_cast<float>(i % 5) * 0.25f;
        bar.volume = 1000.0f + static_cast<float>(i);
        bars.push_back(bar);
    }
    return bars;
}

// Parses a study text, either a built-in such as "bbands:20,2" or an installed formula's name with
// its arguments after ':', and computes every line of that study over the bars.
std::vector<StudyLine> Lines(const std::string& studyText, const std::vector<PriceBar>& bars) {
    StudyChoice study;
    std::string error;
    EXPECT_TRUE(ParseStudyText(studyText, study, error)) << error;
    return ComputeStudy(study, bars, kAllFields);
}

void ExpectSameLine(const StudyLine& formula, const StudyLine& builtIn, const std::string& what) {
    ASSERT_EQ(formula.values.size(), builtIn.values.size()) << what;
    // firstValue must match as well, so a formula's warm-up must end on the same bar as the
    // built-in's.
    EXPECT_EQ(formula.firstValue, builtIn.firstValue) << what;
    for (std::size_t i = 0; i < formula.values.size(); ++i) {
        const double a = formula.values[i];
        const double b = builtIn.values[i];
        if (std::isnan(a) || std::isnan(b)) {
            EXPECT_EQ(std::isnan(a), std::isnan(b)) << what << " bar " << i;
        } else {
            // The tolerance is relative but never less than 1e-9. For b = 50 it is 5e-8; for b =
            // 0.2 it stays 1e-9.
            EXPECT_NEAR(a, b, 1e-9 * std::max(1.0, std::fabs(b))) << what << " bar " << i;
        }
    }
}

}  // namespace

TEST(FormulaText, ReadsTheFormatWithItsOptions) {
    // The text mixes a CRLF comment line, a blank line, the keyword PANE in upper case, and both
    // "colour" and "COLOR" with mixed-case values. The parser must accept each of these.
    const auto formula = Parsed("stoch_like",
                                "# Stochastic %K and a signal, written as a formula\r\n"
                                "param n = 14\n"
                                "\n"
                                "PANE levels 20 80 scale 0 100\n"
                                "line k = 100 * (close - lowest(low, n)) / (highest(high, n) - "
                                "lowest(low, n))\n"
                                "line d = sma(k, 3) colour=red\n"
                                "line h = k - d histogram COLOR=Blue\n");
    ASSERT_EQ(formula->parameters.size(), 1u);
    EXPECT_EQ(formula->parameters[0].name, "n");
    EXPECT_EQ(formula->parameters[0].defaultValue, 14);
    EXPECT_FALSE(formula->placement.overPrice);
    EXPECT_EQ(formula->placement.levels, (std::vector<double>{20, 80}));
    // "scale 0 100" sets fixedScale along with the high of 100.
    EXPECT_TRUE(formula->placement.fixedScale);
    EXPECT_EQ(formula->placement.high, 100);
    ASSERT_EQ(formula->lines.size(), 3u);
    EXPECT_EQ(formula->lines[1].expression, "sma(k, 3)");
    // Colours are numbered from 0 in the order the colour error below lists them: black 0, blue 1,
    // green 2, cyan 3, red 4. So "red" is 4 and "Blue" is 1.
    EXPECT_EQ(formula->lines[1].color, 4);
    EXPECT_TRUE(formula->lines[2].histogram);
    EXPECT_EQ(formula->lines[2].color, 1);
    // A formula with no pane line is drawn over the price.
    EXPECT_TRUE(Parsed("above", "line mid = (high + low) / 2\n")->placement.overPrice);
}

TEST(FormulaText, RefusesBadTextAtItsLineAndColumn) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", "the formula has no line: write one as line LABEL = EXPRESSION"},
        {"# only a comment\n", "the formula has no line: write one as line LABEL = EXPRESSION"},
        {"plot x = close",
         "line 1, column 1: expected param, line, pane or over price, not 'plot'"},
        {"line = close",
         "line 1, column 6: expected the line's name: letters, digits and "
         "underscores"},
        {"line x close", "line 1, column 8: expected '=' after x"},
        {"line x =", "line 1, column 9: expected the line's expression after '='"},
        {"param n = ten\nline x = close",
         "line 1, column 11: expected the parameter's default, "
         "a number such as 14 or 2.5"},
        {"param n = 1\nline N = close", "line 2, column 6: the name N is given twice"},
        {"line x = close colour=mauve",
         "line 1, column 23: a colour is one of black, blue, green, cyan, red, magenta, yellow, "
         "white"},
        {"pane scale 100 0\nline x = close",
         "line 1, column 6: write the scale as scale LOW HIGH, the low below the high"},
        {"pane levels\nline x = close", "line 1, column 12: expected a level, a number"},
        {"over there\nline x = close",
         "line 1, column 6: write over price, or pane for a pane "
         "of its own"},
        {"pane\nover price\nline x = close",
         "line 2, column 1: the formula says where it is drawn twice"},
        {"line x = close\x01",
         "line 1, column 15: the formula is not text: it holds a control "
         "character"},
    };
    // Columns count from 1 in the file's line. In "line x close", for example, 'close' starts at
    // column 8. In the case with a control character, the 14 characters of "line x = close" put
    // \x01 at column 15. Names are compared regardless of case, so n and N clash.
    for (const auto& c : cases) {
        FormulaDefinition formula;
        FormulaTextError error;
        EXPECT_FALSE(ParseFormulaText("f", c.text, formula, error)) << c.text;
        EXPECT_EQ(DescribeFormulaTextError(error), c.expected) << c.text;
    }
}

// The expressions are checked with the language: the place of a fault is its column in the file.
TEST(FormulaText, ChecksTheExpressionsAndTheNames) {
    const struct {
        const char* name;
        const char* text;
        const char* expected;
    } cases[] = {
        {"f", "param n = 3\nline x = sma(close n)", "line 2, column 20: expected ',' or ')'"},
        {"f", "line x = close\nline y = x + z", "line 2, column 14: unknown name 'z'"},
        {"f", "param n = 0\nline x = sum(close, n)",
         "line 2, column 21: sum's period is a whole number from 1 to 65535"},
        {"sma", "line x = close", "the formula's name: 'sma' is a function of the language"},
        {"f", "param close = 3\nline x = open",
         "line 1, column 7: 'close' is a field: give it "
         "another name"},
        {"f", "line rsi = close",
         "line 1, column 6: 'rsi' is a function of the language: give it "
         "another name"},
        {"2x", "line x = close",
         "a formula's name is letters, digits and underscores, starting with a letter or an "
         "underscore"},
    };
    // These texts parse, and only CheckFormula finds each fault. Its columns are still the file's
    // own: in "line x = sma(close n)" the n is at column 20.
    for (const auto& c : cases) {
        FormulaDefinition formula;
        FormulaTextError error;
        ASSERT_TRUE(ParseFormulaText(c.name, c.text, formula, error)) << c.text;
        EXPECT_FALSE(CheckFormula(formula, {}, error)) << c.text;
        EXPECT_EQ(DescribeFormulaTextError(error), c.expected) << c.text;
    }
}

// Formulas that restate built-in studies give their values bar for bar, warm-up included.
TEST(FormulaStudy, EqualsTheBuiltInStudiesItRestates) {
    // 300 bars, so every period used below, up to 35, warms up well before the end.
    const std::vector<PriceBar> bars = Wandering(300);
    // Installed formulas stay in force for the rest of the process, and study texts and scans can
    // then name them. Each test that installs formulas ends with InstallFormulas({}) so that later
    // tests do not see them.
    const std::vector<StudyKind> kinds = InstallFormulas({
        Parsed("upper",
               "param n = 20\nparam k = 2.0\n"
               "line u = sma(close, n) + k * stdev(close, n)"),
        Parsed("rawk",
               "param n = 14\npane\n"
               "line k = 100 * (close - lowest(low, n)) / (highest(high, n) - "
               "lowest(low, n))"),
        Parsed("mean", "param n = 10\nline m = sum(close, n) / n"),
    });
    ASSERT_EQ(kinds.size(), 3u);
    // [0] is each study's first line. "upper" with its defaults 20 and 2.0 must equal the first
    // line of bbands:20,2.
    ExpectSameLine(Lines("upper", bars)[0], Lines("bbands:20,2", bars)[0], "bb_upper(20,2)");
    // Arguments after ':' replace the parameters in the order they are declared: n = 10 and k =
    // 1.5.
    ExpectSameLine(Lines("upper:10,1.5", bars)[0], Lines("bbands:10,1.5", bars)[0],
                   "bb_upper(10,1.5)");
    ExpectSameLine(Lines("rawk", bars)[0], Lines("stoch:14,1,1", bars)[0], "stoch_k(14,1,1)");
    // sum(close, n) / n restates the simple average, so "mean:35" must equal sma:35, warm-up
    // included.
    ExpectSameLine(Lines("mean", bars)[0], Lines("sma:10", bars)[0], "sma(10)");
    ExpectSameLine(Lines("mean:35", bars)[0], Lines("sma:35", bars)[0], "sma(35)");
    InstallFormulas({});
}

TEST(FormulaStudy, AFormulaCallsAnotherWithItsArgumentsOrItsDefaults) {
    const std::vector<PriceBar> bars = Wandering(60);
    // A call picks a line by name, as in band(n, 2).mid. upper2 adds mid and width, which restates
    // the upper band.
    InstallFormulas({
        Parsed("band",
               "param n = 5\nparam k = 1.0\n"
               "line mid = sum(close, n) / n\nline width = k * stdev(close, n)"),
        Parsed("upper2", "param n = 8\nline u = band(n, 2).mid + band(n, 2).width"),
        // band.width takes both defaults; band(3) the second one's.
        Parsed("defaults", "line w = band.width - band(5, 1).width\nline m = band(3).mid"),
    });
    ExpectSameLine(Lines("upper2", bars)[0], Lines("bbands:8,2", bars)[0], "upper2");
    ExpectSameLine(Lines("upper2:12", bars)[0], Lines("bbands:12,2", bars)[0], "upper2(12)");
    const std::vector<StudyLine> defaults = Lines("defaults", bars);
    // band.width uses the defaults 5 and 1.0, the same as band(5, 1).width, so w is exactly 0 once
    // the 5-bar window is full. That happens at bar 4, covering bars 0 to 4.
    for (std::size_t i = 4; i < bars.size(); ++i) {
        EXPECT_EQ(defaults[0].values[i], 0.0) << i;
    }
    // band(3) sets n = 3 and keeps the default k, so its mid is sum(close, 3) / 3, which is sma:3.
    ExpectSameLine(defaults[1], Lines("sma:3", bars)[0], "band(3).mid");
    // The line names of the columns: the name, the label, the parameters that differ.
    StudyChoice study;
    std::string error;
    ASSERT_TRUE(ParseStudyText("band:5,1.5", study, error)) << error;
    // A formula with several lines gives one name per line, built as name(arguments).label. A
    // one-line formula with its defaults is named just by its name.
    EXPECT_EQ(StudyLineNames(study),
              (std::vector<std::string>{"band(5,1.5).mid", "band(5,1.5).width"}));
    ASSERT_TRUE(ParseStudyText("upper2", study, error)) << error;
    EXPECT_EQ(StudyLineNames(study), (std::vector<std::string>{"upper2"}));
    InstallFormulas({});
}

TEST(FormulaStudy, ALoopOfCallsIsRefusedNamingIt) {
    // All three are installed so that each name resolves. The cycle only shows when the calls are
    // followed through them.
    InstallFormulas({
        Parsed("ping", "line x = pong + 1"),
        Parsed("pong", "line y = pang * 2"),
        Parsed("pang", "line z = ping - close"),
    });
    FormulaDefinition ping = *Parsed("ping", "line x = pong + 1");
    FormulaTextError error;
    // CheckFormula follows calls through the installed formulas and reports the cycle at the first
    // call. 'pong' starts at column 10 of "line x = pong + 1".
    EXPECT_FALSE(CheckFormula(ping, {}, error));
    EXPECT_EQ(DescribeFormulaTextError(error),
              "line 1, column 10: a loop of formula calls: ping -> pong -> pang -> ping");
    InstallFormulas({});
}

// A scan calls a formula by its name: its first line, a named line, its defaults.
TEST(FormulaStudy, AScanCallingAFormulaEqualsTheScanWrittenOut) {
    const std::vector<PriceBar> bars = Wandering(200);
    // my_osc has lines k and d and one parameter, n, with 14 as its default.
    InstallFormulas({Parsed("my_osc",
                            "param n = 14\npane levels 20 80\n"
                            "line k = 100 * (close - lowest(low, n)) / "
                            "(highest(high, n) - lowest(low, n))\n"
                            "line d = sma(k, 3)")});
    const struct {
        const char* called;
        const char* written;
    } cases[] = {
        {"my_osc(10) > 80",
         "100 * (close - lowest(low, 10)) / (highest(high, 10) - "
         "lowest(low, 10)) > 80"},
        {"my_osc(10).d",
         "sma(100 * (close - lowest(low, 10)) / (highest(high, 10) - "
         "lowest(low, 10)), 3)"},
        {"my_osc.d - my_osc",
         "sma(100 * (close - lowest(low, 14)) / (highest(high, 14) - "
         "lowest(low, 14)), 3) - 100 * (close - lowest(low, 14)) / "
         "(highest(high, 14) - lowest(low, 14))"},
    };
    for (const auto& c : cases) {
        // Each text must first parse on its own, so a failure is reported with its described error
        // before any comparison.
        for (const char* text : {c.called, c.written}) {
            ScanProgram program;
            int root = -1;
            ScanError error;
            ASSERT_TRUE(ParseScanExpression(text, false, program, root, error))
                << DescribeScanError(text, error);
        }
        ScanProgram calledProgram, writtenProgram;
        int calledRoot = -1, writtenRoot = -1;
        ScanError error;
        ParseScanExpression(c.called, false, calledProgram, calledRoot, error);
        ParseScanExpression(c.written, false, writtenProgram, writtenRoot, error);
        // Start evaluates the program over the bars. Series(root) then gives the root node's value
        // at each bar.
        ScanEvaluator called(calledProgram), written(writtenProgram);
        called.Start(bars, kAllFields);
        written.Start(bars, kAllFields);
        const std::vector<double>& a = called.Series(calledRoot);
        const std::vector<double>& b = written.Series(writtenRoot);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            // Exact equality: a call must compute exactly what the written-out expression
            // computes. NaN on the same bars counts as equal. In the third case, my_osc on its own
            // stands for its first line, k.
            EXPECT_TRUE((std::isnan(a[i]) && std::isnan(b[i])) || a[i] == b[i])
                << c.called << " bar " << i;
        }
    }
    ScanProgram program;
    int root = -1;
    ScanError error;
    // An unknown line is refused with the list of real ones. my_osc declares one parameter, so a
    // second argument is refused.
    EXPECT_FALSE(ParseScanExpression("my_osc(10).e", false, program, root, error));
    EXPECT_EQ(error.message, "my_osc has no line 'e': its lines are k and d");
    EXPECT_FALSE(ParseScanExpression("my_osc(10, 3)", false, program, root, error));
    EXPECT_EQ(error.message, "my_osc takes at most one argument");
    InstallFormulas({});
}

TEST(InlineFormula, ReadsLabelAndExpressionAndQuotesAFault) {
    std::shared_ptr<const FormulaDefinition> formula;
    std::string error;
    // The inline form LABEL=EXPR names the formula by its label and draws it over the price. A
    // leading "pane:" gives it a pane of its own.
    ASSERT_TRUE(ParseInlineFormula("mid=(high+low)/2", {}, formula, error)) << error;
    EXPECT_EQ(formula->name, "mid");
    EXPECT_TRUE(formula->placement.overPrice);
    ASSERT_TRUE(ParseInlineFormula("pane: spread = high - low", {}, formula, error)) << error;
    EXPECT_EQ(formula->name, "spread");
    EXPECT_FALSE(formula->placement.overPrice);
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"mid=(high+low/2",
         "expected ')' to close the '(' at column 16\n  mid=(high+low/2\n                 ^"},
        {"close=high", "the label: 'close' is a field at column 1\n  close=high\n  ^"},
        {"x high",
         "write the formula as LABEL=EXPR, or pane:LABEL=EXPR at column 7\n  x high\n"
         "        ^"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ParseInlineFormula(c.text, {}, formula, error)) << c.text;
        EXPECT_EQ(error, c.expected) << c.text;
    }
}

// A folder with good and hostile files: the good ones are read, each other one is skipped with
// its reason, and no file is changed.
TEST(FormulaFolderTest, ReadsTheGoodFilesAndSaysWhyEachOtherIsSkipped) {
    TempDir dir;
    const std::string folder = dir.path() + "/Formulas";
    std::string error;
    // The Formulas folder does not exist before this first save.
    ASSERT_TRUE(SaveFormulaFile(folder, "mid", "line m = (high + low) / 2\n", error)) << error;
    ASSERT_TRUE(SaveFormulaFile(folder, "uses_mid", "line u = mid + 1\n", error)) << error;
    ASSERT_TRUE(SaveFormulaFile(folder, "broken", "line b = close +\n", error)) << error;
    // calls_broken parses, but it is refused because the formula it calls, broken, is refused, and
    // its message names broken.
    ASSERT_TRUE(SaveFormulaFile(folder, "calls_broken", "line c = broken * 2\n", error));
    std::ofstream(folder + "/bad name.txt") << "line x = close\n";
    std::ofstream(folder + "/notes.md") << "not a formula\n";
    // A file past kMaxFormulaFileBytes is refused, and it keeps its size, as checked below.
    std::ofstream(folder + "/huge.txt") << std::string(kMaxFormulaFileBytes + 10, '#');
    std::filesystem::create_directory(folder + "/folder.txt");
    std::filesystem::create_symlink("/dev/zero", folder + "/zero.txt");
    // A file with the upper-case extension .TXT is still read, as the formula Trend.
    std::ofstream(folder + "/Trend.TXT") << "line t = ema(close, 5)\n";
    // MID.txt and the saved mid.txt differ only in letter case. One is read as MID and the other
    // is reported with "another letter case".
    std::ofstream(folder + "/MID.txt") << "line m = close\n";

    const FormulaFolder read = ReadFormulaFolder(folder);
    std::vector<std::string> names;
    for (const auto& formula : read.formulas) {
        names.push_back(formula->name);
    }
    // uses_mid is read because the name mid resolves, even though only MID was kept.
    EXPECT_EQ(names, (std::vector<std::string>{"MID", "Trend", "uses_mid"}));
    const auto said = [&read](const std::string& file, const std::string& why) {
        for (const std::string& problem : read.problems) {
            if (problem.find(file) != std::string::npos && problem.find(why) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(said("/bad name.txt", "letters, digits and underscores"));
    EXPECT_TRUE(said("/huge.txt", "longer than"));
    EXPECT_TRUE(said("/folder.txt", "not read"));
    EXPECT_TRUE(said("/zero.txt", "not a regular file"));
    EXPECT_TRUE(said("/broken.txt", "line 1, column"));
    EXPECT_TRUE(said("/calls_broken.txt", "broken"));
    EXPECT_TRUE(said("/mid.txt", "another letter case"));
    // Seven problems, one for each file checked above. notes.md is not a formula file and gets
    // none.
    EXPECT_EQ(read.problems.size(), 7u);
    // An empty reason matches any problem that mentions the file, so this proves that no problem
    // mentions notes.md.
    EXPECT_FALSE(said("notes.md", ""));
    // Every file is as it was; a hand-made file's own name is written and removed.
    EXPECT_EQ(std::filesystem::file_size(folder + "/huge.txt"), kMaxFormulaFileBytes + 10);
    // Saving "trend" while Trend.TXT exists writes to the existing file and does not create
    // trend.txt.
    ASSERT_TRUE(SaveFormulaFile(folder, "trend", "line t = ema(close, 7)\n", error)) << error;
    EXPECT_FALSE(std::filesystem::exists(folder + "/trend.txt"));
    ASSERT_TRUE(DeleteFormulaFile(folder, "TREND", error)) << error;
    EXPECT_FALSE(std::filesystem::exists(folder + "/Trend.TXT"));
    // The second delete finds no file left, so it fails.
    EXPECT_FALSE(DeleteFormulaFile(folder, "TREND", error));
    // A missing folder yields no formulas and no problems.
    EXPECT_TRUE(ReadFormulaFolder(dir.path() + "/none").problems.empty());
}
