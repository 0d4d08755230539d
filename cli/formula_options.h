#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

// The formulas of a command line: the saved ones of the user's Formulas folder (or of --formulas
// DIR) and the unsaved ones of --formula 'LABEL=EXPR' (drawn in a pane when written
// 'pane:LABEL=EXPR'), made rows of the table of studies before any other option is read, so that
// --study NAME[:args], the scan's condition and columns, --dump and --render take them as they
// take the built-in studies.

// The user's folder of formulas: Formulas/ in the data folder, beside the watch lists' folder.
QString DefaultFormulasFolder();

// Reads the formulas of `folder` (each file that is not a formula is told on standard error when
// `tellProblems`, and skipped) and the --formula texts, and installs them all. `inlineNames`
// receives the names of the --formula ones, in their order. False after telling why on standard
// error when a --formula text is not a formula (quoted with a caret under the place) or its label
// names a saved formula or an earlier --formula: nothing is read then, and the program exits 2.
bool LoadCommandLineFormulas(const QString& folder, const QStringList& inlineTexts,
                             bool tellProblems, std::vector<std::string>& inlineNames);
