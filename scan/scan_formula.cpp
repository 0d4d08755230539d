/*
 * Expands named formulas into scan nodes and checks a formula before it is used. ExpandFormulaIn
 * binds each parameter to a number node and each line's label to its expression's node. It parses
 * the lines in order into a copy of the program and commits the copy only when every line parses.
 * CheckFormula refuses names the language already uses, then tries an expansion with default
 * values and maps any failure back to a line and column of the formula's text.
 */
#include "scan/scan_formula.h"

#include <algorithm>

#include "scan/scan_functions.h"
#include "scan/scan_lexer.h"
#include "scan/scan_parser.h"
#include "studies/study_table.h"

namespace {

constexpr const char* kWords[] = {"and", "or", "not"};
constexpr const char* kFields[] = {"open", "high", "low", "close", "volume", "oi"};

// Line `number` (from 1) of `text`, without its line end.
std::string_view TextLine(std::string_view text, int number) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    for (int i = 1; i < number; ++i) {
        const auto end = text.find('\n');
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return text.substr(0, std::min(text.find('\n'), text.find('\r')));
}

}  // namespace

std::shared_ptr<const FormulaDefinition> TableFormula(std::string_view name) {
    const std::optional<StudyKind> kind = FindStudyKind(name);
    // Only studies that the table marks as formula kinds have a formula here; any other name gives
    // null.
    if (!kind || !IsFormulaKind(*kind)) {
        return nullptr;
    }
    return StudyRowOf(*kind).formula;
}

bool ExpandFormulaIn(const FormulaDefinition& formula, std::span<const double> values,
                     ScanProgram& program, const ScanNames& outer, std::vector<int>& lineNodes,
                     FormulaLineError& error) {
    ScanProgram expanded = program;
    ScanNames names;
    names.formulas = outer.formulas;
    names.calling = outer.calling;
    // The parser sees this formula added to the chain of formulas being expanded; the caller's
    // names are left as they were.
    names.calling.push_back(formula.name);
    // The parameters are numbers of the program: a period stays a number a look-back can take.
    ScanParser adder("", expanded);
    for (std::size_t i = 0; i < formula.parameters.size(); ++i) {
        ScanNode number;
        // A value missing from `values` takes the parameter's default, and values beyond the
        // parameters are ignored.
        number.number = i < values.size() ? values[i] : formula.parameters[i].defaultValue;
        names.bound.push_back({LowerName(formula.parameters[i].name), adder.Add(number)});
    }
    std::vector<int> nodes;
    for (std::size_t i = 0; i < formula.lines.size(); ++i) {
        const FormulaLine& line = formula.lines[i];
        if (line.expression.size() > static_cast<std::size_t>(kMaxScanExpressionLength)) {
            error = {static_cast<int>(i), kMaxScanExpressionLength,
                     "the expression is longer than " + std::to_string(kMaxScanExpressionLength) +
                         " characters"};
            return false;
        }
        ScanParser parser(line.expression, expanded, &names);
        std::optional<ScanOperand> top = parser.Expression();
        if (top && !parser.AtEnd()) {
            top = parser.Unexpected();
        }
        // The parser's recorded error is checked too, since it can hold a message even when an
        // operand came back.
        if (!top || !parser.Error().message.empty()) {
            error = {static_cast<int>(i), parser.Error().position, parser.Error().message};
            return false;
        }
        nodes.push_back(top->node);
        // The label is bound only after its line parses, so later lines can use it, but no line
        // can refer to itself or to a line after it.
        names.bound.push_back({LowerName(line.label), top->node});
    }
    program = std::move(expanded);
    lineNodes = std::move(nodes);
    return true;
}

bool ExpandFormula(const FormulaDefinition& formula, std::span<const double> values,
                   ScanProgram& program, const FormulaLookup& formulas, std::vector<int>& lineNodes,
                   FormulaLineError& error) {
    ScanNames outer;
    outer.formulas = formulas;
    return ExpandFormulaIn(formula, values, program, outer, lineNodes, error);
}

std::string LanguageNameProblem(std::string_view name) {
    const std::string lower = LowerName(name);
    const auto named = [&lower](const auto& list) {
        return std::any_of(std::begin(list), std::end(list),
                           [&lower](const char* word) { return lower == word; });
    };
    if (named(kWords)) {
        return "'" + std::string(name) + "' is a word of the language";
    }
    if (named(kFields)) {
        return "'" + std::string(name) + "' is a field";
    }
    if (FindScanFunction(lower) != nullptr) {
        return "'" + std::string(name) + "' is a function of the language";
    }
    const std::optional<StudyKind> kind = FindStudyKind(lower);
    // A study name of a formula kind is not refused, so a formula can carry a table formula's
    // name.
    if (kind && !IsFormulaKind(*kind)) {
        return "'" + std::string(name) + "' is a study's keyword";
    }
    return {};
}

bool CheckFormula(const FormulaDefinition& formula, const FormulaLookup& formulas,
                  FormulaTextError& error) {
    std::string problem = FormulaNameProblem(formula.name);
    if (problem.empty()) {
        problem = LanguageNameProblem(formula.name);
        if (!problem.empty()) {
            problem = "the formula's name: " + problem;
        }
    }
    if (!problem.empty()) {
        error = {0, 0, problem};
        return false;
    }
    // A parameter or a line named as the language names something would hide it.
    const auto refuse = [&error](std::string_view name, int lineNumber, int column) {
        const std::string why = LanguageNameProblem(name);
        if (!why.empty()) {
            error = {lineNumber, column, why + ": give it another name"};
        }
        return !why.empty();
    };
    for (const FormulaParameter& parameter : formula.parameters) {
        if (refuse(parameter.name, parameter.lineNumber, parameter.nameColumn)) {
            return false;
        }
    }
    for (const FormulaLine& line : formula.lines) {
        if (refuse(line.label, line.lineNumber, line.labelColumn)) {
            return false;
        }
    }
    ScanProgram program;
    std::vector<int> lineNodes;
    FormulaLineError expansion;
    if (!ExpandFormula(formula, {}, program, formulas, lineNodes, expansion)) {
        if (expansion.line < 0) {
            error = {0, 0, expansion.message};
            return false;
        }
        const FormulaLine& line = formula.lines[static_cast<std::size_t>(expansion.line)];
        const std::string_view text = TextLine(formula.text, line.lineNumber);
        error = {line.lineNumber,
                 FormulaColumnOf(
                     text, static_cast<std::size_t>(line.expressionColumn + expansion.position)),
                 expansion.message};
        return false;
    }
    return true;
}
