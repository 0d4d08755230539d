#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "quotes/price_series.h"

// The periods a chart can be drawn at: the records as the file stores them (daily or intraday),
// or bars of a day, a week (Monday to Sunday), a calendar month, a calendar quarter (January to
// March, ...) or a calendar year made from them.
enum class BarPeriod {
    kAsStored = 0,
    kDaily = 1,
    kWeekly = 2,
    kMonthly = 3,
    kQuarterly = 4,
    kYearly = 5
};
inline constexpr BarPeriod kLongestPeriod = BarPeriod::kYearly;

// "Daily", "Weekly", "Monthly", "Quarterly", "Yearly"; "" as stored.
const char* PeriodName(BarPeriod period);
// "stored", "daily", "weekly", "monthly", "quarterly" or "yearly" (any case) into `period`; false
// for anything else.
bool ParsePeriod(std::string_view text, BarPeriod& period);

// Whether the bars of `period` are the records themselves: as stored, and daily for records that
// are not intraday.
bool PeriodBarsAreRecords(BarPeriod period, bool intraday);

// The bars of `period` made from `records` (oldest first). Consecutive records of the same day,
// week, month, quarter or year make one bar: the first open, the highest high, the lowest low, the
// last close, the sum of the volumes and the last open interest, dated with the date of its last
// record and no time. A field the records lack (-1) stays missing: `hasVolume` false keeps volumes
// from being summed. As stored, and daily for records that are not intraday, the bars are the
// records.
std::vector<PriceBar> MakePeriodBars(std::span<const PriceBar> records, BarPeriod period,
                                     bool intraday, bool hasVolume);
