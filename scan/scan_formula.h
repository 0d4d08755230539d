#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scan/scan_expression.h"
#include "studies/formula_definition.h"

// Formulas in the scan language (studies/formula_definition.h): a call my_osc(10).d in an
// expression reads the formula's lines into the expression's own program, its parameters being
// the call's numbers (their defaults where left out), so that a formula costs what its expression
// written out would, and shares its sub-expressions with the rest. A formula may call another;
// a loop of calls is refused, naming it.

// The formula named `name` (any letter case), or none.
using FormulaLookup =
    std::function<std::shared_ptr<const FormulaDefinition>(std::string_view name)>;
// The formulas of the table of studies set last (SetFormulaRows): what an expression reads.
std::shared_ptr<const FormulaDefinition> TableFormula(std::string_view name);

// Where a formula's expansion failed: the index of its line (-1 for the formula as a whole), the
// byte offset in that line's expression and what is wrong there.
struct FormulaLineError {
    int line = -1;
    int position = 0;
    std::string message;
};

// Formulas call each other at most this deep.
inline constexpr int kMaxFormulaCallDepth = 16;
// A program grows to at most this many nodes through formulas.
inline constexpr int kMaxProgramNodes = 100000;

// Reads the lines of `formula` into `program` with `values` for its parameters (the defaults for
// those past the values given): `lineNodes` receives each line's node. `formulas` finds the
// formulas it calls (empty: TableFormula). False, with the program as it was and `error` set, when
// a line is not an expression with those values (a period that comes out 0), or a call loops.
bool ExpandFormula(const FormulaDefinition& formula, std::span<const double> values,
                   ScanProgram& program, const FormulaLookup& formulas, std::vector<int>& lineNodes,
                   FormulaLineError& error);

// Checks a formula as the editor shows it and the folder's reader takes it: its name is not one
// of the language's own, no parameter or line takes such a name, and every line reads with the
// defaults. False with the first fault, at its line and column of the formula's text.
bool CheckFormula(const FormulaDefinition& formula, const FormulaLookup& formulas,
                  FormulaTextError& error);

// Why `name` cannot name a formula, a parameter or a line since the language has it (a field,
// a function, a study's keyword, and, or, not), or empty.
std::string LanguageNameProblem(std::string_view name);
