#pragma once

#include <string>

#include "platform/gdi_types.h"
#include "quotes/dates.h"
#include "quotes/period_bars.h"

class CBars;
class ChartNavigator;

// The command line's way into a security's history: --period and --end.
struct HistoryRequest {
    BarPeriod period = BarPeriod::kAsStored;
    bool periodGiven = false;  // --period stored asks for the whole file as stored
    DayNumber end = 0;         // 0: the newest bar

    // Whether the chart or the dump is drawn from the whole history rather than the engine's own
    // 800 days.
    bool WantsWholeHistory() const {
        return periodGiven || period != BarPeriod::kAsStored || end != 0;
    }
};

// Takes `navigator`, on the current security of `bars`, where `request` asks: the history at its
// period, ending with the last bar on or before its end date. Nothing changes when nothing is
// asked. False when the file cannot be read or every bar is later than the end date: `problem`
// says why ("no bars on or before 1970-01-01 (the history of PX starts 1985-01-04)").
bool ApplyHistoryRequest(const CBars& bars, ChartNavigator& navigator,
                         const HistoryRequest& request, Size layout, std::string& problem);
