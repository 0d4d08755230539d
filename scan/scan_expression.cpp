/*
 * Turns scan text into nodes of a ScanProgram and reports errors so the user can find them.
 * ParseScanExpression parses into a copy of the program and commits it only when the whole text is
 * one expression of the requested kind, so a failure leaves the caller's program as it was.
 * ParseScanQuery parses the condition and then each column into one shared program, so
 * sub-expressions repeated across them share nodes. DescribeScanError turns a byte offset into a
 * column and a caret line.
 */
#include "scan/scan_expression.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "scan/scan_lexer.h"
#include "scan/scan_parser.h"

namespace {

// Drops leading and trailing whitespace; an all-blank text gives an empty string, which
// ParseScanQuery refuses as a label.
std::string Trimmed(std::string_view text) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

}  // namespace

bool ScanProgram::IsCondition(int index) const {
    const ScanOp op = nodes[static_cast<std::size_t>(index)].op;
    // Relies on the conditions being one unbroken run of enumerators from kLess to kCross; an op
    // declared inside that run becomes a condition.
    return op >= ScanOp::kLess && op <= ScanOp::kCross;
}

bool ParseScanExpression(std::string_view text, bool condition, ScanProgram& program, int& root,
                         ScanError& error) {
    if (text.size() > static_cast<std::size_t>(kMaxScanExpressionLength)) {
        error = {kMaxScanExpressionLength, "the expression is longer than " +
                                               std::to_string(kMaxScanExpressionLength) +
                                               " characters"};
        return false;
    }
    ScanProgram parsed = program;
    ScanParser parser(text, parsed);
    std::optional<ScanOperand> top = parser.Expression();
    // A valid prefix followed by more text, as in close > 1 2, is reported at the leftover token.
    if (top && !parser.AtEnd()) {
        top = parser.Unexpected();
    }
    if (top && condition && !parsed.IsCondition(top->node)) {
        top = parser.Fail(top->position,
                          "a scan's condition must be true or false: compare the value, as in "
                          "close > 10");
    }
    if (!top) {
        error = parser.Error();
        return false;
    }
    program = std::move(parsed);
    root = top->node;
    return true;
}

std::string DescribeScanError(std::string_view text, const ScanError& error) {
    // Clamping keeps the byte loop below inside the text when a position lies past its end.
    const int position = std::clamp(error.position, 0, static_cast<int>(text.size()));
    // The text on one line: a tab or a line break would move the caret away from its place.
    std::string shown(text);
    std::replace_if(
        shown.begin(), shown.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }, ' ');
    // The caret counts characters, not bytes, of UTF-8 text before it.
    int column = 0;
    // Continuation bytes (10xxxxxx) do not start a character. For the '>' at byte 3 of "é >", the
    // loop counts 0xC3 and the blank but not 0xA9, so column is 2, the message says column 3, and
    // the caret lands under the '>'.
    for (int i = 0; i < position; ++i) {
        if ((static_cast<unsigned char>(text[static_cast<std::size_t>(i)]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return error.message + " at column " + std::to_string(column + 1) + "\n  " + shown + "\n  " +
           std::string(static_cast<std::size_t>(column), ' ') + "^";
}

bool ParseScanQuery(std::string_view condition, const std::vector<std::string>& columns,
                    ScanQuery& query, std::string& error) {
    ScanQuery parsed;
    ScanError problem;
    parsed.conditionText = std::string(condition);
    if (!ParseScanExpression(condition, true, parsed.program, parsed.condition, problem)) {
        error = "bad condition: " + DescribeScanError(condition, problem);
        return false;
    }
    // Labels are compared in lower case, and the fixed column names are seeded so that no column
    // can take them.
    std::set<std::string> labels = {"symbol", "name", "date", "close"};
    for (const std::string& column : columns) {
        const std::size_t equals = column.find('=');
        if (equals == std::string::npos) {
            error = "bad column \"" + column + "\": write it as label = expression";
            return false;
        }
        ScanColumn made;
        made.label = Trimmed(std::string_view(column).substr(0, equals));
        // The untrimmed text is parsed so that error positions stay offsets into the same text
        // DescribeScanError is given; only the stored text is trimmed.
        const std::string_view text = std::string_view(column).substr(equals + 1);
        made.text = Trimmed(text);
        if (made.label.empty()) {
            error = "bad column \"" + column + "\": the label before '=' is empty";
            return false;
        }
        if (!labels.insert(LowerName(made.label)).second) {
            error = "bad column \"" + column + "\": the label " + made.label +
                    " is taken (symbol, name, date, close and each column's label are)";
            return false;
        }
        if (!ParseScanExpression(text, false, parsed.program, made.root, problem)) {
            error = "bad column " + made.label + ": " + DescribeScanError(text, problem);
            return false;
        }
        parsed.columns.push_back(std::move(made));
    }
    query = std::move(parsed);
    return true;
}
