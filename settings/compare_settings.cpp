/*
 * Keeps one comparison per quote directory as a single tab-separated string. The first field is
 * the pinned base date in ISO form, or empty when none is pinned; then comes one field per symbol.
 * The key is the directory path, percent-encoded.
 */
#include "settings/compare_settings.h"

#include <QByteArray>
#include <QStringList>

#include "platform/settings_keys.h"
#include "platform/settings_store.h"

namespace {

QString Section() {
    return QLatin1String(SettingsKeys::kCompare);
}

// A path holds '/', which the settings file takes for a group: the name is the path encoded.
QString NameOf(const std::string& directory) {
    // Percent-encoding turns '/' into "%2F" and ':' into "%3A", so "C:/Data" becomes
    // "C%3A%2FData". The result is ASCII, so reading it as Latin-1 is exact.
    return QString::fromLatin1(QByteArray::fromStdString(directory).toPercentEncoding());
}

}  // namespace

StoredComparison ReadStoredComparison(const SettingsStore& settings, const std::string& directory) {
    StoredComparison stored;
    const QStringList fields =
        settings.GetString(Section(), NameOf(directory), QString()).split(QLatin1Char('\t'));
    // A missing key reads as an empty string, which splits into one empty field, so it gives an
    // empty comparison.
    if (fields.size() < 2) {
        return stored;
    }
    DayNumber base = 0;
    // A date that does not parse leaves no base pinned, and the symbols are still read.
    if (!fields.front().isEmpty() && ParseIsoDate(fields.front().toStdString(), base)) {
        stored.pinnedBase = base;
    }
    for (qsizetype i = 1; i < fields.size(); ++i) {
        // Empty fields, such as the one an empty comparison stores, are skipped.
        if (!fields[i].isEmpty()) {
            stored.symbols.push_back(fields[i].toStdString());
        }
    }
    return stored;
}

void StoreComparison(const StoredComparison& comparison, const std::string& directory,
                     SettingsStore& settings) {
    QStringList fields;
    fields.append(comparison.pinnedBase != 0
                      ? QString::fromStdString(IsoDate(comparison.pinnedBase))
                      : QString());
    for (const std::string& symbol : comparison.symbols) {
        fields.append(QString::fromStdString(symbol));
    }
    // With no symbols the entry becomes the date (or nothing) and a tab, so it still splits into
    // two fields.
    if (fields.size() == 1) {
        fields.append(QString());  // an entry that says: nothing compared
    }
    settings.SetString(Section(), NameOf(directory), fields.join(QLatin1Char('\t')));
}
