/*
 * Keeps the lists and skipped files of the open quote directory's folder and keeps them in step
 * with the disk. SetDirectory reads the folder afresh. The watcher's directory and file signals
 * restart the single-shot m_settle timer, so a burst of changes ends in one Reread, which reuses
 * unchanged parses and emits Changed only when something differs. Each change checks names through
 * NameProblem and writes through Write, which replaces the file whole and updates m_lists. Edit
 * reads the file again first. Watch is called again whenever the set of list files may have
 * changed.
 */
#include "lists/watch_lists.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

#include "lists/quote_directory_folder.h"
#include "platform/safe_file.h"
#include "quotes/small_file.h"

namespace {

constexpr const char* kListsFolder = "Watch Lists";
// How long the folder must stay still before it is read again: a replace is a create and a
// rename, and another window may write several lists at once.
constexpr int kSettleMs = 150;

// The writer's own reason is preferred; the generic text is used only when the writer gave none.
QString Reason(const QString& error, const QString& otherwise) {
    return error.isEmpty() ? otherwise : error;
}

// Every `error` out-parameter is optional, so a null pointer just drops the message.
void SetError(QString* error, const QString& text) {
    if (error != nullptr) {
        *error = text;
    }
}

QString NoSuchList(const QString& name) {
    return QStringLiteral("There is no watch list named \"%1\".").arg(name);
}

// Whether anything is at `path`, a link to nothing included.
bool Occupied(const QString& path) {
    // exists() follows links, so a link to nothing reports false; isSymLink still counts it, which
    // keeps a name from being handed out where a broken link sits.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The comparison is in order, which works because both vectors come from the reader in file name
// order.
bool SameSkipped(const std::vector<SkippedListFile>& a, const std::vector<SkippedListFile>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const SkippedListFile& x, const SkippedListFile& y) {
                          return x.fileName == y.fileName && x.reason == y.reason;
                      });
}

bool SameLists(const std::map<QString, WatchListFile>& a,
               const std::map<QString, WatchListFile>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        // Symbols are not compared: they follow from the bytes, since they are either parsed from
        // them or reused for identical bytes.
        return x.first == y.first && x.second.path == y.second.path &&
               x.second.onDisk == y.second.onDisk;
    });
}

}  // namespace

WatchLists::WatchLists(const QString& dataFolder, QObject* parent)
    : QObject(parent), m_dataFolder(dataFolder) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &WatchLists::Reread);
    // Every change restarts the running timer, so Reread runs only once kSettleMs have passed
    // without a further change.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle,
            qOverload<>(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_settle, qOverload<>(&QTimer::start));
}

QString WatchLists::DefaultDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString WatchLists::Folder() const {
    return QuoteDirectoryFolder(m_dataFolder, QLatin1String(kListsFolder), m_directory);
}

void WatchLists::SetDirectory(const QString& directory) {
    m_directory = directory;
    // A pending Reread would belong to the previous directory, so it is cancelled. No earlier
    // lists are passed to the reader, so every file is parsed, and Changed is always emitted.
    m_settle.stop();
    WatchListFolder read = ReadWatchListFolder(Folder());
    m_lists = std::move(read.lists);
    m_skipped = std::move(read.skipped);
    Watch();
    emit Changed();
}

void WatchLists::Reread() {
    // The method can also be called directly while the timer is running, and stopping it avoids a
    // second read. Watch runs again because files may have come or gone.
    m_settle.stop();
    WatchListFolder read = ReadWatchListFolder(Folder(), &m_lists);
    const bool changed = !SameLists(read.lists, m_lists) || !SameSkipped(read.skipped, m_skipped);
    m_lists = std::move(read.lists);
    m_skipped = std::move(read.skipped);
    Watch();
    if (changed) {
        emit Changed();
    }
}

void WatchLists::Watch() {
    // The watcher is cleared entirely and rebuilt from the current state, removing paths only when
    // there are some.
    if (!m_watcher.files().isEmpty()) {
        m_watcher.removePaths(m_watcher.files());
    }
    if (!m_watcher.directories().isEmpty()) {
        m_watcher.removePaths(m_watcher.directories());
    }
    const QString folder = Folder();
    if (folder.isEmpty()) {
        return;
    }
    // A folder not made yet is seen made from the nearest folder above it.
    QString watched = folder;
    // Climbs until it finds an existing folder. For example, when ".../Watch Lists/X" is missing
    // but ".../Watch Lists" exists, the parent is watched. Its change triggers Reread, which calls
    // Watch again and so moves one level closer each time.
    while (!QFileInfo(watched).isDir()) {
        const QString up = QFileInfo(watched).absolutePath();
        // The root's parent is the root itself, so reaching it with no folder found leaves nothing
        // watched.
        if (up == watched) {
            return;
        }
        watched = up;
    }
    m_watcher.addPath(watched);
    // List files are watched only when the list folder itself is watched.
    if (watched != folder) {
        return;
    }
    // A list edited in place changes its file, not the folder.
    QStringList files;
    // Only files read as lists are watched; skipped files are not.
    for (const auto& entry : m_lists) {
        files << entry.second.path;
    }
    if (!files.isEmpty()) {
        m_watcher.addPaths(files);
    }
}

QStringList WatchLists::Names() const {
    QStringList names;
    for (const auto& entry : m_lists) {
        names << entry.first;
    }
    // The map's order is case-sensitive. This sort ignores case, and being stable it keeps names
    // that tie in their map order.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

bool WatchLists::Contains(const QString& name) const {
    return m_lists.count(name) != 0;
}

std::vector<std::string> WatchLists::Symbols(const QString& name) const {
    const auto found = m_lists.find(name);
    return found != m_lists.end() ? found->second.symbols : std::vector<std::string>();
}

QStringList WatchLists::Skipped() const {
    QStringList skipped;
    for (const SkippedListFile& file : m_skipped) {
        skipped << QStringLiteral("%1: %2").arg(file.fileName, file.reason);
    }
    return skipped;
}

QString WatchLists::NameProblem(const QString& name, const QString& except) const {
    if (name.trimmed().isEmpty()) {
        return QStringLiteral("A watch list needs a name.");
    }
    // Blanks at either end are rejected rather than trimmed away.
    if (name != name.trimmed()) {
        return QStringLiteral("A watch list's name cannot begin or end with a blank.");
    }
    // The length is counted in QString units.
    if (name.size() > kMaxNameLength) {
        return QStringLiteral("A watch list's name can be at most %1 characters long.")
            .arg(kMaxNameLength);
    }
    for (const auto& entry : m_lists) {
        // `except` lets a list being renamed change only the case of its own name, such as "tech"
        // to "Tech".
        if (entry.first != except && entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            return QStringLiteral("There is a watch list named \"%1\" already.").arg(entry.first);
        }
    }
    // The folder, not only the lists read: a file the reading skipped keeps its name.
    for (const SkippedListFile& file : m_skipped) {
        // Allowing this name would write a list over a file that was not read as one.
        if (WatchListNameOfFile(file.fileName).compare(name, Qt::CaseInsensitive) == 0) {
            return QStringLiteral(
                       "The file %1 of the watch lists' folder has that name but is not read "
                       "as a watch list (%2); move it away or choose another name.")
                .arg(QDir::toNativeSeparators(Folder() + QLatin1Char('/') + file.fileName),
                     file.reason);
        }
    }
    const QString file = Folder() + QLatin1Char('/') + WatchListFileName(name);
    // A rename whose new name maps to the list's own current file must not be blocked by that
    // file.
    const bool ownFile = !except.isEmpty() && Contains(except) && FileOf(except) == file;
    // This catches anything that has appeared at the target path since the last read, such as a
    // new file or a dangling link. A name held by a list was already reported by the loop above,
    // or it is the list being renamed.
    if (!Folder().isEmpty() && !ownFile && !Contains(name) && Occupied(file)) {
        return QStringLiteral("There is a file %1 in the watch lists' folder already.")
            .arg(QDir::toNativeSeparators(file));
    }
    return {};
}

QString WatchLists::FreeName(const QString& base) const {
    // Five characters are kept free for a suffix such as " (12)". For example, a 64-character base
    // is cut to 59 characters, and "... (2)" then has 63.
    const QString trimmed = base.trimmed().left(kMaxNameLength - 5);
    const QString start = trimmed.isEmpty() ? QStringLiteral("Watch List") : trimmed;
    QString name = start;
    // No `except` is passed, so every existing list, skipped file and occupied path counts as
    // taken.
    for (int number = 2; !NameProblem(name).isEmpty(); ++number) {
        name = QStringLiteral("%1 (%2)").arg(start).arg(number);
    }
    return name;
}

QString WatchLists::FileOf(const QString& name) const {
    const auto found = m_lists.find(name);
    // An existing list keeps the file it came from, even a hand-named one like "Tech.TXT". Only a
    // new list gets the generated name.
    if (found != m_lists.end()) {
        return found->second.path;
    }
    return Folder() + QLatin1Char('/') + WatchListFileName(name);
}

// Write does not check the name itself; its callers do that before calling it. It neither emits
// Changed nor calls Watch.
bool WatchLists::Write(const QString& name, const std::vector<std::string>& symbols,
                       QString* error) {
    const QString folder = Folder();
    if (folder.isEmpty()) {
        SetError(error, QStringLiteral("No quote directory is open."));
        return false;
    }
    const QByteArray bytes = WatchListBytes(symbols);
    // A file larger than kMaxListFileSize would be skipped by the next read, so it is refused
    // before anything is written.
    if (bytes.size() > kMaxListFileSize) {
        SetError(error, QStringLiteral("More symbols than a watch list can hold (%1 MiB of text).")
                            .arg(kMaxListFileSize / (1024 * 1024)));
        return false;
    }
    // mkpath creates the whole folder chain the first time a list is written.
    if (!QDir().mkpath(folder)) {
        SetError(error, QStringLiteral("cannot make the folder %1").arg(folder));
        return false;
    }
    const QString path = FileOf(name);
    QString reason;
    if (!WriteFileSafely(path, bytes, &reason)) {
        SetError(error, Reason(reason, QStringLiteral("cannot write %1").arg(path)));
        return false;
    }
    // The written bytes are stored as onDisk, so the next Reread finds them unchanged and does not
    // count this write as a change from elsewhere.
    m_lists[name] = {path, symbols, bytes};
    return true;
}

bool WatchLists::Create(const QString& name, const std::vector<std::string>& symbols,
                        QString* error) {
    const QString problem = NameProblem(name);
    if (!problem.isEmpty()) {
        SetError(error, problem);
        return false;
    }
    // Repeated and empty symbols are dropped. Watch must then pick up the new file and possibly
    // the folder, which may only just have been made.
    if (!Write(name, WithoutRepeats(symbols), error)) {
        return false;
    }
    Watch();
    emit Changed();
    return true;
}

bool WatchLists::Save(const QString& name, const std::vector<std::string>& symbols,
                      QString* error) {
    if (!Contains(name)) {
        return Create(name, symbols, error);
    }
    // For an existing list the set of files stays the same, so Watch is not needed.
    if (!Write(name, WithoutRepeats(symbols), error)) {
        return false;
    }
    emit Changed();
    return true;
}

bool WatchLists::Edit(const QString& name,
                      const std::function<void(std::vector<std::string>& symbols)>& edit,
                      QString* error) {
    const auto found = m_lists.find(name);
    if (found == m_lists.end()) {
        SetError(error, NoSuchList(name));
        return false;
    }
    // Another window may have written the list since it was read here: the change is made to
    // what the file holds now.
    const QString path = found->second.path;
    const SmallFile now = ReadSmallFile(QFile::encodeName(path).toStdString(), kMaxListFileSize);
    if (now.status == SmallFileStatus::kAbsent) {
        // A vanished file removes the list here and emits Changed, even though the call returns
        // false.
        m_lists.erase(found);
        emit Changed();
        SetError(error, QStringLiteral("The watch list \"%1\" has been deleted meanwhile (its "
                                       "file %2 is gone), in another window perhaps.")
                            .arg(name, QDir::toNativeSeparators(path)));
        return false;
    }
    // Any other read failure leaves the in-memory list untouched.
    if (now.status != SmallFileStatus::kRead) {
        SetError(error,
                 QStringLiteral("cannot read %1: %2; the watch list is left as it is")
                     .arg(QDir::toNativeSeparators(path), QString::fromStdString(now.reason)));
        return false;
    }
    const QByteArray bytes(now.content.data(), static_cast<qsizetype>(now.content.size()));
    std::vector<std::string> symbols =
        bytes == found->second.onDisk ? found->second.symbols : WatchListSymbols(bytes);
    const std::vector<std::string> before = symbols;
    edit(symbols);
    // An edit that changes nothing is not written, for example adding a symbol that is already
    // present. If the file changed elsewhere, the in-memory copy still catches up.
    if (symbols == before) {
        if (bytes != found->second.onDisk) {
            found->second.symbols = std::move(symbols);
            found->second.onDisk = bytes;
            emit Changed();
        }
        return true;
    }
    // The edited symbols are written as they are, without being passed through WithoutRepeats.
    if (!Write(name, symbols, error)) {
        return false;
    }
    emit Changed();
    return true;
}

bool WatchLists::Rename(const QString& from, const QString& to, QString* error) {
    if (!Contains(from)) {
        SetError(error, NoSuchList(from));
        return false;
    }
    // An identical name succeeds before any name check or disk access.
    if (from == to) {
        return true;
    }
    const QString problem = NameProblem(to, from);
    if (!problem.isEmpty()) {
        SetError(error, problem);
        return false;
    }
    // The symbols as the file holds them now; the new file is written in full before the old
    // one goes.
    std::vector<std::string> symbols;
    // The lambda only copies the symbols and leaves them unchanged, so Edit writes nothing. It
    // only brings m_lists[from] up to date with the file and fails if the file is gone.
    if (!Edit(
            from, [&symbols](std::vector<std::string>& now) { symbols = now; }, error)) {
        return false;
    }
    const QString oldPath = FileOf(from);
    // A copy of the old entry is kept so that it can be put back if writing the new file fails.
    const WatchListFile old = m_lists[from];
    m_lists.erase(from);
    if (!Write(to, symbols, error)) {
        m_lists[from] = old;
        return false;
    }
    // When both names map to the same path, the file just written is not removed. Any failure to
    // remove the old file is ignored.
    if (FileOf(to) != oldPath) {
        QFile::remove(oldPath);
    }
    Watch();
    emit Changed();
    return true;
}

bool WatchLists::Remove(const QString& name, QString* error) {
    if (!Contains(name)) {
        SetError(error, NoSuchList(name));
        return false;
    }
    QFile file(FileOf(name));
    // A file that is already gone is not an error; the list is simply dropped.
    if (Occupied(file.fileName()) && !file.remove()) {
        SetError(error,
                 QStringLiteral("cannot remove %1: %2").arg(file.fileName(), file.errorString()));
        return false;
    }
    m_lists.erase(name);
    emit Changed();
    return true;
}

bool WatchLists::AddSymbol(const QString& name, const std::string& symbol, QString* error) {
    return Edit(
        name,
        [&symbol](std::vector<std::string>& symbols) {
            // A symbol already in the list is not added again, so Edit then writes nothing.
            if (std::find(symbols.begin(), symbols.end(), symbol) == symbols.end()) {
                symbols.push_back(symbol);
            }
        },
        error);
}

bool WatchLists::RemoveSymbol(const QString& name, const std::string& symbol, QString* error) {
    // std::erase removes every occurrence of the symbol, not only the first one.
    return Edit(
        name, [&symbol](std::vector<std::string>& symbols) { std::erase(symbols, symbol); }, error);
}

bool WatchLists::Import(const QString& path, QString* name, QString* error) {
    const SmallFile file = ReadSmallFile(QFile::encodeName(path).toStdString(), kMaxImportFileSize);
    if (file.status != SmallFileStatus::kRead) {
        // An absent file carries no reason of its own, so a fixed text is used.
        const QString reason = file.status == SmallFileStatus::kAbsent
                                   ? QStringLiteral("No such file or directory")
                                   : QString::fromStdString(file.reason);
        SetError(error, QStringLiteral("cannot read %1: %2").arg(path, reason));
        return false;
    }
    // completeBaseName drops only the last suffix, so "my.list.csv" is imported as "my.list", and
    // FreeName adds a number when that name is taken.
    const QString listName = FreeName(QFileInfo(path).completeBaseName());
    const QByteArray bytes(file.content.data(), static_cast<qsizetype>(file.content.size()));
    if (!Create(listName, WatchListSymbols(bytes), error)) {
        return false;
    }
    if (name != nullptr) {
        *name = listName;
    }
    return true;
}

bool WatchLists::Export(const std::vector<std::string>& symbols, const QString& path,
                        QString* error) {
    QString reason;
    // Export is static and uses no list state, and it applies no size limit to what it writes.
    if (!WriteFileSafely(path, WatchListBytes(symbols), &reason)) {
        SetError(error, Reason(reason, QStringLiteral("cannot write %1").arg(path)));
        return false;
    }
    return true;
}
