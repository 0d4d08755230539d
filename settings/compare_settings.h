#pragma once

#include <string>
#include <vector>

#include "quotes/dates.h"

class SettingsStore;

// The securities compared in the window, kept per quote directory: reopening a directory shows
// its comparison again.
struct StoredComparison {
    std::vector<std::string> symbols;  // as the user names them (SYMBOL#N where rows share one)
    DayNumber pinnedBase = 0;          // 0: none pinned

    bool Empty() const { return symbols.empty() && pinnedBase == 0; }
};

// The comparison kept for `directory`; none when nothing is kept or the entry cannot be read.
StoredComparison ReadStoredComparison(const SettingsStore& settings, const std::string& directory);
// Keeps `comparison` for `directory` (an empty one leaves an empty entry).
void StoreComparison(const StoredComparison& comparison, const std::string& directory,
                     SettingsStore& settings);
