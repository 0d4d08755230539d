/*
 * Maps list names to and from file names, turns a list file's bytes into symbols and back, and
 * reads a whole folder of list files into a WatchListFolder. ReadWatchListFolder takes each
 * "*.txt" entry in name order, derives the list name with WatchListNameOfFile, and reads the file
 * through ReadSmallFile. It parses the bytes with WatchListSymbols unless the earlier read had the
 * same path and bytes. Symbols are held in Windows-1252: WatchListBytes turns them into UTF-8 for
 * writing, and WatchListSymbols turns UTF-8 back.
 */
#include "lists/watch_list_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

#include "quotes/small_file.h"
#include "quotes/text_encoding.h"
#include "symbols/seen_symbols.h"
#include "symbols/watch_list_text.h"

namespace {

constexpr QLatin1StringView kSuffix(".txt");

// ASCII bytes are identical in UTF-8 and Windows-1252, so a symbol made only of them needs no
// conversion either way.
bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

QString WatchListFileName(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    QByteArray encoded;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // Escapes control bytes, DEL, both path separators, ':', '%' itself so that decoding gives
        // the name back, and a leading '.' that would hide the file. For example "A/B" becomes
        // "A%2FB.txt" and ".x" becomes "%2Ex.txt". Bytes 0x80 and up, which make up multi-byte
        // UTF-8, are kept as they are.
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == '%' || c == ':' ||
            (i == 0 && c == '.')) {
            encoded += '%';
            // For byte 0x0A, number gives "a", padding gives "0a" and toUpper gives "0A", so every
            // escape is exactly two upper-case hex digits.
            encoded += QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
        } else {
            encoded += static_cast<char>(c);
        }
    }
    return QString::fromUtf8(encoded) + kSuffix;
}

QString WatchListNameOfFile(const QString& fileName) {
    QString stem = fileName;
    // The suffix is dropped in any letter case, so "Tech.TXT" names the list "Tech".
    if (stem.endsWith(kSuffix, Qt::CaseInsensitive)) {
        stem.chop(kSuffix.size());
    }
    return QString::fromUtf8(QByteArray::fromPercentEncoding(stem.toUtf8()));
}

std::vector<std::string> WatchListSymbols(const QByteArray& bytes) {
    std::vector<std::string> symbols = ParseWatchListText(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    QStringDecoder utf8(QStringDecoder::Utf8);
    // A symbol that decodes as UTF-8 is converted to Windows-1252. Any other symbol is taken to be
    // Windows-1252 bytes already and is kept unchanged.
    for (std::string& symbol : symbols) {
        if (IsAscii(symbol)) {
            continue;  // the same in both
        }
        (void)utf8(QByteArrayView(symbol.data(), static_cast<qsizetype>(symbol.size())));
        const bool isUtf8 = !utf8.hasError();
        // This clears the error flag and any partial sequence, so each symbol is judged on its
        // own.
        utf8.resetState();
        if (isUtf8) {
            symbol = Utf8ToWindows1252(symbol);
        }
    }
    return symbols;
}

QByteArray WatchListBytes(const std::vector<std::string>& symbols) {
    std::vector<std::string> utf8;
    utf8.reserve(symbols.size());
    for (const std::string& symbol : symbols) {
        utf8.push_back(Windows1252ToUtf8(symbol));
    }
    const std::string text = WatchListText(utf8);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Empty symbols are never inserted. A symbol is kept only when Insert accepts it, so {"A", "",
// "B", "A"} gives {"A", "B"}.
std::vector<std::string> WithoutRepeats(const std::vector<std::string>& symbols) {
    SeenSymbols seen(symbols.size());
    std::vector<std::string> kept;
    kept.reserve(symbols.size());
    for (const std::string& symbol : symbols) {
        if (!symbol.empty() && seen.Insert(symbol)) {
            kept.push_back(symbol);
        }
    }
    return kept;
}

WatchListFolder ReadWatchListFolder(const QString& folder,
                                    const std::map<QString, WatchListFile>* known) {
    WatchListFolder read;
    // With no folder there are neither lists nor skipped files.
    if (folder.isEmpty()) {
        return read;
    }
    // Every entry, links and special files included: the reader tells what each one is.
    const QStringList names = QDir(folder).entryList(
        {QStringLiteral("*") + kSuffix},
        QDir::Files | QDir::System | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // The lists taken so far by name ignoring case, as NameProblem compares names.
    std::map<QString, QString> taken;
    // Names come sorted, so the skipped files are in file name order, and among files whose names
    // match ignoring case the first one in this order becomes the list.
    for (const QString& fileName : names) {
        const QString path = folder + QLatin1Char('/') + fileName;
        const QString name = WatchListNameOfFile(fileName);
        const auto other = taken.find(name.toCaseFolded());
        if (other != taken.end()) {
            read.skipped.push_back(
                {fileName,
                 QStringLiteral("the list \"%1\" is %2 already").arg(name, other->second)});
            continue;
        }
        SmallFile file = ReadSmallFile(QFile::encodeName(path).toStdString(), kMaxListFileSize);
        // A vanished entry is not reported as skipped.
        if (file.status == SmallFileStatus::kAbsent) {
            continue;  // gone meanwhile, or a link to nothing
        }
        if (file.status != SmallFileStatus::kRead) {
            read.skipped.push_back({fileName, QString::fromStdString(file.reason)});
            continue;
        }
        // The name is claimed only after a successful read, so a skipped file never blocks a later
        // file with the same name.
        taken[name.toCaseFolded()] = fileName;
        WatchListFile& list = read.lists[name];
        list.path = path;
        list.onDisk = QByteArray(file.content.data(), static_cast<qsizetype>(file.content.size()));
        const WatchListFile* before = nullptr;
        if (known != nullptr) {
            const auto found = known->find(name);
            before = found != known->end() ? &found->second : nullptr;
        }
        // The path is compared as well as the bytes, because the same list name may now come from
        // a different file, such as "Tech.TXT" in place of "Tech.txt".
        if (before != nullptr && before->path == path && before->onDisk == list.onDisk) {
            list.symbols = before->symbols;
        } else {
            list.symbols = WatchListSymbols(list.onDisk);
        }
    }
    return read;
}
