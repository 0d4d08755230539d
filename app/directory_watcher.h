#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

// Watches the files of the open quote directory and tells, once things have settled, which kind
// changed: the index files (MASTER, XMASTER, EMASTER) or the data file of the security on show.
// A burst of changes (a download writing a file in pieces, a tool rewriting several files) is
// told once, after a quiet moment. Files replaced by a rename are watched again under their name.
class DirectoryWatcher : public QObject {
    Q_OBJECT

public:
    explicit DirectoryWatcher(QObject* parent = nullptr);

    // Watches `directory` (ending in '/' or empty for none) with its index files; what they hold
    // now is the starting point.
    void Watch(const QString& directory);
    // The data file of the security on show (empty for none), from now on.
    void SetDataFile(const QString& dataFile);
    void Stop();

    // How long the files must be left alone before a change is told.
    static constexpr int kSettleMilliseconds = 250;

signals:
    void IndexChanged();
    void DataChanged();

private:
    // Size, times and identity of a file: what a change alters.
    struct Stamp {
        bool exists = false;
        qint64 size = 0;
        qint64 modified = 0;  // nanoseconds
        qint64 changed = 0;
        quint64 inode = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    static Stamp StampOf(const QString& path);
    QStringList IndexFiles() const;
    void Rewatch();
    void Settled();

    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QString m_directory;
    QString m_dataFile;
    QList<Stamp> m_indexStamps;
    Stamp m_dataStamp;
};
