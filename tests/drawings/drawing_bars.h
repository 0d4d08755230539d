#pragma once

#include <chrono>
#include <random>
#include <set>
#include <vector>

#include "quotes/price_series.h"

// Records for the drawings' tests, dated with the standard calendar (std::chrono), so that the
// tests' idea of a day, a week or a month does not come from the code they check.

inline DayNumber Day(std::chrono::sys_days day) {
    const std::chrono::year_month_day date(day);
    return PackDate(static_cast<int>(date.year()), static_cast<int>(unsigned(date.month())),
                    static_cast<int>(unsigned(date.day())));
}

inline std::chrono::sys_days SysDay(DayNumber date) {
    int year, month, day;
    SplitDate(date, year, month, day);
    return std::chrono::year_month_day(std::chrono::year(year + 1900),
                                       std::chrono::month(static_cast<unsigned>(month)),
                                       std::chrono::day(static_cast<unsigned>(day)));
}

inline PriceBar Record(DayNumber date, int secondsOfDay, float close) {
    PriceBar bar{};
    bar.date = date;
    bar.time = static_cast<PackedTime>(secondsOfDay / 2);
    bar.open = bar.high = bar.low = bar.close = close;
    bar.volume = 100.0f;
    bar.openInterest = -1.0f;
    return bar;
}

inline bool IsWeekday(std::chrono::sys_days day) {
    const std::chrono::weekday weekday(day);
    return weekday != std::chrono::Saturday && weekday != std::chrono::Sunday;
}

// One record each weekday from `from` through `to` but the `holidays`.
inline std::vector<PriceBar> DailyRecords(std::chrono::sys_days from, std::chrono::sys_days to,
                                          const std::set<std::chrono::sys_days>& holidays = {}) {
    std::vector<PriceBar> records;
    float price = 10.0f;
    for (auto day = from; day <= to; day += std::chrono::days(1)) {
        if (IsWeekday(day) && !holidays.contains(day)) {
            records.push_back(Record(Day(day), 0, price += 0.25f));
        }
    }
    return records;
}

// Weekdays from `from` through `to` with one in `holidayOneIn` left out at random: a daily file.
inline std::vector<PriceBar> RandomDailyRecords(std::chrono::sys_days from,
                                                std::chrono::sys_days to, int holidayOneIn,
                                                std::mt19937& random) {
    std::set<std::chrono::sys_days> holidays;
    for (auto day = from; day <= to; day += std::chrono::days(1)) {
        if (random() % static_cast<unsigned>(holidayOneIn) == 0) {
            holidays.insert(day);
        }
    }
    return DailyRecords(from, to, holidays);
}

// Records `minutes` apart from `open` to `close` (seconds of the day, the close's own record
// included) on the weekdays from `from` through `to`, with one in `missingOneIn` records left out
// at random (never a day's first) and the `holidays` left out.
inline std::vector<PriceBar> IntradayRecords(std::chrono::sys_days from, std::chrono::sys_days to,
                                             int minutes, int open, int close, int missingOneIn,
                                             std::mt19937& random,
                                             const std::set<std::chrono::sys_days>& holidays = {}) {
    std::vector<PriceBar> records;
    float price = 50.0f;
    for (auto day = from; day <= to; day += std::chrono::days(1)) {
        if (!IsWeekday(day) || holidays.contains(day)) {
            continue;
        }
        for (int seconds = open; seconds <= close; seconds += 60 * minutes) {
            if (seconds != open && random() % static_cast<unsigned>(missingOneIn) == 0) {
                continue;
            }
            records.push_back(Record(Day(day), seconds, price += 0.01f));
        }
    }
    return records;
}
