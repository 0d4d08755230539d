#pragma once

#include <string>

#include "platform/gdi_types.h"
#include "quotes/dates.h"
#include "quotes/period_bars.h"

class ChartNavigator;

// The command line's way into a security's history: --period and --end.
struct HistoryRequest {
    BarPeriod period = BarPeriod::kAsStored;
    DayNumber end = 0;  // 0: the newest bar

    // Whether the chart or the dump is drawn from the whole history rather than the engine's own
    // 800 days.
    bool WantsWholeHistory() const { return period != BarPeriod::kAsStored || end != 0; }
};

// Takes `navigator`, on the engine's current security, where `request` asks: the history at its
// period, ending with the last bar on or before its end date (no bar at all when every bar is
// later). Nothing changes when nothing is asked. False when the file cannot be read: `problem`
// says why.
bool ApplyHistoryRequest(ChartNavigator& navigator, const HistoryRequest& request, Size layout,
                         std::string& problem);
