#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "studies/study_table.h"

// A formula: an indicator the user writes in the scan language, kept as a plain text file
// NAME.txt that is read and written by hand as well as by the program:
//
//   # Stochastic %K and a signal, written as a formula
//   param n = 14
//   pane levels 20 80 scale 0 100
//   line k = 100 * (close - lowest(low, n)) / (highest(high, n) - lowest(low, n))
//   line d = sma(k, 3) colour=red
//
// `param NAME = NUMBER` gives a parameter and its default (the parameters' order is the order of
// a call's arguments); `over price` (the default) or `pane`, with optional `levels` and a fixed
// `scale LO HI`, says where it is drawn; each `line LABEL = EXPR` is an output line, with
// `histogram` and `colour=NAME` (or `color=`) after it if wanted, and may use the parameters and
// the labels of the lines before it. Keywords take any letter case; `#` starts a comment line.
// This reads the text; what the expressions mean is the scan language's (scan/scan_formula.h).

struct FormulaParameter {
    std::string name;
    double defaultValue = 0.0;
    std::string written;  // the default as the file writes it: "14", "2.5"
    int lineNumber = 0;   // in the text, from 1
    int nameColumn = 0;   // of the name in its line, from 1
};

struct FormulaLine {
    std::string label;
    std::string expression;
    int lineNumber = 0;        // in the text, from 1
    int labelColumn = 0;       // of the label in its line, from 1
    int expressionColumn = 0;  // of the expression's first character in its line, from 0
    bool histogram = false;
    int color = -1;  // a palette index, -1 for the line's default
};

struct FormulaDefinition {
    std::string name;  // as the file is named, without ".txt"
    std::vector<FormulaParameter> parameters;
    StudyPlacement placement{true, {}, false, 0.0, 100.0};  // over the price
    std::vector<FormulaLine> lines;
    std::string text;  // as read
};

// Where a formula's text is wrong: line and column from 1 (column 0 for the whole line).
struct FormulaTextError {
    int line = 0;
    int column = 0;
    std::string message;
};

// The most a formula holds: lines (the chart keeps a colour for each) and parameters.
inline constexpr int kMaxFormulaLines = kMaxStudyLines;
inline constexpr int kMaxFormulaParameters = kMaxStudyParameters;
// The largest formula file read, in bytes.
inline constexpr std::size_t kMaxFormulaFileBytes = 64 * 1024;
// The longest formula name.
inline constexpr std::size_t kMaxFormulaNameLength = 64;

// Reads `text` as the formula `name`. False, with the first fault in `error`, when it is not a
// formula: a line of another kind, a name or number that is not one, a label or parameter given
// twice, no line at all, or more than the most lines or parameters. The expressions are not read
// here.
bool ParseFormulaText(std::string_view name, std::string_view text, FormulaDefinition& formula,
                      FormulaTextError& error);

// Why `name` cannot name a formula (empty, too long, not letters, digits and underscores starting
// with a letter or an underscore), or empty when it can. The language's own names are refused
// apart (scan/scan_formula.h).
std::string FormulaNameProblem(std::string_view name);

// The palette index of a colour's name in any letter case ("red" is 4), or none.
std::optional<int> PaletteIndexNamed(std::string_view name);
// "black", "blue", ..., "white": the names of the palette's eight colours.
const std::vector<std::string>& PaletteNames();

// The column (from 1) of byte `at` of a line of a formula's text: characters, not bytes, of UTF-8
// text before it, as an editor counts them.
int FormulaColumnOf(std::string_view line, std::size_t at);

// The error as the user reads it: "line 3, column 14: expected ')'".
std::string DescribeFormulaTextError(const FormulaTextError& error);
