/*
 * Watches the quote directory, its parent folder, the MASTER, XMASTER and EMASTER index files and
 * the data file of the security on show with a QFileSystemWatcher, and debounces changes through a
 * single-shot settle timer. Each reported change first calls Rewatch, which renews watches on
 * paths whose device and inode changed or that came back, and then restarts the timer. When the
 * timer fires, Settled compares fresh stamps with those last seen and emits IndexChanged or
 * DataChanged, index first, then always emits Looked. While the directory is missing, a poll timer
 * reports its return as a change.
 */
#include "app/directory_watcher.h"

#include <sys/stat.h>
#include <QFile>
#include <QFileInfo>

#include "chart/bars.h"
#include "quotes/quote_file.h"
#include "quotes/series_reader.h"

DirectoryWatcher::DirectoryWatcher(QObject* parent) : QObject(parent) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, &DirectoryWatcher::Settled);
    auto changed = [this] {
        Rewatch();
        // Restarting the timer on each event pushes the report back, so a burst is told once, 250
        // ms after its last event.
        m_settle.start();
    };
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, changed);
    // The folder that holds the quote directory tells when the directory is moved away or another
    // takes its name (nothing inside the directory does); its other changes are not ours.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
            [this, changed](const QString& path) {
                // A change to the directory itself always counts, but a change to the parent
                // folder counts only when the directory's path now names another folder or none.
                if (path != ParentFolder() || FolderReplaced()) {
                    changed();
                }
            });
    m_missingFolderPoll.setInterval(kMissingFolderPollMilliseconds);
    connect(&m_missingFolderPoll, &QTimer::timeout, this, [this, changed] {
        if (QFileInfo(m_directory).isDir()) {
            changed();
        }
    });
}

QString DirectoryWatcher::ParentFolder() const {
    QString folder = m_directory;
    // Trailing slashes are stripped but a lone "/" is kept. For example, "/data/quotes/" gives
    // "/data", "/quotes/" gives "/", and "quotes/" has no slash and gives an empty string.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) {
        folder.chop(1);
    }
    const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : slash == 0 ? QStringLiteral("/") : folder.left(slash);
}

bool DirectoryWatcher::FolderReplaced() const {
    Node node;
    const bool exists = NodeOf(m_directory, node);
    const auto watched = m_watchedNodes.constFind(m_directory);
    // The folder counts as replaced when its existence differs from whether a node was recorded,
    // or when both exist with a different device or inode. For example, a removed folder that was
    // watched gives true on the first test.
    return exists != (watched != m_watchedNodes.constEnd()) || (exists && *watched != node);
}

bool DirectoryWatcher::NodeOf(const QString& path, Node& node) {
    const Stamp stamp = StampOf(path);
    if (!stamp) {
        return false;
    }
    node = {static_cast<quint64>(stamp->device), static_cast<quint64>(stamp->inode)};
    return true;
}

DirectoryWatcher::Stamp DirectoryWatcher::StampOf(const QString& path) {
    // An empty path has no stamp, so an empty data file always compares as nullopt.
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return FileStamp::OfPath(QFile::encodeName(path).toStdString());
}

QStringList DirectoryWatcher::IndexFiles() const {
    QStringList files;
    const std::string directory = QFile::encodeName(m_directory).toStdString();
    // The list always has three entries in this order, so stamp lists taken at different moments
    // compare entry by entry.
    for (const char* name : {"MASTER", "XMASTER", "EMASTER"}) {
        files << QFile::decodeName(FindFileNoCase(directory, name).c_str());
    }
    return files;
}

void DirectoryWatcher::Watch(const QString& directory) {
    Stop();
    m_directory = directory;
    if (m_directory.isEmpty()) {
        return;
    }
    Rewatch();
    for (const QString& file : IndexFiles()) {
        // The index stamps are taken after Rewatch, as the baseline Settled compares against.
        m_indexStamps << StampOf(file);
    }
}

void DirectoryWatcher::SetDataFile(const QString& dataFile) {
    if (dataFile == m_dataFile) {
        return;
    }
    if (!m_dataFile.isEmpty() && m_watcher.files().contains(m_dataFile)) {
        m_watcher.removePath(m_dataFile);
    }
    m_dataFile = dataFile;
    // The new file's stamp becomes the baseline, so switching files is not itself reported as a
    // data change.
    m_dataStamp = StampOf(m_dataFile);
    if (!m_directory.isEmpty()) {
        Rewatch();
    }
}

void DirectoryWatcher::FollowSecurityOnShow(const CBars& bars) {
    // A loaded series gives its own data file path; otherwise the path is built from the directory
    // and the current symbol.
    if (bars.IsSeriesLoaded()) {
        SetDataFile(QFile::decodeName(bars.Series().dataFile.c_str()));
        return;
    }
    const char* symbol = bars.GetSymbol(bars.GetCurrentIndex());
    const char* directory = bars.GetDirectory();
    const QString dataFile = symbol != nullptr && directory != nullptr
                                 ? QFile::decodeName(SecurityDataFile(directory, symbol).c_str())
                                 : QString();
    // When the path is the same as the one already followed, the stamp is kept and no recheck is
    // scheduled.
    if (dataFile == m_dataFile) {
        return;
    }
    SetDataFile(dataFile);
    if (!m_dataFile.isEmpty()) {
        m_dataStamp = {};  // what the failed load saw is not known: look again once settled
        m_settle.start();
    }
}

void DirectoryWatcher::Stop() {
    m_settle.stop();
    m_missingFolderPoll.stop();
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    // removePaths is called only with a non-empty list.
    if (!watched.isEmpty()) {
        m_watcher.removePaths(watched);
    }
    m_watchedNodes.clear();
    m_indexStamps.clear();
    m_dataFile.clear();
    m_dataStamp = {};
}

void DirectoryWatcher::Rewatch() {
    QStringList paths{m_directory};
    const QString parent = ParentFolder();
    // For "/" the parent is "/" itself and is not added twice.
    if (!parent.isEmpty() && parent != m_directory) {
        paths << parent;
    }
    paths << IndexFiles();
    if (!m_dataFile.isEmpty()) {
        paths << m_dataFile;
    }
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    for (const QString& path : paths) {
        Node node;
        const bool exists = NodeOf(path, node);
        bool watching = watched.contains(path);
        // A path that names another file or folder now (replaced by a rename, a folder moved
        // away and another put in its place) is watched anew.
        if (watching && (!exists || m_watchedNodes.value(path) != node)) {
            m_watcher.removePath(path);
            m_watchedNodes.remove(path);
            watching = false;
        }
        // addPath fails for a path that does not exist; such a path is added by a later Rewatch
        // once it appears, because it is neither watched nor recorded.
        if (!watching && exists && m_watcher.addPath(path)) {
            m_watchedNodes.insert(path, node);
        }
    }
    // The poll runs only while the directory is not a folder; an active poll is not restarted.
    if (QFileInfo(m_directory).isDir()) {
        m_missingFolderPoll.stop();
    } else if (!m_missingFolderPoll.isActive()) {
        m_missingFolderPoll.start();
    }
}

void DirectoryWatcher::Settled() {
    QList<Stamp> indexStamps;
    for (const QString& file : IndexFiles()) {
        indexStamps << StampOf(file);
    }
    const Stamp dataStamp = StampOf(m_dataFile);
    // An index change takes precedence and also adopts the new data stamp, so a data change in the
    // same burst is not told separately.
    if (indexStamps != m_indexStamps) {
        m_indexStamps = indexStamps;
        m_dataStamp = dataStamp;
        emit IndexChanged();
    } else if (dataStamp != m_dataStamp) {
        m_dataStamp = dataStamp;
        emit DataChanged();
    }
    emit Looked();
}
