#pragma once

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <optional>

#include "quotes/file_stamp.h"

// Watches the files of the open quote directory and tells, once things have settled, which kind
// changed: the index files (MASTER, XMASTER, EMASTER) or the data file of the security on show.
// A burst of changes (a download writing a file in pieces, a tool rewriting several files) is
// told once, after a quiet moment. Files replaced by a rename, and the folder itself when it is
// replaced as a whole (moved away and another put in its place, or removed and made again), are
// watched again under their names; while the folder is missing, the watcher looks for it now and
// then.
class CBars;

class DirectoryWatcher : public QObject {
    Q_OBJECT

public:
    explicit DirectoryWatcher(QObject* parent = nullptr);

    // Watches `directory` (ending in '/' or empty for none) with its index files; what they hold
    // now is the starting point.
    void Watch(const QString& directory);
    // The data file of the security on show (empty for none), from now on.
    void SetDataFile(const QString& dataFile);
    // The data file of the security on show in `bars`, whether or not it could be loaded: a file
    // that holds only its header, or is missing for a moment, is followed until its records come.
    // After a failed load the file is tried again once things settle, in case the records came
    // between the load and this call.
    void FollowSecurityOnShow(const CBars& bars);
    void Stop();

    // How long the files must be left alone before a change is told.
    static constexpr int kSettleMilliseconds = 250;
    // How often a missing folder is looked for.
    static constexpr int kMissingFolderPollMilliseconds = 500;

signals:
    void IndexChanged();
    void DataChanged();
    // The files have been looked at once things settled after a change, whether or not anything
    // was told: tests wait for it instead of waiting a while.
    void Looked();

private:
    // Size, times and identity of a file: what a change alters; none for no file.
    using Stamp = std::optional<FileStamp>;
    static Stamp StampOf(const QString& path);
    QStringList IndexFiles() const;
    void Rewatch();
    void Settled();

    // The file or folder a watched path named when the watch began: device and inode.
    struct Node {
        quint64 device = 0;
        quint64 inode = 0;
        friend bool operator==(const Node&, const Node&) = default;
    };
    static bool NodeOf(const QString& path, Node& node);
    // The folder that holds the quote directory; empty for none.
    QString ParentFolder() const;
    // The directory's path names another folder than the one watched, or none, or one again.
    bool FolderReplaced() const;

    QFileSystemWatcher m_watcher;
    QHash<QString, Node> m_watchedNodes;
    QTimer m_settle;
    QTimer m_missingFolderPoll;
    QString m_directory;
    QString m_dataFile;
    QList<Stamp> m_indexStamps;
    Stamp m_dataStamp;
};
