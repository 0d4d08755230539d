#pragma once

#include <memory>
#include <string>
#include <vector>

#include "scan/scan_formula.h"
#include "studies/formula_definition.h"
#include "studies/study_table.h"

// A formula as a row of the table of studies: its parameters, its lines and where it is drawn
// come from the formula's text, and its kernel evaluates the formula's lines with the scan's
// evaluator over every bar. Once the rows are set (InstallFormulas), everything that reads the
// table takes the formulas as it takes the built-in studies: the study text (my_osc:20), the
// chart's lines and panes, the read-out, the CSV columns, the dialog, and the scan, which calls
// a formula by its name.

// The row of `formula`. The formula must have passed CheckFormula.
StudyRow FormulaStudyRow(std::shared_ptr<const FormulaDefinition> formula);

// Makes `formulas` the formulas of the table, in their order (SetFormulaRows), and returns their
// kinds. A formula that calls another finds it among these.
std::vector<StudyKind> InstallFormulas(
    const std::vector<std::shared_ptr<const FormulaDefinition>>& formulas);

// A formula of one line written on the command line, "LABEL=EXPR" or "pane:LABEL=EXPR": named
// LABEL, drawn over the price or in a pane. False with the message for the user in `error` (the
// text quoted with a caret under the place of the fault).
bool ParseInlineFormula(const std::string& text, const FormulaLookup& formulas,
                        std::shared_ptr<const FormulaDefinition>& formula, std::string& error);
