#pragma once

#include <memory>
#include <string>
#include <vector>

#include "scan/formula_folder.h"
#include "studies/study_choice.h"

// The user's formulas as the window keeps them: the folder read and its formulas installed in the
// table of studies, then written, replaced and removed one at a time, the table following each
// change. Studies held by the chart name a formula's row of the time they were chosen; Follow
// takes them to the rows installed last.
class FormulaLibrary {
public:
    // Reads `folder` and installs its formulas.
    explicit FormulaLibrary(std::string folder);

    const std::string& Folder() const { return m_folder.path; }
    const std::vector<std::shared_ptr<const FormulaDefinition>>& Formulas() const {
        return m_folder.formulas;
    }
    // Why each file of the folder that is not a formula was skipped, from the last reading.
    const std::vector<std::string>& Problems() const { return m_folder.problems; }
    // The formula named `name` in any letter case, or null.
    std::shared_ptr<const FormulaDefinition> Find(const std::string& name) const;

    // Writes `text` as the formula `name`, replacing the formula `replacing` (empty for a new one;
    // another name for a rename, whose old file is then removed), reads the folder again and
    // installs it. False with the reason in `error`: the text is not a formula, a new name is
    // taken, or the file cannot be written.
    bool Save(const std::string& replacing, const std::string& name, const std::string& text,
              std::string& error);
    // Removes the formula's file, reads the folder again and installs it.
    bool Remove(const std::string& name, std::string& error);
    // Reads the folder again and installs it.
    void Reload();

    // Takes the study of a formula's old row to the row of that name installed last (at its
    // defaults when its parameters no longer fit); false when the formula is gone. Built-in
    // studies stay as they are.
    static bool Follow(StudyChoice& study);

private:
    FormulaFolder m_folder;
};

// Checks `text` as the formula `name` would be read from its file, calling the installed formulas
// (and itself, by its new text): false with the fault's line and column in `error`.
bool CheckFormulaText(const std::string& name, const std::string& text, FormulaTextError& error);
