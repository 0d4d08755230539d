/*
 * Keeps the program's settings in an INI file through QSettings, finding the file by turning a
 * backslash-separated key path into <configDirectory>/<folders>/<product>.ini. OpenKey or
 * OpenExistingKey has to run first: each sets m_settings, and until one succeeds every read gives
 * the caller's default and every Set call returns false. Every value is addressed as one group and
 * one key, both encoded by KeyOf, so values written by SetString or ImportIniFile are found again
 * by GetString. GetString turns a list that QSettings parsed back into comma text and refuses
 * over-long values, and GetInt parses that text with ParseInt.
 */
#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string_view>

#include "platform/settings_keys.h"
#include "quotes/small_file.h"

namespace {

// QSettings reads "/" and "\" in names as group separators and gives special meaning to names
// it would otherwise have to escape; encoding these characters keeps every name apart and intact.
QString EncodeName(const QString& name) {
    // Each '%', '/' or '\' becomes an escape made of '%' and the character's code as two
    // upper-case hex digits (25, 2F, 5C); every other character is copied as it is, so a name such
    // as "Chart" reaches the file unchanged.
    QString encoded;
    for (const QChar c : name) {
        if (c == QLatin1Char('%') || c == QLatin1Char('/') || c == QLatin1Char('\\')) {
            encoded += QStringLiteral("%%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        } else {
            encoded += c;
        }
    }
    // An empty name would leave nothing after the group's '/', so it is written as "%", which no
    // non-empty name encodes to because every '%' in a name is escaped.
    return encoded.isEmpty() ? QStringLiteral("%") : encoded;  // the key's unnamed value
}

// One unescaped '/' joins the two parts, so QSettings files the value under group `section` with
// key `name`, whatever slashes either of them holds.
QString KeyOf(const QString& section, const QString& name) {
    return EncodeName(section) + QLatin1Char('/') + EncodeName(name);
}

QString ValueText(const QVariant& value) {
    // A hand-edited file may hold "a, b", which QSettings reads as a list.
    if (value.typeId() == QMetaType::QStringList) {
        // Joining the elements again makes every read a single text, which the length limit and
        // ParseInt then act on.
        return value.toStringList().join(QLatin1Char(','));
    }
    return value.toString();
}

}  // namespace

// A non-empty directory is kept as given; nothing is created or checked until a key is opened.
SettingsStore::SettingsStore(const QString& configDirectory)
    : m_configDirectory(configDirectory.isEmpty() ? QStandardPaths::writableLocation(
                                                        QStandardPaths::GenericConfigLocation)
                                                  : configDirectory) {}

SettingsStore::~SettingsStore() = default;

// Example: "Software\Maker\Tool" splits into three parts, loses the leading "Software" and gives
// <config>/Maker/Tool.ini; a path that is empty or only "Software" has no product and gives an
// empty name, which both openers reject.
QString SettingsStore::KeyFile(const QString& keyPath) const {
    // Skipping empty parts keeps doubled, leading or trailing backslashes from adding empty folder
    // names.
    QStringList parts = keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (!parts.isEmpty() &&
        parts.front().compare(QLatin1String("Software"), Qt::CaseInsensitive) == 0) {
        parts.removeFirst();
    }
    if (parts.isEmpty()) {
        return QString();
    }
    // The last part names the file; every part before it becomes a folder below the configuration
    // directory.
    const QString product = parts.takeLast();
    const QString folder = QDir(m_configDirectory).filePath(parts.join(QLatin1Char('/')));
    return QDir(folder).filePath(product + QStringLiteral(".ini"));
}

bool SettingsStore::SettingsFileReadable(const QString& file) {
    // A FIFO would block the start forever, a device never end or a folder read as nonsense: only
    // a regular file (or a link to one) of a size settings can have is read, as the program's
    // own reader of small files tells from its descriptor.
    std::string reason;
    // Only kRead counts; for any other outcome the reason text handed back is printed below.
    if (CheckSmallFile(QFile::encodeName(file).toStdString(), kMaxSettingsFileSize, reason) ==
        SmallFileStatus::kRead) {
        return true;
    }
    // "/x/Grafton.ini is not a regular file", "/x/Grafton.ini: Permission denied".
    const bool sentence = reason.starts_with("it ");
    std::fprintf(stderr, "grafton: %s%s%s: the default settings are used\n",
                 QFile::encodeName(QDir::toNativeSeparators(file)).constData(),
                 sentence ? " " : ": ", sentence ? reason.c_str() + 3 : reason.c_str());
    return false;
}

// For a missing file the folders are made, an empty file is created and QSettings then opens it;
// an existing file has to pass SettingsFileReadable first. Each failure returns ok false and
// leaves m_settings as it was, so a key opened earlier stays in use.
SettingsStore::OpenResult SettingsStore::OpenKey(const QString& keyPath) {
    OpenResult result;
    const QString file = KeyFile(keyPath);
    if (file.isEmpty()) {
        return result;
    }
    // created tells whether the file was missing before this call, and it is reported even when a
    // later step fails.
    result.created = !QFileInfo::exists(file);
    if (!result.created && !SettingsFileReadable(file)) {
        return result;
    }
    if (result.created) {
        // mkpath also succeeds when the folders already exist.
        if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
            return result;
        }
        // Mode "a" creates the file without truncating it, so a file that appeared after the
        // existence check keeps its content; the handle is closed at once, because only the file's
        // existence is needed.
        std::FILE* created = std::fopen(QFile::encodeName(file).constData(), "a");
        if (created == nullptr) {
            return result;
        }
        std::fclose(created);
    }
    // Any QSettings opened before is replaced, so later reads and writes go to this file alone.
    m_settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    result.ok = true;
    return result;
}

// Same checks as OpenKey's existing-file path, but a missing file just returns false: no folder or
// file is made, and m_settings stays as it was.
bool SettingsStore::OpenExistingKey(const QString& keyPath) {
    const QString file = KeyFile(keyPath);
    if (file.isEmpty() || !QFileInfo::exists(file) || !SettingsFileReadable(file)) {
        return false;
    }
    m_settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    return true;
}

// Empty while no key has been opened.
QString SettingsStore::FilePath() const {
    return m_settings ? m_settings->fileName() : QString();
}

// Skips ' ' and tab through carriage return (the C locale's white space), takes one sign, then
// reads digits; the magnitude is capped at INT_MAX + 1 so the long long never overflows and
// "-2147483648" still gives INT_MIN. Example "  -99999999999x": the magnitude stops at 2147483648,
// then is negated and clamped to INT_MIN. Text with no digit after the optional sign ("", "+",
// "abc") returns false and leaves `value` untouched.
bool SettingsStore::ParseInt(const QString& text, int& value) {
    int i = 0;
    const int size = static_cast<int>(text.size());
    while (i < size && (text[i] == QLatin1Char(' ') ||
                        (text[i] >= QLatin1Char('\t') && text[i] <= QLatin1Char('\r')))) {
        ++i;
    }
    bool negative = false;
    if (i < size && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    const int digitsStart = i;
    long long magnitude = 0;
    while (i < size && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
        // With the magnitude at most 2147483648, magnitude * 10 + 9 stays far inside long long.
        magnitude = std::min<long long>(magnitude * 10 + (text[i].unicode() - '0'),
                                        static_cast<long long>(INT_MAX) + 1);
        ++i;
    }
    if (i == digitsStart) {
        return false;
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    value =
        static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, signedValue)));
    return true;
}

QString SettingsStore::GetString(const QString& section, const QString& name,
                                 const QString& defaultValue) const {
    return GetString(section, name, defaultValue, kMaxValueLength);
}

// No open key or no stored value gives the default; a text longer than maxLength (counted in
// UTF-16 units) gives the whole default, never a shortened text: 260 characters against 259 gives
// the default.
QString SettingsStore::GetString(const QString& section, const QString& name,
                                 const QString& defaultValue, int maxLength) const {
    if (!m_settings) {
        return defaultValue;
    }
    const QVariant value = m_settings->value(KeyOf(section, name));
    if (!value.isValid()) {
        return defaultValue;
    }
    const QString text = ValueText(value);
    return text.size() > maxLength ? defaultValue : text;
}

// An absent value comes back as empty text, which ParseInt rejects, so the default is returned; so
// does a value that is too long or does not start with a number.
int SettingsStore::GetInt(const QString& section, const QString& name, int defaultValue) const {
    const QString text = GetString(section, name, QString());
    int value;
    return ParseInt(text, value) ? value : defaultValue;
}

// False with no key open, and when QSettings reports that the file cannot be written.
bool SettingsStore::Writable() const {
    return m_settings && m_settings->isWritable();
}

// Each call syncs at once, so the value reaches the file before returning, and the result is
// QSettings' status after that sync.
bool SettingsStore::SetString(const QString& section, const QString& name, const QString& value) {
    if (!Writable()) {
        return false;
    }
    m_settings->setValue(KeyOf(section, name), value);
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

// Written as decimal text, e.g. -5 as "-5", which GetInt reads back through ParseInt.
bool SettingsStore::SetInt(const QString& section, const QString& name, int value) {
    return SetString(section, name, QString::number(value));
}

QString SettingsStore::LegacyIniPath() const {
    // QDir name filters ignore letter case by default, so the listing holds the legacy name in any
    // spelling; only readable files are listed, sorted by name ignoring case.
    const QDir directory(m_configDirectory);
    const QStringList matches =
        directory.entryList({QString::fromLatin1(SettingsKeys::kLegacyIniName)},
                            QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : matches) {
        // Only an entry equal to the name apart from letter case is returned; with several
        // spellings, the first in case-insensitive order wins.
        if (name.compare(QLatin1String(SettingsKeys::kLegacyIniName), Qt::CaseInsensitive) == 0) {
            return directory.filePath(name);
        }
    }
    return QString();
}

// Reads at most kMaxSettingsFileSize bytes, and a file that cannot be read imports nothing. Values
// go straight to QSettings and are synced once at the end rather than one by one.
void SettingsStore::ImportIniFile(const QString& iniPath) {
    const SmallFile file =
        ReadSmallFile(QFile::encodeName(iniPath).toStdString(), kMaxSettingsFileSize);
    if (file.status != SmallFileStatus::kRead) {
        return;
    }
    // Lines come in pieces of at most 519 characters, as the old program read them (with fgets
    // into a C string, which a NUL ends).
    constexpr std::size_t kPiece = 519;
    bool inSection = false;
    QString section;
    const std::string_view text = file.content;
    // Each pass takes one piece: up to and including the next line feed, or 519 bytes if that
    // comes first. A 1200-byte line without a line feed thus becomes pieces of 519, 519 and 162
    // bytes, each parsed as a line of its own.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t lineEnd = text.find('\n', at);
        const std::size_t end =
            std::min(at + kPiece, lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);
        std::string_view piece = text.substr(at, end - at);
        at = end;
        // With no NUL, find gives npos and substr keeps the whole piece.
        piece = piece.substr(0, piece.find('\0'));
        // Decoded as local 8-bit text and trimmed, so blanks at the ends of a line never reach a
        // name or value.
        const QString line =
            QString::fromLocal8Bit(piece.data(), static_cast<qsizetype>(piece.size())).trimmed();
        const qsizetype open = line.indexOf(QLatin1Char('['));
        const qsizetype close = line.indexOf(QLatin1Char(']'));
        // Since these are the first '[' and the first ']', the span equals the whole line only
        // when the line starts with '[' and its first ']' is its last character: "[ Chart ]" is a
        // header, "[a]b" and "x[a]" are not.
        if (open >= 0 && close >= 0 && close - open + 1 == line.size()) {
            QString name = line;
            // Blanking the two brackets and trimming drops blanks inside them, so "[ Chart ]"
            // opens section "Chart" and "[]" opens the empty section.
            name[open] = QLatin1Char(' ');
            name[close] = QLatin1Char(' ');
            section = name.trimmed();
            // Writability is checked at each header; values are set only while it held at the
            // latest one.
            inSection = Writable();
            if (!inSection) {
                break;  // the section cannot be created: the import stops here
            }
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0 || !inSection) {
            continue;
        }
        // The name is everything before the first '=' and the data everything after it, blanks
        // kept: "a = b" stores " b" under "a ". A name repeated within a section keeps its last
        // value.
        m_settings->setValue(KeyOf(section, line.left(equals)), line.mid(equals + 1));
    }
    // Without an open key nothing was set, so there is nothing to sync.
    if (m_settings) {
        m_settings->sync();
    }
}
