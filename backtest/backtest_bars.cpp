#include "backtest/backtest_bars.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr struct {
    FieldRole role;
    float PriceBar::*value;
    const char* name;
} kPrices[] = {{kOpenField, &PriceBar::open, "open"},
               {kHighField, &PriceBar::high, "high"},
               {kLowField, &PriceBar::low, "low"},
               {kCloseField, &PriceBar::close, "close"}};

std::string PriceText(float value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

std::string WhenText(const PriceBar& bar, std::int32_t secondsOfDay, bool intraday) {
    return intraday ? IsoDate(bar.date) + ' ' + ClockTime(secondsOfDay, true) : IsoDate(bar.date);
}

// A price the reader gave: not its -1 for no value, and a finite number.
bool Given(float value) {
    return value != -1.0f && std::fabs(value) <= std::numeric_limits<float>::max();
}

// Whether a bar can be traded: a date, every price given, a close above 0 and an open not below
// it (an open of 0 is one the file does not know). NaN fails every comparison.
bool Tradable(const PriceBar& bar) {
    constexpr float kMost = std::numeric_limits<float>::max();
    return bar.date != 0 && bar.close > 0.0f && bar.close <= kMost && bar.open >= 0.0f &&
           bar.open <= kMost && Given(bar.high) && Given(bar.low);
}

// Why a bar that is not Tradable cannot be traded.
std::string Untradable(const PriceBar& bar, std::size_t index, std::int32_t secondsOfDay,
                       bool intraday) {
    if (bar.date == 0) {
        return "bar " + std::to_string(index + 1) + " has no date";
    }
    const std::string when = "the bar of " + WhenText(bar, secondsOfDay, intraday);
    for (const auto& price : kPrices) {
        if (!Given(bar.*price.value)) {
            return when + " has no " + price.name +
                   ": a backtest needs the open, high, low and close of every bar";
        }
    }
    const bool open = bar.open < 0.0f;
    return when + " has " + (open ? "open " : "close ") + PriceText(open ? bar.open : bar.close) +
           ": a backtest trades at prices above 0";
}

// The prices of `rows`, checked; MakeBacktestBars without the rows.
bool MakePrices(std::span<const PriceBar> rows, std::span<const std::int32_t> seconds,
                const FieldPresence& fields, bool intraday, BacktestPrices& prices,
                std::string& problem) {
    if (rows.empty()) {
        problem = "no bars to test";
        return false;
    }
    for (const auto& price : kPrices) {
        if (!fields[static_cast<std::size_t>(price.role)]) {
            problem = std::string("the records hold no ") + price.name +
                      ": a backtest needs the open, high, low and close of every bar";
            return false;
        }
    }
    const std::size_t count = rows.size();
    const bool exactSeconds = seconds.size() == count;
    prices.open.resize(count);
    prices.close.resize(count);
    prices.times.resize(count);
    prices.intraday = intraday;
    double* open = prices.open.data();
    double* close = prices.close.data();
    BacktestTime* times = prices.times.data();
    BacktestTime previous = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const PriceBar& bar = rows[i];
        // Daily and longer bars are dated by the day alone.
        const std::int32_t second = !intraday      ? 0
                                    : exactSeconds ? seconds[i]
                                                   : SecondsOfDay(bar.time);
        const BacktestTime time = MakeBacktestTime(bar.date, second);
        if (!Tradable(bar) || time < previous) {
            problem = !Tradable(bar) ? Untradable(bar, i, second, intraday)
                                     : "the bar of " + WhenText(bar, second, intraday) +
                                           " comes after a later one: the bars are not in date "
                                           "order";
            return false;
        }
        // A file that does not know a day's open stores 0 there: the reference engine trades
        // such a bar's open at its close.
        open[i] = static_cast<double>(bar.open == 0.0f ? bar.close : bar.open);
        close[i] = static_cast<double>(bar.close);
        times[i] = time;
        previous = time;
    }
    return true;
}

}  // namespace

bool MakeBacktestBars(std::span<const PriceBar> rows, std::span<const std::int32_t> seconds,
                      const FieldPresence& fields, bool intraday, BacktestBars& bars,
                      std::string& problem) {
    if (!MakePrices(rows, seconds, fields, intraday, bars.prices, problem)) {
        return false;
    }
    bars.rows.assign(rows.begin(), rows.end());
    bars.fields = fields;
    return true;
}

bool ReadBacktestBars(const std::string& directory, const std::string& key,
                      const BacktestRange& range, SecurityHistory& history, BacktestBars& bars,
                      std::string& problem) {
    if (ReadSecurityHistory(history, directory, key, &problem) != kQuoteOk) {
        if (problem.empty()) {
            problem = "cannot read the security's data";
        }
        return false;
    }
    PriceSeries described;
    described.description = history.description;
    FieldPresence fields{};
    for (int role = 0; role < kFieldRoleCount; ++role) {
        fields[static_cast<std::size_t>(role)] =
            SeriesHasField(described, static_cast<FieldRole>(role));
    }
    const bool intradayRecords = SeriesPeriod(described) == kPeriodIntraday;
    // The bars as --dump lists them: the records themselves, or bars made from the whole file.
    std::span<const PriceBar> made = history.records;
    std::span<const std::int32_t> seconds = history.seconds;
    std::vector<PriceBar> periodBars;
    if (!PeriodBarsAreRecords(range.period, intradayRecords)) {
        periodBars =
            MakePeriodBars(history.records, range.period, intradayRecords, fields[kVolumeField]);
        made = periodBars;
        seconds = {};  // a minute bar takes the time of its last record from its row
    }
    const bool intraday = intradayRecords &&
                          (range.period == BarPeriod::kAsStored || PeriodMinutes(range.period) > 0);
    if (made.empty()) {
        problem = "the security has no bars";
        return false;
    }
    const auto first =
        range.from == 0
            ? made.begin()
            : std::lower_bound(made.begin(), made.end(), range.from,
                               [](const PriceBar& bar, DayNumber date) { return bar.date < date; });
    const auto last =
        range.end == 0
            ? made.end()
            : std::upper_bound(made.begin(), made.end(), range.end,
                               [](DayNumber date, const PriceBar& bar) { return date < bar.date; });
    if (first >= last) {
        problem = "no bars from " +
                  (range.from == 0 ? std::string("the first") : IsoDate(range.from)) + " to " +
                  (range.end == 0 ? std::string("the last") : IsoDate(range.end)) +
                  " (the history runs from " + IsoDate(made.front().date) + " to " +
                  IsoDate(made.back().date) + ")";
        return false;
    }
    const auto offset = static_cast<std::size_t>(first - made.begin());
    const auto count = static_cast<std::size_t>(last - first);
    if (!MakePrices(made.subspan(offset, count),
                    seconds.empty() ? seconds : seconds.subspan(offset, count), fields, intraday,
                    bars.prices, problem)) {
        return false;
    }
    // The rows change hands rather than being copied when all of them are kept: the history is
    // storage, and takes the old rows' room for the next read.
    std::vector<PriceBar>& source = periodBars.empty() ? history.records : periodBars;
    if (count == source.size()) {
        bars.rows.swap(source);
    } else {
        bars.rows.assign(made.begin() + static_cast<std::ptrdiff_t>(offset),
                         made.begin() + static_cast<std::ptrdiff_t>(offset + count));
    }
    bars.fields = fields;
    return true;
}
