#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "quotes/dates.h"
#include "quotes/period_bars.h"
#include "quotes/price_series.h"

// Bars of two securities are compared where they are of the same period on the calendar (the same
// day, week, month, ... or, for intraday records as stored, the same moment), never by their
// position in the files: one security may lack a day the other has.

// A place on the calendar: bars of one period have one key, and keys rise with time.
using CalendarKey = std::int64_t;

// The place of a bar dated `date` with `secondsOfDay` at `period`. `intraday`: the bars are
// intraday records as stored, each at its own moment. Undated bars (0) give -1.
CalendarKey CalendarKeyOf(DayNumber date, int secondsOfDay, BarPeriod period, bool intraday);

// The place of the end of `date` at `period`: the key of the last bar on that date.
CalendarKey EndOfDateKey(DayNumber date, BarPeriod period, bool intraday);

// The keys of `bars` (oldest first); `seconds`, when not empty, gives each bar's time of day to the
// second (else the bars' packed times do).
std::vector<CalendarKey> CalendarKeysOf(std::span<const PriceBar> bars,
                                        std::span<const std::int32_t> seconds, BarPeriod period,
                                        bool intraday);

// For each key of `chart`, the index in `other` of the bar with the same key, -1 where `other` has
// none. Both rise (oldest first); where `other` holds several bars of one key the last counts.
// Keys of `other` that `chart` lacks are placed nowhere.
std::vector<int> AlignByCalendar(std::span<const CalendarKey> chart,
                                 std::span<const CalendarKey> other);
