#include "lists/watch_lists.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <algorithm>

#include "platform/safe_file.h"
#include "quotes/text_encoding.h"
#include "symbols/watch_list_text.h"

namespace {

constexpr const char* kListsFolder = "Watch Lists";
constexpr const char* kSuffix = ".txt";
// A list file is a few hundred symbols; a file far larger is no list of ours.
constexpr qint64 kMaxListFileSize = 4 * 1024 * 1024;

// A name as a file name: the bytes a file name cannot hold (or that would hide it, or make it
// another name) written as %XX.
QString FileNameOf(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    QByteArray encoded;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == '%' || c == ':' ||
            (i == 0 && c == '.')) {
            encoded += '%';
            encoded += QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
        } else {
            encoded += static_cast<char>(c);
        }
    }
    return QString::fromUtf8(encoded) + QLatin1String(kSuffix);
}

QString NameOfFile(const QString& fileName) {
    const QString stem = fileName.left(fileName.size() - static_cast<qsizetype>(strlen(kSuffix)));
    return QString::fromUtf8(QByteArray::fromPercentEncoding(stem.toUtf8()));
}

QString Reason(const QString& error, const QString& otherwise) {
    return error.isEmpty() ? otherwise : error;
}

void SetError(QString* error, const QString& text) {
    if (error != nullptr) {
        *error = text;
    }
}

std::vector<std::string> WithoutRepeats(const std::vector<std::string>& symbols) {
    std::vector<std::string> kept;
    for (const std::string& symbol : symbols) {
        if (!symbol.empty() && std::find(kept.begin(), kept.end(), symbol) == kept.end()) {
            kept.push_back(symbol);
        }
    }
    return kept;
}

}  // namespace

std::vector<std::string> WatchListSymbols(const QByteArray& bytes) {
    const std::vector<std::string> read = ParseWatchListText(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    QStringDecoder utf8(QStringDecoder::Utf8);
    std::vector<std::string> symbols;
    symbols.reserve(read.size());
    for (const std::string& symbol : read) {
        (void)utf8(QByteArrayView(symbol.data(), static_cast<qsizetype>(symbol.size())));
        const bool isUtf8 = !utf8.hasError();
        utf8.resetState();
        symbols.push_back(isUtf8 ? Utf8ToWindows1252(symbol) : symbol);
    }
    return symbols;
}

WatchLists::WatchLists(const QString& dataFolder, QObject* parent)
    : QObject(parent), m_dataFolder(dataFolder) {}

QString WatchLists::DefaultDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString WatchLists::Folder() const {
    if (m_directory.isEmpty() || m_dataFolder.isEmpty()) {
        return {};
    }
    const QString path = QDir::cleanPath(QFileInfo(m_directory).absoluteFilePath());
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(path), QCryptographicHash::Sha1).toHex().left(8);
    QString base = QFileInfo(path).fileName();
    if (base.isEmpty()) {
        base = QStringLiteral("root");
    }
    base = FileNameOf(base);
    base.chop(static_cast<qsizetype>(strlen(kSuffix)));
    return m_dataFolder + QLatin1Char('/') + QLatin1String(kListsFolder) + QLatin1Char('/') + base +
           QLatin1Char('-') + QString::fromLatin1(hash);
}

void WatchLists::SetDirectory(const QString& directory) {
    m_directory = directory;
    m_lists.clear();
    const QString folder = Folder();
    if (!folder.isEmpty()) {
        const QDir dir(folder);
        for (const QFileInfo& file :
             dir.entryInfoList({QStringLiteral("*") + QLatin1String(kSuffix)}, QDir::Files)) {
            QFile list(file.absoluteFilePath());
            if (file.size() > kMaxListFileSize || !list.open(QIODevice::ReadOnly)) {
                continue;
            }
            m_lists[NameOfFile(file.fileName())] = WatchListSymbols(list.readAll());
        }
    }
    emit Changed();
}

QStringList WatchLists::Names() const {
    QStringList names;
    for (const auto& entry : m_lists) {
        names << entry.first;
    }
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
    return found != m_lists.end() ? found->second : std::vector<std::string>();
}

QString WatchLists::NameProblem(const QString& name, const QString& except) const {
    if (name.trimmed().isEmpty()) {
        return QStringLiteral("A watch list needs a name.");
    }
    if (name != name.trimmed()) {
        return QStringLiteral("A watch list's name cannot begin or end with a blank.");
    }
    if (name.size() > kMaxNameLength) {
        return QStringLiteral("A watch list's name can be at most %1 characters long.")
            .arg(kMaxNameLength);
    }
    for (const auto& entry : m_lists) {
        if (entry.first != except && entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            return QStringLiteral("There is a watch list named \"%1\" already.").arg(entry.first);
        }
    }
    return {};
}

QString WatchLists::FreeName(const QString& base) const {
    const QString trimmed = base.trimmed().left(kMaxNameLength - 5);
    const QString start = trimmed.isEmpty() ? QStringLiteral("Watch List") : trimmed;
    QString name = start;
    for (int number = 2; !NameProblem(name).isEmpty(); ++number) {
        name = QStringLiteral("%1 (%2)").arg(start).arg(number);
    }
    return name;
}

QString WatchLists::FileOf(const QString& name) const {
    return Folder() + QLatin1Char('/') + FileNameOf(name);
}

bool WatchLists::Write(const QString& name, const std::vector<std::string>& symbols,
                       QString* error) {
    const QString folder = Folder();
    if (folder.isEmpty()) {
        SetError(error, QStringLiteral("No quote directory is open."));
        return false;
    }
    if (!QDir().mkpath(folder)) {
        SetError(error, QStringLiteral("cannot make the folder %1").arg(folder));
        return false;
    }
    if (!Export(symbols, FileOf(name), error)) {
        return false;
    }
    m_lists[name] = symbols;
    return true;
}

bool WatchLists::Create(const QString& name, const std::vector<std::string>& symbols,
                        QString* error) {
    const QString problem = NameProblem(name);
    if (!problem.isEmpty()) {
        SetError(error, problem);
        return false;
    }
    if (!Write(name, WithoutRepeats(symbols), error)) {
        return false;
    }
    emit Changed();
    return true;
}

bool WatchLists::Save(const QString& name, const std::vector<std::string>& symbols,
                      QString* error) {
    if (!Contains(name)) {
        return Create(name, symbols, error);
    }
    if (!Write(name, WithoutRepeats(symbols), error)) {
        return false;
    }
    emit Changed();
    return true;
}

bool WatchLists::Rename(const QString& from, const QString& to, QString* error) {
    if (!Contains(from)) {
        SetError(error, QStringLiteral("There is no watch list named \"%1\".").arg(from));
        return false;
    }
    if (from == to) {
        return true;
    }
    const QString problem = NameProblem(to, from);
    if (!problem.isEmpty()) {
        SetError(error, problem);
        return false;
    }
    // The new file is written in full before the old one goes.
    const std::vector<std::string> symbols = m_lists[from];
    if (!Write(to, symbols, error)) {
        return false;
    }
    if (FileOf(from) != FileOf(to)) {
        QFile::remove(FileOf(from));
    }
    m_lists.erase(from);
    emit Changed();
    return true;
}

bool WatchLists::Remove(const QString& name, QString* error) {
    if (!Contains(name)) {
        SetError(error, QStringLiteral("There is no watch list named \"%1\".").arg(name));
        return false;
    }
    QFile file(FileOf(name));
    if (file.exists() && !file.remove()) {
        SetError(error,
                 QStringLiteral("cannot remove %1: %2").arg(file.fileName(), file.errorString()));
        return false;
    }
    m_lists.erase(name);
    emit Changed();
    return true;
}

bool WatchLists::AddSymbol(const QString& name, const std::string& symbol, QString* error) {
    if (!Contains(name)) {
        SetError(error, QStringLiteral("There is no watch list named \"%1\".").arg(name));
        return false;
    }
    std::vector<std::string> symbols = m_lists[name];
    if (std::find(symbols.begin(), symbols.end(), symbol) != symbols.end()) {
        return true;
    }
    symbols.push_back(symbol);
    return Save(name, symbols, error);
}

bool WatchLists::RemoveSymbol(const QString& name, const std::string& symbol, QString* error) {
    if (!Contains(name)) {
        SetError(error, QStringLiteral("There is no watch list named \"%1\".").arg(name));
        return false;
    }
    std::vector<std::string> symbols = m_lists[name];
    std::erase(symbols, symbol);
    return Save(name, symbols, error);
}

bool WatchLists::Import(const QString& path, QString* name, QString* error) {
    QFile file(path);
    const QFileInfo info(path);
    if (!info.isFile()) {
        SetError(error, QStringLiteral("cannot read %1: it is not a file").arg(path));
        return false;
    }
    if (info.size() > kMaxListFileSize) {
        SetError(error, QStringLiteral("%1 is too large for a watch list").arg(path));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(error, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return false;
    }
    const QString listName = FreeName(info.completeBaseName());
    if (!Create(listName, WatchListSymbols(file.readAll()), error)) {
        return false;
    }
    if (name != nullptr) {
        *name = listName;
    }
    return true;
}

bool WatchLists::Export(const std::vector<std::string>& symbols, const QString& path,
                        QString* error) {
    std::vector<std::string> utf8;
    utf8.reserve(symbols.size());
    for (const std::string& symbol : symbols) {
        utf8.push_back(Windows1252ToUtf8(symbol));
    }
    const std::string text = WatchListText(utf8);
    QString reason;
    if (!WriteFileSafely(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())),
                         &reason)) {
        SetError(error, Reason(reason, QStringLiteral("cannot write %1").arg(path)));
        return false;
    }
    return true;
}
