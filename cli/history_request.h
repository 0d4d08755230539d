#pragma once

#include <string>
#include <vector>

#include "chart/chart_studies.h"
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
    // --study, in the order given: the studies drawn and the dump's columns, computed over the
    // whole history at the period. Empty: the dump has none and a chart has the stored ones.
    ChartStudies studies;
    // The user's drawings over the charts and for line() (--drawings DIR, --no-drawings): from
    // `drawingsFolder` when given, else from the user's data folder for the quote directory.
    bool drawings = true;
    std::string drawingsFolder;
    // --compare, in the order given: the securities compared with the one dumped or drawn, as the
    // user names them; --base: the date they are all measured from (0: the first bar dumped, or
    // the first in view).
    std::vector<std::string> compared;
    DayNumber base = 0;

    // Whether the chart or the dump is drawn from the whole history rather than the engine's own
    // 800 days.
    bool WantsWholeHistory() const {
        return periodGiven || period != BarPeriod::kAsStored || end != 0 || !studies.empty() ||
               !compared.empty();
    }
};

// Takes `navigator`, on the current security of `bars`, where `request` asks: the history at its
// period, ending with the last bar on or before its end date, with its studies and the
// security's drawings (the one place the command line gives the engine its studies and drawings;
// a drawings file that cannot be read, or has lines that cannot, is told on standard error and
// the chart is drawn without what it could not read). Nothing changes when nothing is asked. False
// when the file cannot be read or every bar is later than the end date: `problem` says why ("no
// bars on or before 1970-01-01 (the history of PX starts 1985-01-04)"). The folder the drawings
// files of the quote directory `directory` are read from; empty with
// --no-drawings.
std::string DrawingsFolderOf(const HistoryRequest& request, const std::string& directory);

bool ApplyHistoryRequest(CBars& bars, ChartNavigator& navigator, const HistoryRequest& request,
                         Size layout, std::string& problem);
