#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "quotes/dates.h"
#include "quotes/period_bars.h"
#include "quotes/price_series.h"
#include "quotes/series_reader.h"
#include "studies/study_lines.h"

// The bars a backtest trades on: a security's bars at a period, between two dates, as the
// command line's --dump lists them.

// A moment of a bar: seconds since the start of day number 0 (day number * 86,400 + the time of
// day), so that two of them differ by calendar time.
using BacktestTime = std::int64_t;
inline constexpr BacktestTime kSecondsPerDay = 86400;

inline BacktestTime MakeBacktestTime(DayNumber date, std::int32_t secondsOfDay) {
    return static_cast<BacktestTime>(date) * kSecondsPerDay + secondsOfDay;
}
inline DayNumber DateOf(BacktestTime time) {
    return static_cast<DayNumber>(time / kSecondsPerDay);
}

// The prices that trades are made at and valued at, in double precision (a quote file's float
// converted exactly), with each bar's moment. The high and the low are the conditions' alone.
struct BacktestPrices {
    std::vector<double> open;
    std::vector<double> close;
    std::vector<BacktestTime> times;
    bool intraday = false;  // the moments have a time of day worth showing

    int Count() const { return static_cast<int>(close.size()); }
};

// One security's bars for a backtest: the rows the conditions are evaluated on and the prices.
struct BacktestBars {
    std::vector<PriceBar> rows;
    FieldPresence fields{};
    BacktestPrices prices;
};

// Which bars of a security: the period, and the first and last dates kept (0: from the first,
// to the last bar).
struct BacktestRange {
    BarPeriod period = BarPeriod::kAsStored;
    DayNumber from = 0;
    DayNumber end = 0;
};

// Makes `bars` from `rows` (oldest first) whose records hold `fields`; `seconds`, when not empty,
// gives each row's time of day to the second (else the rows' packed times do). False with a
// message in `problem` when there is no row, when the records lack an open, a high, a low or a
// close, when a bar lacks one (-1, or not a finite number), has a close at or below zero or an
// open below zero, or when a bar has no date or comes before the bar ahead of it: a backtest
// needs every price of every bar, prices to trade at, and time that runs forward. An open of 0
// (a day whose open the file does not know) trades at the bar's close, as in the reference
// engine.
bool MakeBacktestBars(std::span<const PriceBar> rows, std::span<const std::int32_t> seconds,
                      const FieldPresence& fields, bool intraday, BacktestBars& bars,
                      std::string& problem);

// Reads the security `key` below `directory` and makes its bars at `range.period` from the whole
// file, keeping those dated from `range.from` to `range.end`; `history` is storage kept from one
// security to the next (its records may be handed to `bars`). False with the reason in `problem`
// when the data cannot be read, when no bar lies in the range (the message says where the history
// starts and ends), or as MakeBacktestBars.
bool ReadBacktestBars(const std::string& directory, const std::string& key,
                      const BacktestRange& range, SecurityHistory& history, BacktestBars& bars,
                      std::string& problem);
