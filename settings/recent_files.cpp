/*
 * Keeps the File menu's recent paths in numbered entries of one settings section. Load reads
 * entries 1 to kRecentFileCount and skips empty ones. Add and Remove change the list in memory and
 * then write every slot back.
 */
#include "settings/recent_files.h"

#include "platform/settings_keys.h"
#include "platform/settings_store.h"

void RecentFileList::Load() {
    m_paths.clear();
    for (int i = 1; i <= SettingsKeys::kRecentFileCount; ++i) {
        const QString path = m_settings.GetString(
            QLatin1String(SettingsKeys::kRecentFileList),
            QString::fromLatin1(SettingsKeys::kRecentFileEntry).arg(i), QString());
        if (!path.isEmpty()) {
            m_paths.append(path);
        }
    }
}

void RecentFileList::Save() {
    for (int i = 1; i <= SettingsKeys::kRecentFileCount; ++i) {
        // value(i - 1) is empty past the list's end, which blanks slots left over from a longer
        // list.
        m_settings.SetString(QLatin1String(SettingsKeys::kRecentFileList),
                             QString::fromLatin1(SettingsKeys::kRecentFileEntry).arg(i),
                             m_paths.value(i - 1));
    }
}

void RecentFileList::Add(const QString& path) {
    // The earlier copy is removed by exact string match, so a path appears only once, at the top.
    m_paths.removeAll(path);
    m_paths.prepend(path);
    while (m_paths.size() > SettingsKeys::kRecentFileCount) {
        m_paths.removeLast();
    }
    Save();
}

bool RecentFileList::Remove(const QString& path) {
    // Nothing is written when the path was not listed.
    if (m_paths.removeAll(path) == 0) {
        return false;
    }
    Save();
    return true;
}
