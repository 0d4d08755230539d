#pragma once

#include <memory>
#include <string>
#include <vector>

#include "studies/formula_definition.h"

// The user's formulas as a folder of plain text files, NAME.txt each (studies/formula_definition.h
// gives the text). Reading never changes a file: one that is not a formula (a bad name, not a
// regular file, too large, a fault in its text or in an expression, a loop of calls) is skipped
// with a message saying why, and stays as it is for the user to mend.

struct FormulaFolder {
    std::string path;
    // The formulas read and checked, by name in any letter case.
    std::vector<std::shared_ptr<const FormulaDefinition>> formulas;
    // One line per file skipped: "FOLDER/x.txt: line 3, column 14: expected ')'".
    std::vector<std::string> problems;
};

// The most formula files a folder's reading takes.
inline constexpr std::size_t kMaxFormulaFiles = 1000;

// Reads every NAME.txt of `folder` (any letter case of .txt). A folder that does not exist holds
// no formulas and is no problem.
FormulaFolder ReadFormulaFolder(const std::string& folder);

// The file of the formula `name` in `folder`: FOLDER/NAME.txt.
std::string FormulaFilePath(const std::string& folder, const std::string& name);

// Writes `text` as the formula `name` into `folder` (made if needed): the file holds either its
// old or its whole new text whatever happens. The file the formula came from (NAME.txt in any
// letter case) is the one written. False with the reason in `error`.
bool SaveFormulaFile(const std::string& folder, const std::string& name, const std::string& text,
                     std::string& error);

// Removes the file the formula `name` came from (any letter case) from `folder`; false with the
// reason in `error`.
bool DeleteFormulaFile(const std::string& folder, const std::string& name, std::string& error);
