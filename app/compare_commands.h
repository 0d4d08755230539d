#pragma once

#include <string>
#include <vector>

#include "quotes/dates.h"

class CBars;
class SettingsStore;

// The window's comparison (View > Compare With..., Remove, Clear Compared, Pin Base Here and
// Unpin): the securities compared with the one on show and the pinned base, given to the engine,
// which draws them, and kept in the settings for the directory, which shows them again when it is
// opened again.
class CompareCommands {
public:
    CompareCommands(CBars& bars, SettingsStore& settings);

    // Adds the security a user names (its symbol in any letter case, SYMBOL#N, or its data file).
    // False with the reason in `why`: no such security, several of that name, one compared
    // already, or the most (8) compared.
    bool Add(const std::string& name, std::string& why);
    // Adds row `row` of the table (the symbol list's).
    bool AddRow(int row, std::string& why);
    void Remove(int index);
    void Clear();
    // Pins the base at `date`: the lines no longer move while scrolling; 0 unpins.
    void Pin(DayNumber date);

    // The comparison kept for the directory now open, after a directory has been opened; nothing
    // when it is still the one followed.
    void FollowDirectory();

    std::vector<std::string> Symbols() const;
    DayNumber PinnedBase() const;
    int Count() const { return static_cast<int>(Symbols().size()); }

private:
    // The engine's set made from `symbols` (those no row has any longer left out) and kept.
    void Apply(const std::vector<std::string>& symbols, DayNumber pinned);

    CBars& m_bars;
    SettingsStore& m_settings;
    std::string m_directory;  // the directory whose comparison is on the engine
};
