#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quotes/format.h"
#include "quotes/word_table.h"
#include "studies/study_choice.h"

// The table of studies: one row per study says everything the program knows of it (its keyword
// and titles, the fields it reads, its parameters with their defaults and ranges, its output
// lines, where it is drawn, the rule its parameters keep) and reaches its computation, the way
// TA-Lib describes each of its functions once. The study text, the CSV columns, the scan's
// functions, the Studies dialog, the panes, the read-out, the usage text and the help's table all
// come from it: adding a study is one row and one kernel.
//
// Rows are values: the built-in ones come first, in StudyKind's order; a row made at run time (a
// study written as a formula) is one more value with a kernel of its own.

// One run of consecutive bars that hold every field a study reads, as a series of its own: index
// 0 is the run's first bar. A column the study does not read may hold anything.
struct StudyRun {
    const double* high = nullptr;
    const double* low = nullptr;
    const double* close = nullptr;
    const double* volume = nullptr;
    int count = 0;
};

// Computes a study over one run: line i into lines[i][0, run.count). It writes every row from the
// study's warm-up on (NaN where a line has no value yet) and may leave those before it; its
// parameters are valid (StudyChoiceIsValid).
using StudyKernel = std::function<void(const StudyRun& run, std::span<const double> parameters,
                                       std::span<double* const> lines)>;
// The bar of a run where the study's first value is (9 for sma:10, 0 for obv).
using StudyWarmUpRule = std::function<int(std::span<const double> parameters)>;

struct StudyParameter {
    std::string letter;  // "N": the usage text's and the help's placeholder
    std::string label;   // "Period": the dialog's
    std::string name;    // "period", "fast period": the scan's messages ("sma's period is ...")
    double defaultValue = 0.0;
    double lowest = 0.0;
    double highest = 0.0;
    // A whole number (a period); else a decimal number, kept as written (Bollinger's k).
    bool whole = true;
    bool plural = false;  // the name takes "are": "deviations"
    // What the study text's message calls a decimal parameter out of range.
    std::string description;
};

enum class StudyLineStyle { kLine, kHistogram };

struct StudyOutput {
    // "bb_upper": the column's name before the parameters ("bb_upper(20,2)"), and the scan's
    // function for the line.
    std::string column;
    std::string label;    // "Upper band": the dialog's name for the line's colour, the help's
    std::string readout;  // said before the line's value in the read-out; often nothing
    int color = 6;        // the default palette index
    StudyLineStyle style = StudyLineStyle::kLine;
};

// Where the study is drawn: over the price on its scale, or in a pane of its own under it with
// the levels marked across it and, for an oscillator, a fixed scale.
struct StudyPlacement {
    bool overPrice = false;
    std::vector<double> levels;
    bool fixedScale = false;
    double low = 0.0;
    double high = 100.0;
};

// A rule between two parameters, told by one message: parameter `lower` is below parameter
// `upper` (MACD's fast period below its slow one).
struct StudyOrderRule {
    int lower = 0;
    int upper = 1;
    std::string message;  // "the fast period must be shorter than the slow one"
};

struct StudyRow {
    std::string keyword;  // "bbands": the study text's name (bbands:20,2) and the settings'
    std::string title;    // "Bollinger Bands": the dialog's and the help's
    std::string label;    // "BB": panes and the read-out, with the parameters: "BB(20,2)"
    std::vector<FieldRole> fields;  // what it reads: the close; high, low and close; ...
    std::vector<StudyParameter> parameters;
    std::vector<StudyOutput> outputs;
    StudyPlacement placement;
    std::optional<StudyOrderRule> rule;
    // The scan's functions take a series in place of the close: sma(x, n), rsi(x, n). Only for a
    // study of the close with at most one parameter.
    bool takesSeries = false;
    StudyKernel kernel;
    StudyWarmUpRule warmUp;
};

// Every row, the built-in ones first.
const std::vector<StudyRow>& StudyRows();
// The row of `kind`. REQUIRES: IsStudyKind(kind).
const StudyRow& StudyRowOf(StudyKind kind);
bool IsStudyKind(StudyKind kind);
// The kind whose keyword is `keyword` in any case.
std::optional<StudyKind> FindStudyKind(std::string_view keyword);

// "high", "low", "close", "volume": a field as the documents and messages name it.
const char* StudyFieldName(FieldRole field);
