#pragma once

#include <QString>
#include <cstddef>
#include <memory>

class QSettings;

// The program's settings: a product key with one section per concern, every value a string,
// integers written as decimal text. Kept in an INI file in the user's configuration directory.
//
// Reads that fail (no key, no value, a value longer than 259 characters) give the caller's
// default; writes that fail return false, which callers ignore. Section and value names are kept
// exactly, blanks at either end included.
class SettingsStore {
public:
    // `configDirectory` holds the product's folder; by default the user's configuration
    // directory (~/.config).
    explicit SettingsStore(const QString& configDirectory = QString());
    virtual ~SettingsStore();

    struct OpenResult {
        bool ok = false;
        bool created = false;  // the key did not exist before
    };
    // Creates or opens the product key, e.g. "Software\Brindlewood Software\Grafton"; all later
    // calls use it. A settings file that exists and is not a regular file (a FIFO, a device) is
    // neither read nor written: the key does not open and every read gives its default.
    OpenResult OpenKey(const QString& keyPath);
    // Opens the product key only if it exists, creating nothing: for readers such as the command
    // line, which must not leave a settings file behind.
    bool OpenExistingKey(const QString& keyPath);

    int GetInt(const QString& section, const QString& name, int defaultValue) const;
    QString GetString(const QString& section, const QString& name,
                      const QString& defaultValue) const;
    // A value the program itself writes longer than the store's old limit (a scan's condition, a
    // folder's path): read up to `maxLength` characters, the default beyond.
    QString GetString(const QString& section, const QString& name, const QString& defaultValue,
                      int maxLength) const;
    bool SetInt(const QString& section, const QString& name, int value);
    bool SetString(const QString& section, const QString& name, const QString& value);

    // Copies an old INI file into the key: each "[section]" line opens a section (blanks inside
    // the brackets do not count), each following "name=data" line becomes a value with name and
    // data taken exactly as they stand around the first "=". Lines before the first section, and
    // lines without "=", are skipped. A section that cannot be created stops the import.
    void ImportIniFile(const QString& iniPath);

    // The old INI file to import: grafton.ini in the configuration directory, in any letter case;
    // empty when there is none.
    QString LegacyIniPath() const;
    // The settings file, once the key is open.
    QString FilePath() const;

    // "%d"-style reading: leading white space, an optional sign, digits ("12abc" is 12); false
    // when no number can be read. Values beyond int saturate.
    static bool ParseInt(const QString& text, int& value);

    // The longest value a read accepts.
    static constexpr int kMaxValueLength = 259;
    // The largest settings file (or old INI file) read: far beyond what the program writes.
    static constexpr std::size_t kMaxSettingsFileSize = 16 * 1024 * 1024;

private:
    // The settings file of a key path, "Software\<company>\<product>" being
    // <config>/<company>/<product>.ini; empty for a path without a product.
    QString KeyFile(const QString& keyPath) const;
    bool Writable() const;
    // Whether the existing settings file `file` may be read: a regular file; otherwise says on
    // standard error that the defaults are used.
    static bool SettingsFileReadable(const QString& file);
    QString m_configDirectory;
    std::unique_ptr<QSettings> m_settings;
};
