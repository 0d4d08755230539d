/*
 * Edits the list of securities compared with the one on show and keeps it in two places: the
 * comparison set held by CBars and the settings for the current directory. Each edit reads the
 * current symbols from the bars' set, changes a copy and passes it to Apply. Apply rebuilds the
 * set from the table's rows, drops symbols that no row matches, caps the set at
 * Comparison::kMaxCompared and stores what it kept. FollowDirectory loads the stored list when the
 * open directory changes.
 */
#include "app/compare_commands.h"

#include <algorithm>
#include <memory>

#include "chart/bars.h"
#include "chart/chart_comparison.h"
#include "compare/comparison.h"
#include "platform/settings_store.h"
#include "quotes/security_table.h"
#include "quotes/text_encoding.h"
#include "settings/compare_settings.h"

CompareCommands::CompareCommands(CBars& bars, SettingsStore& settings)
    : m_bars(bars), m_settings(settings) {}

std::vector<std::string> CompareCommands::Symbols() const {
    std::vector<std::string> symbols;
    // With no set on the bars, the list is empty.
    if (const auto set = m_bars.ComparisonSet()) {
        for (const ChartComparedSecurity& security : set->securities) {
            symbols.push_back(security.symbol);
        }
    }
    return symbols;
}

DayNumber CompareCommands::PinnedBase() const {
    const auto set = m_bars.ComparisonSet();
    return set != nullptr ? set->pinnedBase : 0;
}

bool CompareCommands::Add(const std::string& name, std::string& why) {
    const std::span<const SecurityRow> rows = m_bars.Rows();
    const std::string asked = Utf8ToWindows1252(name);
    std::vector<int> fitting;
    const int row = FindNamedRow(rows, asked, fitting);
    // FindNamedRow fills `fitting` when the name matches several rows. That is checked before
    // `row`, so an ambiguous name is refused even when a row was returned.
    if (!fitting.empty()) {
        why = SeveralRowsProblem(rows, asked, fitting) + "; name one of them, such as " +
              RowName(rows, fitting.back());
        return false;
    }
    if (row < 0) {
        why = "No security " + name + " in this directory.";
        return false;
    }
    return AddRow(row, why);
}

bool CompareCommands::AddRow(int row, std::string& why) {
    const std::span<const SecurityRow> rows = m_bars.Rows();
    // A valid row is also refused when no directory is open, because Apply can build no set
    // without one.
    if (row < 0 || row >= static_cast<int>(rows.size()) || m_bars.GetDirectory() == nullptr) {
        why = "No such security.";
        return false;
    }
    const std::string symbol = RowName(rows, row);
    std::vector<std::string> symbols = Symbols();
    // The security on show cannot be compared with itself; this is checked by row, not by symbol.
    if (row == m_bars.GetCurrentIndex()) {
        why = symbol + " is the security on show.";
        return false;
    }
    // Duplicates are found by RowName string, the same form Apply stores and Symbols returns.
    if (std::find(symbols.begin(), symbols.end(), symbol) != symbols.end()) {
        why = symbol + " is compared already.";
        return false;
    }
    if (static_cast<int>(symbols.size()) >= Comparison::kMaxCompared) {
        why = "At most " + std::to_string(Comparison::kMaxCompared) +
              " securities are compared at a time: remove one first.";
        return false;
    }
    symbols.push_back(symbol);
    Apply(symbols, PinnedBase());
    return true;
}

void CompareCommands::Remove(int index) {
    std::vector<std::string> symbols = Symbols();
    if (index < 0 || index >= static_cast<int>(symbols.size())) {
        return;
    }
    symbols.erase(symbols.begin() + index);
    // Removing the last symbol also unpins the base by passing 0.
    Apply(symbols, symbols.empty() ? 0 : PinnedBase());
}

void CompareCommands::Clear() {
    Apply({}, 0);
}

void CompareCommands::Pin(DayNumber date) {
    Apply(Symbols(), date);
}

void CompareCommands::FollowDirectory() {
    const char* directory = m_bars.GetDirectory();
    const std::string now = directory != nullptr ? directory : "";
    // An unchanged directory, including none both times, keeps the comparison as it is, so
    // switching securities within one directory does not reload it.
    if (now == m_directory) {
        return;
    }
    m_directory = now;
    // The old directory's set is dropped first; with no directory now, nothing else is loaded.
    m_bars.SetComparison(nullptr);
    if (!now.empty()) {
        const StoredComparison stored = ReadStoredComparison(m_settings, now);
        Apply(stored.symbols, stored.pinnedBase);
    }
}

void CompareCommands::Apply(const std::vector<std::string>& symbols, DayNumber pinned) {
    const char* directory = m_bars.GetDirectory();
    if (directory == nullptr) {
        m_bars.SetComparison(nullptr);
        return;
    }
    // Recording the directory here makes a later FollowDirectory for the same directory do
    // nothing.
    m_directory = directory;
    auto set = std::make_shared<ChartComparisonSet>();
    set->directory = directory;
    set->pinnedBase = pinned;
    const std::span<const SecurityRow> rows = m_bars.Rows();
    StoredComparison stored;
    stored.pinnedBase = pinned;
    for (const std::string& symbol : symbols) {
        std::vector<int> fitting;
        const int row = FindNamedRow(rows, Utf8ToWindows1252(symbol), fitting);
        // Symbols past the cap are skipped too, so a stored list longer than kMaxCompared is cut
        // to its first entries.
        if (row < 0 || static_cast<int>(set->securities.size()) >= Comparison::kMaxCompared) {
            continue;  // gone from the directory since
        }
        set->securities.push_back({rows[static_cast<std::size_t>(row)], symbol});
        stored.symbols.push_back(symbol);
    }
    // An empty set reaches the engine as no comparison at all, yet the empty list is still passed
    // to StoreComparison for this directory.
    m_bars.SetComparison(set->securities.empty() ? nullptr : std::move(set));
    StoreComparison(stored, m_directory, m_settings);
}
