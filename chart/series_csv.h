#pragma once

#include <span>
#include <string>

#include "quotes/price_series.h"

class CBars;

// Bars as CSV, as `--dump` prints them and File > Export Data saves them: the header line, then
// one line per bar, oldest first, with the date as YYYY-MM-DD, the time as HH:MM:SS and the
// numbers in their shortest exact form (missing fields are -1, averages not yet complete 0).
inline constexpr const char* kSeriesCsvHeader =
    "date,time,open,high,low,close,volume,openint,ma1,ma2\n";

// The header and one line for each of `rows`, with the averages of the same index.
std::string SeriesCsv(std::span<const PriceBar> rows, std::span<const float> ma1,
                      std::span<const float> ma2);

// The header and every loaded row of `bars` with both averages; just the header when no series is
// loaded.
std::string LoadedSeriesCsv(const CBars& bars);
