/*
 * Keeps one folder's formulas in memory and installs them into the study table. Save and Remove
 * change the files first, then Reload reads the whole folder again and passes the result to
 * InstallFormulas, so memory and the study table match what is on disk. Follow moves a study
 * choice of a formula kind onto whatever kind the table now gives the same keyword.
 */
#include "scan/formula_library.h"

#include "quotes/ascii_case.h"
#include "scan/formula_study.h"
#include "scan/scan_formula.h"
#include "studies/study_table.h"

// The path must be set before Reload, which reads the folder from m_folder.path.
FormulaLibrary::FormulaLibrary(std::string folder) {
    m_folder.path = std::move(folder);
    Reload();
}

void FormulaLibrary::Reload() {
    // The whole result is replaced, including its path, which ReadFormulaFolder copies back.
    // Formulas deleted on disk therefore disappear from memory.
    m_folder = ReadFormulaFolder(m_folder.path);
    InstallFormulas(m_folder.formulas);
}

// Only formulas that passed the checks are searched, so a file that was skipped with a problem is
// never found.
std::shared_ptr<const FormulaDefinition> FormulaLibrary::Find(const std::string& name) const {
    for (const auto& formula : m_folder.formulas) {
        if (EqualsIgnoringAsciiCase(formula->name, name)) {
            return formula;
        }
    }
    return nullptr;
}

bool CheckFormulaText(const std::string& name, const std::string& text, FormulaTextError& error) {
    auto formula = std::make_shared<FormulaDefinition>();
    if (!ParseFormulaText(name, text, *formula, error)) {
        return false;
    }
    // A call to the formula's own name resolves to the new text. Any other name goes to
    // TableFormula, so a new text is checked against what is installed without reading the folder
    // again.
    const FormulaLookup lookup =
        [&formula](std::string_view called) -> std::shared_ptr<const FormulaDefinition> {
        return EqualsIgnoringAsciiCase(called, formula->name) ? formula : TableFormula(called);
    };
    return CheckFormula(*formula, lookup, error);
}

bool FormulaLibrary::Save(const std::string& replacing, const std::string& name,
                          const std::string& text, std::string& error) {
    FormulaTextError fault;
    if (!CheckFormulaText(name, text, fault)) {
        error = DescribeFormulaTextError(fault);
        return false;
    }
    // Renaming onto another formula's name is refused. Saving "trend" as "Trend" passes this test
    // and rewrites the same file.
    if (!EqualsIgnoringAsciiCase(replacing, name) && Find(name)) {
        error = "a formula named " + name + " exists already";
        return false;
    }
    if (!SaveFormulaFile(m_folder.path, name, text, error)) {
        return false;
    }
    // The old file is removed only after the new one is written, so a failed write keeps the old
    // formula. A failure to delete the old file is not reported.
    if (!replacing.empty() && !EqualsIgnoringAsciiCase(replacing, name)) {
        std::string ignored;
        DeleteFormulaFile(m_folder.path, replacing, ignored);
    }
    Reload();
    return true;
}

bool FormulaLibrary::Remove(const std::string& name, std::string& error) {
    if (!DeleteFormulaFile(m_folder.path, name, error)) {
        return false;
    }
    Reload();
    return true;
}

bool FormulaLibrary::Follow(StudyChoice& study) {
    // Kinds that are not formulas are left as they are and count as followed.
    if (!IsFormulaKind(study.kind)) {
        return true;
    }
    // After a reload the keyword may belong to another kind, or to none. In the second case the
    // result is false and `study` is not changed.
    const std::optional<StudyKind> now = FindStudyKind(StudyRowOf(study.kind).keyword);
    if (!now) {
        return false;
    }
    StudyChoice followed = DefaultStudy(*now);
    // Only the leading parameters that both kinds share are copied. For example, with 3 old and 2
    // new parameters, parameters 0 and 1 are carried over.
    const std::size_t count =
        std::min(StudyRowOf(study.kind).parameters.size(), StudyRowOf(*now).parameters.size());
    for (std::size_t i = 0; i < count; ++i) {
        followed.parameters[i] = study.parameters[i];
        followed.written[i] = study.written[i];
    }
    // If the copied values do not fit the new kind, the whole choice falls back to that kind's
    // defaults.
    if (!StudyChoiceIsValid(followed)) {
        followed = DefaultStudy(*now);
    }
    study = followed;
    return true;
}
