/*
 * Gives each bar a key on the calendar so that two securities' bars can be matched by the period
 * they fall in rather than by their position. CalendarKeyOf makes one key, CalendarKeysOf makes
 * the keys of a whole series, and AlignByCalendar walks two rising key lists together in one pass
 * to pair them.
 */
#include "compare/calendar_alignment.h"

CalendarKey CalendarKeyOf(DayNumber date, int secondsOfDay, BarPeriod period, bool intraday) {
    if (date == 0) {
        return -1;
    }
    // Intraday records as stored keep their own moment: the key counts seconds from day zero. For
    // example, date 10 at 3600 seconds gives 10 * 86400 + 3600 = 867600.
    if (intraday && PeriodMinutes(period) == 0 && period == BarPeriod::kAsStored) {
        return static_cast<CalendarKey>(date) * 86400 + secondsOfDay;
    }
    // Every other case goes through PeriodKey, which takes the time of day as a packed time; the
    // seconds are halved to make it.
    const auto time = static_cast<PackedTime>(secondsOfDay / 2);
    return PeriodKey(date, time, period);
}

CalendarKey EndOfDateKey(DayNumber date, BarPeriod period, bool intraday) {
    constexpr int kLastSecondOfDay = 86399;
    return CalendarKeyOf(date, kLastSecondOfDay, period, intraday);
}

std::vector<CalendarKey> CalendarKeysOf(std::span<const PriceBar> bars,
                                        std::span<const std::int32_t> seconds, BarPeriod period,
                                        bool intraday) {
    std::vector<CalendarKey> keys(bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // A `seconds` span shorter than `bars` is allowed: bars past its end fall back on their
        // packed time.
        const int secondsOfDay = i < seconds.size() ? seconds[i] : SecondsOfDay(bars[i].time);
        keys[i] = CalendarKeyOf(bars[i].date, secondsOfDay, period, intraday);
    }
    return keys;
}

std::vector<int> AlignByCalendar(std::span<const CalendarKey> chart,
                                 std::span<const CalendarKey> other) {
    std::vector<int> placed(chart.size(), -1);
    std::size_t j = 0;
    for (std::size_t i = 0; i < chart.size(); ++i) {
        if (chart[i] < 0) {
            continue;  // an undated bar is no place on the calendar
        }
        // `j` never moves back, so the whole walk is linear; this needs both lists rising, as the
        // header requires.
        while (j < other.size() && other[j] < chart[i]) {
            ++j;
        }
        // The last of `other`'s bars with this key.
        std::size_t last = j;
        // Each match overwrites the one before, so `placed[i]` ends at the last of several equal
        // keys, and `last` stops at the first larger key.
        while (last < other.size() && other[last] == chart[i]) {
            placed[i] = static_cast<int>(last);
            ++last;
        }
    }
    return placed;
}
