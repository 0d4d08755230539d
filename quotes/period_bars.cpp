/*
 * Groups price records into bars of a chosen period. PeriodKey gives each record a group number,
 * and MakePeriodBars merges each run of consecutive records with one number into a bar, or returns
 * the records themselves when PeriodBarsAreRecords says so. The word table answers PeriodName and
 * ParsePeriod through FindValue and FindWord. StoredIntervalMinutes finds the spacing of intraday
 * records, and IntervalName names it.
 */
#include "quotes/period_bars.h"

#include <algorithm>
#include <map>
#include <string>

namespace {

// Rows stay in menu order, since PeriodWords returns this array as it stands.
constexpr ChoiceWords<BarPeriod> kPeriodWords[] = {
    {BarPeriod::kAsStored, "stored", "As stored", "As &Stored",
     "the records as the file holds them, the default"},
    {BarPeriod::kDaily, "daily", "Daily", "&Daily"},
    {BarPeriod::kWeekly, "weekly", "Weekly", "&Weekly"},
    {BarPeriod::kMonthly, "monthly", "Monthly", "&Monthly"},
    {BarPeriod::kQuarterly, "quarterly", "Quarterly", "&Quarterly"},
    {BarPeriod::kYearly, "yearly", "Yearly", "&Yearly"},
    {BarPeriod::kMinutes5, "5min", "5-minute", "&5 Minutes"},
    {BarPeriod::kMinutes15, "15min", "15-minute", "15 M&inutes"},
    {BarPeriod::kMinutes30, "30min", "30-minute", "30 Mi&nutes"},
    {BarPeriod::kMinutes60, "60min", "60-minute", "60 Minu&tes"},
};

constexpr struct {
    int minutes;
    const char* name;
} kIntervals[] = {{1, "1-minute"},   {2, "2-minute"},   {3, "3-minute"},
                  {5, "5-minute"},   {10, "10-minute"}, {15, "15-minute"},
                  {20, "20-minute"}, {30, "30-minute"}, {60, "60-minute"}};

// Day number 1 is Sunday 1 January 1961: (n + 5) / 7 steps up on every Monday.
long WeekOf(DayNumber date) {
    // Day 2 (a Monday) through day 8 give week 1, and day 9 gives week 2.
    return (static_cast<long>(date) + 5) / 7;
}

long MonthOf(DayNumber date) {
    int year, month, day;
    SplitDate(date, year, month, day);
    // One number per calendar month, one higher each month: December 2000 gives 24012 and January
    // 2001 gives 24013.
    return year * 12L + month;
}

long QuarterOf(DayNumber date) {
    int year, month, day;
    SplitDate(date, year, month, day);
    // (month - 1) / 3 is 0 for January to March and 3 for October to December, and year * 4 keeps
    // the quarters of two years apart.
    return year * 4L + (month - 1) / 3;
}

long YearOf(DayNumber date) {
    int year, month, day;
    SplitDate(date, year, month, day);
    return year;
}

}  // namespace

long PeriodKey(DayNumber date, PackedTime time, BarPeriod period) {
    if (date == 0) {
        return -1;
    }
    if (const int minutes = PeriodMinutes(period); minutes > 0) {
        // Each day gets one spare slot, so the keys of two days never meet; for 15 minutes, day
        // 100 at 10:20 gives 100 * 97 + 620 / 15 = 9741.
        const long perDay = 24 * 60 / minutes + 1;
        return static_cast<long>(date) * perDay + SecondsOfDay(time) / 60 / minutes;
    }
    switch (period) {
        case BarPeriod::kWeekly:
            return WeekOf(date);
        case BarPeriod::kMonthly:
            return MonthOf(date);
        case BarPeriod::kQuarterly:
            return QuarterOf(date);
        case BarPeriod::kYearly:
            return YearOf(date);
        // As stored and daily use the date itself as the key.
        default:
            return date;
    }
}

std::span<const ChoiceWords<BarPeriod>> PeriodWords() {
    return kPeriodWords;
}

const char* PeriodName(BarPeriod period) {
    const auto* row = FindValue(PeriodWords(), period);
    // As stored has a row but is named "", the same as a value without a row.
    return row != nullptr && period != BarPeriod::kAsStored ? row->title : "";
}

bool ParsePeriod(std::string_view text, BarPeriod& period) {
    const auto* row = FindWord(PeriodWords(), text);
    if (row == nullptr) {
        return false;
    }
    period = row->value;
    return true;
}

int PeriodMinutes(BarPeriod period) {
    switch (period) {
        case BarPeriod::kMinutes5:
            return 5;
        case BarPeriod::kMinutes15:
            return 15;
        case BarPeriod::kMinutes30:
            return 30;
        case BarPeriod::kMinutes60:
            return 60;
        default:
            return 0;
    }
}

const char* IntervalName(int minutes) {
    for (const auto& known : kIntervals) {
        if (known.minutes == minutes) {
            return known.name;
        }
    }
    // Any interval not listed, such as 4 minutes, has no name.
    return "";
}

int StoredIntervalMinutes(std::span<const PriceBar> records) {
    // The most common step in whole minutes between two records of the same day: a missing
    // record or a session's odd last one does not change it.
    std::map<int, int> counts;
    for (std::size_t i = 1; i < records.size(); ++i) {
        // A pair that spans two days, or a pair of undated records, gives no step.
        if (records[i].date != records[i - 1].date || records[i].date == 0) {
            continue;
        }
        const int step = SecondsOfDay(records[i].time) - SecondsOfDay(records[i - 1].time);
        if (step > 0) {
            // Rounded to the nearest minute: 89 seconds count as 1 and 90 as 2.
            ++counts[(step + 30) / 60];
        }
    }
    int interval = 0, most = 0;
    for (const auto& [minutes, count] : counts) {
        // The test is strictly greater and the map runs in ascending minutes, so a tie goes to the
        // shorter interval; with no counts the result stays 0.
        if (count > most) {
            interval = minutes;
            most = count;
        }
    }
    return interval;
}

bool PeriodBarsAreRecords(BarPeriod period, bool intraday) {
    return period == BarPeriod::kAsStored ||
           ((period == BarPeriod::kDaily || PeriodMinutes(period) > 0) && !intraday);
}

std::vector<PriceBar> MakePeriodBars(std::span<const PriceBar> records, BarPeriod period,
                                     bool intraday, bool hasVolume) {
    if (PeriodBarsAreRecords(period, intraday)) {
        return {records.begin(), records.end()};
    }
    const int minutes = PeriodMinutes(period);
    std::vector<PriceBar> bars;
    // This is only a guess at the bar count; the vector grows past it as needed.
    bars.reserve(period == BarPeriod::kDaily ? records.size() / 8 + 1 : records.size() / 4 + 1);
    long key = 0;
    for (const PriceBar& record : records) {
        const long recordKey = PeriodKey(record.date, record.time, period);
        // A key seen again after another key starts a new bar, so records must be in date order;
        // undated records all key -1 and merge into one bar.
        if (bars.empty() || recordKey != key) {
            key = recordKey;
            PriceBar bar = record;
            // Only minute bars keep a time.
            bar.time = minutes > 0 ? record.time : 0;
            bars.push_back(bar);
            continue;
        }
        PriceBar& bar = bars.back();
        bar.date = record.date;
        if (minutes > 0) {
            bar.time = record.time;
        }
        bar.high = std::max(bar.high, record.high);  // missing (-1) everywhere stays -1
        bar.low = std::min(bar.low, record.low);
        bar.close = record.close;
        if (hasVolume) {
            // Without volumes, the bar keeps the volume of its first record.
            bar.volume += record.volume;
        }
        bar.openInterest = record.openInterest;
    }
    return bars;
}
