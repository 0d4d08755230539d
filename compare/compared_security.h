#pragma once

#include <span>
#include <string>
#include <vector>

#include "compare/calendar_alignment.h"
#include "quotes/security_table.h"

// A security compared with the chart's own: the places of its bars on the calendar and their
// closes, at the period of the chart.
struct ComparedSecurity {
    std::string symbol;  // as the user names it, UTF-8
    std::vector<CalendarKey> keys;
    std::vector<float> closes;

    int BarCount() const { return static_cast<int>(closes.size()); }
};

// From bars in memory (oldest first) at `period`; `seconds` as CalendarKeysOf takes them.
ComparedSecurity MakeComparedSecurity(std::string symbol, std::span<const PriceBar> bars,
                                      std::span<const std::int32_t> seconds, BarPeriod period,
                                      bool intraday);

// Reads the whole file of `row` of `directory` and makes its bars at `period`, as --dump lists
// them; `chartIntraday`: the chart's bars are intraday records as stored. Intraday records
// compared with a chart of days are made into days. False with the file and the reason in
// `problem` when the file cannot be read.
bool ReadComparedSecurity(const std::string& directory, const SecurityRow& row,
                          const std::string& symbol, BarPeriod period, bool chartIntraday,
                          ComparedSecurity& security, std::string& problem);
