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

// Why `path` cannot be opened by OpenQuoteFile, in words: the system's reason ("No such file or
// directory", "Permission denied"), or "not a regular file".
std::string OpenFailureReason(const std::string& path);

// What tells one version of a file from another without reading it: the file itself (device and
// inode), its size, and its modification and change times. A file replaced by a rename or written
// to has another identity (unless it is written twice within the clock's resolution).
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = -1;     // -1: no file
    long long modified = 0;  // nanoseconds
    long long changed = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
FileIdentity IdentityOf(std::FILE* file);

// The first `maxSize` bytes (or fewer) of the regular file `path`; false when it cannot be opened
// or read. `identity`, when given, receives the identity of the file that was read.
bool ReadQuoteFileBytes(const std::string& path, std::size_t maxSize, std::string& content,
                        FileIdentity* identity = nullptr);

// The size of an open file in bytes, -1 when it cannot be told.
long long FileSize(std::FILE* file);

// The MASTER file a user means by `path`: a quote directory's folder stands for the MASTER file
// it holds (in any letter case); any other path stands for itself.
std::string MasterPathFor(const std::string& path);

// FindFileNoCase, then OpenQuoteFile.
QuoteFile OpenQuoteFileNoCase(const std::string& directory, const std::string& name);
