#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "studies/study_choice.h"

// The scan language: an expression over the bars of one security, evaluated on one bar.
//
//   numbers            52, 1.5, .5, 2e6
//   fields             open high low close volume oi
//   arithmetic         + - * / and unary minus
//   comparisons        < <= > >= = (or ==) <> (or !=)
//   logic              and or not
//   functions          highest(x,n) lowest(x,n) ref(x,n) change(x,n) cross(a,b), and a line of
//                      each study of the table of studies (studies/study_table.h) under its
//                      column's name with the study's parameters: bb_upper(n,k) macd_hist(f,s,g)
//                      stoch_k(k,s,d) obv(); those the table marks take a series first in place
//                      of the close: sma(x,n) ema(x,n) rsi(x,n). A study's parameters left out
//                      take its defaults (sma(x) is sma(x,10), rsi() rsi(14))
//
// Names are read without regard to case. An expression is either a number (a column's value) or
// a condition (comparisons, cross, and/or/not); a scan's condition must be a condition. Every
// sub-expression is one node of a ScanProgram, and equal sub-expressions are one node, so that a
// condition and its columns compute each of them once per security.

// What a node computes, over every bar.
enum class ScanOp {
    kNumber,  // number
    kField,   // field (a FieldRole)
    kNegate,  // -a
    kAdd,     // a + b
    kSubtract,
    kMultiply,
    kDivide,
    kLess,  // conditions from here on
    kLessEqual,
    kGreater,
    kGreaterEqual,
    kEqual,
    kNotEqual,
    kAnd,
    kOr,
    kNot,
    kCross,    // a crosses above b on this bar
    kHighest,  // numbers again: highest of a over the last `period` bars, this one included
    kLowest,
    kRef,     // a `period` bars ago
    kChange,  // percent change of a over `period` bars
    kStudy,   // the lines of `study` with a as the close (-1: the close itself); not a value
    kLine,    // line `line` of the study node a
};

struct ScanNode {
    ScanOp op = ScanOp::kNumber;
    int a = -1;  // operands: earlier nodes of the program
    int b = -1;
    double number = 0.0;
    int field = 0;
    int period = 0;
    int line = 0;
    StudyChoice study;
};

// The nodes of one or more expressions; an expression is the index of its top node. Operands
// always come before the nodes that use them.
struct ScanProgram {
    std::vector<ScanNode> nodes;
    std::map<std::string, int> byKey;  // equal sub-expressions share a node

    // Whether node `index` gives a condition (true or false on every bar) rather than a number.
    bool IsCondition(int index) const;
};

// Where an expression is wrong: the byte offset into its text and what is wrong there.
struct ScanError {
    int position = 0;
    std::string message;  // "expected ')'"
};

// The longest expression read, in bytes.
inline constexpr int kMaxScanExpressionLength = 1000;

// Reads `text` into `program`; `root` is its top node. `condition` asks for a condition (a scan's
// condition) rather than either kind (a column). False, with the program as it was and `error`
// set, when the text is not an expression of the language.
bool ParseScanExpression(std::string_view text, bool condition, ScanProgram& program, int& root,
                         ScanError& error);

// The error as the user reads it: the message with its column, the text, and a caret under the
// place: "expected ')' at column 18\n  close > sma(close 50)\n                    ^".
std::string DescribeScanError(std::string_view text, const ScanError& error);

// A scan: the condition and the labelled columns, in one program.
struct ScanColumn {
    std::string label;
    std::string text;
    int root = -1;
};
struct ScanQuery {
    ScanProgram program;
    std::string conditionText;
    int condition = -1;
    std::vector<ScanColumn> columns;
};

// Reads a condition and columns given as "label = expression" (the label is everything before
// the first '='; blanks around it are dropped). False with a message for the user in `error`
// (DescribeScanError's, prefixed with what was being read) for a bad condition or column, an
// empty or repeated label, or a label that names a fixed column (symbol, name, date, close).
bool ParseScanQuery(std::string_view condition, const std::vector<std::string>& columns,
                    ScanQuery& query, std::string& error);
