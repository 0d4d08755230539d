#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "lists/watch_list_folder.h"

// The user's watch lists of the open quote directory: named lists of symbols, each in the order
// its symbols were added. Each list is a plain text file, one symbol a line, in a folder of
// Grafton's data folder named after the quote directory (its folder name and a hash of its
// path), so that each directory keeps its own lists. Files are replaced whole, never left half
// written; a file that is not read as a list is never written over.
//
// Another window (another Grafton) may change the same folder: the folder is watched and its
// changes taken, and each change made here starts from the file as it is on disk, so that the
// last writer of a list wins and no symbol added elsewhere is lost silently.
//
// Symbols are kept as the quote files hold them (Windows-1252) and written as UTF-8.
class WatchLists : public QObject {
    Q_OBJECT

public:
    // `dataFolder`: the folder that holds the lists of every quote directory (Grafton's data
    // folder, or a test's).
    explicit WatchLists(const QString& dataFolder, QObject* parent = nullptr);

    // The data folder a user's lists live in: QStandardPaths' AppDataLocation.
    static QString DefaultDataFolder();

    // Reads the lists of the quote directory `directory` (empty: none).
    void SetDirectory(const QString& directory);
    const QString& Directory() const { return m_directory; }
    // The folder of the directory's lists.
    QString Folder() const;

    // The lists' names, ordered ignoring case.
    QStringList Names() const;
    bool Contains(const QString& name) const;
    // The symbols of list `name` in their order; empty for no such list.
    std::vector<std::string> Symbols(const QString& name) const;
    // The files of the folder not read as lists, each "file: reason", in file name order.
    QStringList Skipped() const;

    // A new list `name` with `symbols` (a symbol given twice is kept once). False, with `error`,
    // when the name is taken or not usable, there is no directory, or the file cannot be written.
    bool Create(const QString& name, const std::vector<std::string>& symbols,
                QString* error = nullptr);
    // The list `name` made to hold `symbols`, created when it does not exist.
    bool Save(const QString& name, const std::vector<std::string>& symbols,
              QString* error = nullptr);
    bool Rename(const QString& from, const QString& to, QString* error = nullptr);
    bool Remove(const QString& name, QString* error = nullptr);
    // Adds `symbol` at the end of list `name` (nothing when it is there already).
    bool AddSymbol(const QString& name, const std::string& symbol, QString* error = nullptr);
    bool RemoveSymbol(const QString& name, const std::string& symbol, QString* error = nullptr);

    // A list made from the file `path` (one symbol a line, or a CSV's first column), named after
    // the file (with a number added when that name is taken); `name` receives the name.
    bool Import(const QString& path, QString* name, QString* error = nullptr);
    // Writes `symbols` to `path`, one a line.
    static bool Export(const std::vector<std::string>& symbols, const QString& path,
                       QString* error = nullptr);

    // `base`, or `base (2)`, `base (3)`, ... whichever is free.
    QString FreeName(const QString& base) const;
    // Why `name` cannot name a list (empty, too long, taken by another list or by a file of the
    // folder that is not read as a list); empty when it can.
    QString NameProblem(const QString& name, const QString& except = QString()) const;

    // Reads the folder again now, as its watcher does a moment after it changed.
    void Reread();

    static constexpr int kMaxNameLength = 64;
    // The largest file Import reads: a CSV's other columns may be wide.
    static constexpr qint64 kMaxImportFileSize = 64 * 1024 * 1024;

signals:
    // Lists were made, renamed, removed or changed (here or by another window), or another
    // directory's lists were read.
    void Changed();

private:
    // The file of list `name`: the one it came from, or the one a new list gets.
    QString FileOf(const QString& name) const;
    bool Write(const QString& name, const std::vector<std::string>& symbols, QString* error);
    // Changes list `name` by `edit`, starting from its file as it is now.
    bool Edit(const QString& name,
              const std::function<void(std::vector<std::string>& symbols)>& edit, QString* error);
    void Watch();

    QString m_dataFolder;
    QString m_directory;
    std::map<QString, WatchListFile> m_lists;
    std::vector<SkippedListFile> m_skipped;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;  // the folder's changes come in bursts: it is read once they settle
};
