#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <string>
#include <vector>

// The folder of one quote directory's watch lists, as files: one list a file, named after the
// list ("Metals.txt"), one symbol a line. The names Grafton writes spell out as %XX the bytes a
// file name cannot hold; a file made by hand keeps its own name ("50%.txt", "Tech.TXT") and is
// written back under it.

// The largest list file read: a hundred thousand symbols fill well under half of it.
inline constexpr qint64 kMaxListFileSize = 4 * 1024 * 1024;

// One list as its file holds it.
struct WatchListFile {
    QString path;  // the file the list came from, and is written to
    std::vector<std::string> symbols;
    QByteArray onDisk;  // the file's bytes as last read or written: another writer's change shows
};

// A file of the folder that is not read as a list, and why.
struct SkippedListFile {
    QString fileName;
    QString reason;  // "it is not a regular file"
};

struct WatchListFolder {
    std::map<QString, WatchListFile> lists;  // by list name
    std::vector<SkippedListFile> skipped;    // in file name order
};

// Reads every "*.txt" file of `folder` (any letter case of the suffix) through the one reader of
// small files (quotes/small_file.h): a file that is no regular file or is over kMaxListFileSize is
// skipped with the reason, as is a second file whose list name another file has (ignoring case).
// `known`, when given, holds the lists as read before: a file whose bytes are the same is not
// parsed again.
WatchListFolder ReadWatchListFolder(const QString& folder,
                                    const std::map<QString, WatchListFile>* known = nullptr);

// The file name Grafton gives the list `name`: the name's UTF-8 bytes, those a file name cannot
// hold (or that would hide it) as %XX, and ".txt".
QString WatchListFileName(const QString& name);
// The list name of the file `fileName`: without its suffix, %XX read back as bytes.
QString WatchListNameOfFile(const QString& fileName);

// The text of a list file as symbols (Windows-1252): UTF-8 text, or bytes of Windows-1252 where
// the text is no UTF-8.
std::vector<std::string> WatchListSymbols(const QByteArray& bytes);
// The text a list file holds: the symbols as UTF-8, one a line.
QByteArray WatchListBytes(const std::vector<std::string>& symbols);
// `symbols` without the empty ones and each one once, where it came first.
std::vector<std::string> WithoutRepeats(const std::vector<std::string>& symbols);
