#pragma once

#include <cstdio>
#include <memory>
#include <string>

// Opening the files of a quote directory.
//
// Quote directories come from file systems that ignore letter case, so MASTER, F<n>.DAT and
// F<n>.DOP may be stored as master, f1.dat or F1.dat. Only regular files are ever opened: a FIFO
// would block the reader forever and a directory reads as an error half-way.

struct FileCloser {
    void operator()(std::FILE* file) const;
};
using QuoteFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens `path` for binary reading when it names a regular file; null otherwise.
QuoteFile OpenQuoteFile(const std::string& path);

// The path of `name` inside `directory` (empty for the current directory, otherwise ending in
// '/'): the exact name when it exists, else the first entry in byte order whose name equals it
// without regard to letter case, else the exact path (which then fails to open).
std::string FindFileNoCase(const std::string& directory, const std::string& name);

// FindFileNoCase, then OpenQuoteFile.
QuoteFile OpenQuoteFileNoCase(const std::string& directory, const std::string& name);
