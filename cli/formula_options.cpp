/*
 * Builds the program's table of formulas from the command line. The saved formulas are read from a
 * folder, with their problems printed only when asked. Each --formula text is then parsed against
 * the formulas gathered so far and appended to them. A parse error or a repeated name stops at
 * once with nothing installed; otherwise all the formulas are installed in one call.
 */
#include "cli/formula_options.h"

#include <QStandardPaths>
#include <cstdio>
#include <memory>

#include "quotes/ascii_case.h"
#include "scan/formula_folder.h"
#include "scan/formula_study.h"

QString DefaultFormulasFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/Formulas");
}

bool LoadCommandLineFormulas(const QString& folder, const QStringList& inlineTexts,
                             bool tellProblems, std::vector<std::string>& inlineNames) {
    const FormulaFolder read = ReadFormulaFolder(folder.toStdString());
    if (tellProblems) {
        for (const std::string& problem : read.problems) {
            std::fprintf(stderr, "grafton: %s\n", problem.c_str());
        }
    }
    std::vector<std::shared_ptr<const FormulaDefinition>> formulas = read.formulas;
    // Captures `formulas` by reference, so each inline formula pushed below can be named by, and
    // clashes with, later --formula texts; names match ignoring ASCII case.
    const FormulaLookup lookup =
        [&formulas](std::string_view name) -> std::shared_ptr<const FormulaDefinition> {
        for (const auto& formula : formulas) {
            if (EqualsIgnoringAsciiCase(formula->name, name)) {
                return formula;
            }
        }
        return nullptr;
    };
    for (const QString& text : inlineTexts) {
        std::shared_ptr<const FormulaDefinition> formula;
        std::string error;
        if (!ParseInlineFormula(text.toStdString(), lookup, formula, error)) {
            std::fprintf(stderr, "grafton: --formula: %s\n", error.c_str());
            // Returning before InstallFormulas leaves the table of studies as it was.
            return false;
        }
        if (lookup(formula->name)) {
            std::fprintf(stderr,
                         "grafton: --formula %s: a formula of that name is given already; give "
                         "this one another label\n",
                         formula->name.c_str());
            return false;
        }
        formulas.push_back(formula);
        inlineNames.push_back(formula->name);
    }
    InstallFormulas(formulas);
    return true;
}
