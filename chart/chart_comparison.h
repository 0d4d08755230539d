#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "compare/comparison.h"
#include "platform/gdi_types.h"
#include "quotes/security_table.h"

// The securities the user compares with the security on show, as the engine holds them
// (CBars::SetComparison): each a row of the directory's table, drawn as a line in a colour of its
// own on a percent scale, and the date the user pinned the base at.
struct ChartComparedSecurity {
    SecurityRow row;     // its own entry: another of its symbol is never read instead
    std::string symbol;  // as the user names it, UTF-8 (SYMBOL#N where rows share it)
};

struct ChartComparisonSet {
    std::string directory;  // of the table the rows are of
    std::vector<ChartComparedSecurity> securities;
    DayNumber pinnedBase = 0;  // 0: the first bar in view

    friend bool operator==(const ChartComparisonSet& a, const ChartComparisonSet& b) {
        if (a.directory != b.directory || a.pinnedBase != b.pinnedBase ||
            a.securities.size() != b.securities.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.securities.size(); ++i) {
            if (a.securities[i].symbol != b.securities[i].symbol) {
                return false;
            }
        }
        return true;
    }
};

// The colour of compared line `index` (0 to 7), the same on every background: strong hues that
// stand apart from each other and from the bars' own colours.
ColorRef ComparedLineColor(int index);

// What a chart shows of the comparison at one position: the lines' base, the close of the security
// on show that the percent scale measures from, and where a pinned base lies.
struct ShownComparison {
    const Comparison* comparison = nullptr;  // the history's, valid as the ShownBars are
    CalendarKey base = -1;
    double chartBase = 0.0;
    DayNumber pinnedDate = 0;   // 0 without a pin
    int pinnedBar = -1;         // the bar a pin falls on: its last bar on or before the date
    std::vector<int> overlays;  // per compared security, its line among ShownBars::overlays
};

// The change in percent as the read-out and the labels write it: "+3.21%", "-0.5%", "0%"; "" for
// no value.
std::string ChangeText(double percent);

// What the read-out says of compared security `index` at bar `bar`: its change and its close
// ("+3.21% 1850.7"), or "no bar" where it has none of that date.
std::string ComparedReadout(const ShownComparison& comparison, int index, int bar);
// The same of the security on show: its change at `bar` ("+1.2%").
std::string ChartChangeReadout(const ShownComparison& comparison, int bar);
