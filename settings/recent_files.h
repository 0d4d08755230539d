#pragma once

#include <QStringList>

class SettingsStore;

// The most recently opened MASTER files, newest first, as the File menu lists them; kept in the
// settings' "Recent File List" at every change.
class RecentFileList {
public:
    explicit RecentFileList(SettingsStore& settings) : m_settings(settings) {}

    void Load();
    const QStringList& Paths() const { return m_paths; }
    // `path` goes to the top (once); the oldest falls off beyond the list's length.
    void Add(const QString& path);
    // False when `path` was not listed.
    bool Remove(const QString& path);

private:
    void Save();

    SettingsStore& m_settings;
    QStringList m_paths;
};
