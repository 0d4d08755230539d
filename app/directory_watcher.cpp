#include "app/directory_watcher.h"

#include <sys/stat.h>
#include <QFile>

#include "quotes/quote_file.h"

DirectoryWatcher::DirectoryWatcher(QObject* parent) : QObject(parent) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, &DirectoryWatcher::Settled);
    auto changed = [this] {
        Rewatch();
        m_settle.start();
    };
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, changed);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, changed);
}

DirectoryWatcher::Stamp DirectoryWatcher::StampOf(const QString& path) {
    Stamp stamp;
    struct stat info;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return stamp;
    }
    auto nanoseconds = [](const timespec& time) {
        return static_cast<qint64>(time.tv_sec) * 1000000000 + time.tv_nsec;
    };
    stamp.exists = true;
    stamp.size = info.st_size;
    stamp.modified = nanoseconds(info.st_mtim);
    stamp.changed = nanoseconds(info.st_ctim);
    stamp.inode = info.st_ino;
    return stamp;
}

QStringList DirectoryWatcher::IndexFiles() const {
    QStringList files;
    const std::string directory = QFile::encodeName(m_directory).toStdString();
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
    m_dataStamp = StampOf(m_dataFile);
    if (!m_directory.isEmpty()) {
        Rewatch();
    }
}

void DirectoryWatcher::Stop() {
    m_settle.stop();
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    if (!watched.isEmpty()) {
        m_watcher.removePaths(watched);
    }
    m_indexStamps.clear();
    m_dataFile.clear();
    m_dataStamp = {};
}

void DirectoryWatcher::Rewatch() {
    QStringList paths{m_directory};
    paths << IndexFiles();
    if (!m_dataFile.isEmpty()) {
        paths << m_dataFile;
    }
    for (const QString& path : paths) {
        if (QFile::exists(path) && !m_watcher.files().contains(path) &&
            !m_watcher.directories().contains(path)) {
            m_watcher.addPath(path);
        }
    }
}

void DirectoryWatcher::Settled() {
    QList<Stamp> indexStamps;
    for (const QString& file : IndexFiles()) {
        indexStamps << StampOf(file);
    }
    const Stamp dataStamp = StampOf(m_dataFile);
    if (indexStamps != m_indexStamps) {
        m_indexStamps = indexStamps;
        m_dataStamp = dataStamp;
        emit IndexChanged();
    } else if (dataStamp != m_dataStamp) {
        m_dataStamp = dataStamp;
        emit DataChanged();
    }
}
