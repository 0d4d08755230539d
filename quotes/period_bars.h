#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "quotes/price_series.h"
#include "quotes/word_table.h"

// The periods a chart can be drawn at: the records as the file stores them (daily or intraday),
// or bars of a day, a week (Monday to Sunday), a calendar month, a calendar quarter (January to
// March, ...) or a calendar year made from them.
enum class BarPeriod {
    kAsStored = 0,
    kDaily = 1,
    kWeekly = 2,
    kMonthly = 3,
    kQuarterly = 4,
    kYearly = 5,
    // Intraday records only: bars of the records in each 5, 15, 30 or 60 minutes of the day.
    kMinutes5 = 6,
    kMinutes15 = 7,
    kMinutes30 = 8,
    kMinutes60 = 9
};
inline constexpr BarPeriod kLongestPeriod = BarPeriod::kYearly;
inline constexpr BarPeriod kLastPeriod = BarPeriod::kMinutes60;

// The minutes of a minute period; 0 for the others.
int PeriodMinutes(BarPeriod period);
// The name of the interval of intraday records that lie `minutes` apart ("1-minute"), for the
// intervals vendors store (1, 2, 3, 5, 10, 15, 20, 30 and 60 minutes); "" for any other.
const char* IntervalName(int minutes);
// The interval of intraday `records` in whole minutes: the most common step between two records of
// the same day, 0 when there is none.
int StoredIntervalMinutes(std::span<const PriceBar> records);

// The words of the periods, in the order of their menu: the command line's ("stored", "daily",
// ..., "5min"), the lists' ("As stored", "Daily", ..., "5-minute") and the menu's.
std::span<const ChoiceWords<BarPeriod>> PeriodWords();
// The period's name in the chart's title and read-out: "Daily", "Weekly", ..., "5-minute"; "" as
// stored, where the chart names the interval the file stores instead.
const char* PeriodName(BarPeriod period);
// A period's command-line word (any case) into `period`; false for anything else.
bool ParsePeriod(std::string_view text, BarPeriod& period);

// Whether the bars of `period` are the records themselves: as stored, and daily or a minute
// period for records that are not intraday.
bool PeriodBarsAreRecords(BarPeriod period, bool intraday);

// The group of a record dated `date` at `time` at `period`: records of one key in a row make one
// bar, and bars of two securities with one key are of the same day, week, month, quarter, year or
// minute interval. Undated records (0) give -1. As stored and daily, the key is the date.
long PeriodKey(DayNumber date, PackedTime time, BarPeriod period);

// The bars of `period` made from `records` (oldest first). Consecutive records of the same day,
// week, month, quarter or year make one bar: the first open, the highest high, the lowest low, the
// last close, the sum of the volumes and the last open interest, dated with the date of its last
// record and no time; the records of each interval of a minute period make one bar dated and timed
// by its last record. A field the records lack (-1) stays missing: `hasVolume` false keeps volumes
// from being summed. As stored, and daily for records that are not intraday, the bars are the
// records.
std::vector<PriceBar> MakePeriodBars(std::span<const PriceBar> records, BarPeriod period,
                                     bool intraday, bool hasVolume);
