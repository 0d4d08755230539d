#pragma once

#include <QString>

// The folders of the user's data that belong to one quote directory: its watch lists, its
// drawings. Each is `<data folder>/<what>/<directory name>-<short hash of its path>`, so that two
// directories of the same name keep apart and a directory finds its own again however its path is
// written (relative, with a trailing slash, with "..").

// The folder of `what` ("Watch Lists", "Drawings") for the quote directory `directory` in
// `dataFolder`; empty when either is empty.
QString QuoteDirectoryFolder(const QString& dataFolder, const QString& what,
                             const QString& directory);

// The folder of the drawings files of `directory`'s securities (one SYMBOL.txt each).
QString DrawingsFolder(const QString& dataFolder, const QString& directory);
