#pragma once

#include <string>

#include "quotes/dates.h"

class CBars;

// Bars as CSV, as `--dump` prints them and File > Export Data saves them: the header line, then
// one line per bar, oldest first, with the date as YYYY-MM-DD, the time as HH:MM:SS and the
// numbers in their shortest exact form (missing fields are -1, averages not yet complete 0).
inline constexpr const char* kSeriesCsvHeader =
    "date,time,open,high,low,close,volume,openint,ma1,ma2\n";

struct CsvBar {
    DayNumber date = 0;
    PackedTime time = 0;
    float open, high, low, close, volume, openInterest, ma1, ma2;
};

// Appends one line for `bar`.
void AppendCsvLine(std::string& out, const CsvBar& bar);

// The header and every loaded row of `bars` with both averages; just the header when no series is
// loaded.
std::string LoadedSeriesCsv(const CBars& bars);
