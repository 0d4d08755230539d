#pragma once

#include <string>

#include "chart/chart_history.h"
#include "quotes/dates.h"
#include "quotes/period_bars.h"

class CBars;

// The command line's way into a security's history: --period and --end.
struct HistoryRequest {
    BarPeriod period = BarPeriod::kAsStored;
    DayNumber end = 0;  // 0: the newest bar

    // Whether the chart or the dump leaves the engine's own 800 days.
    bool Asked() const { return period != BarPeriod::kAsStored || end != 0; }
};

// "YYYY-MM-DD" from 1961-01-01 to 2099-12-31 (the dates the quote files can hold) into `date`.
bool ParseEndDate(const std::string& text, DayNumber& date);

// The window onto the engine's current security that `request` asks for: the history at its
// period, ending with the last bar on or before its end date (no bar at all when every bar is
// later). An empty window when nothing is asked. False when the file cannot be read: `problem`
// says why.
bool HistoryWindowFor(const CBars& bars, const HistoryRequest& request, ChartHistory& history,
                      ChartWindow& window, std::string& problem);
