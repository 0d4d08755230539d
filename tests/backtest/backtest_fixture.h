#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "backtest/backtest_bars.h"
#include "backtest/backtest_rule.h"
#include "backtest/backtester.h"
#include "tools/quote_writer.h"

// What the backtest suites share: rules from their texts and bars from prices.

inline BacktestRule Rule(std::optional<std::string> buy, std::optional<std::string> sell = {},
                         std::optional<std::string> shortSell = {},
                         std::optional<std::string> cover = {}) {
    BacktestRule rule;
    std::string error;
    EXPECT_TRUE(ParseBacktestRule({buy, sell, shortSell, cover}, rule, error)) << error;
    return rule;
}

// Daily records from 2 January 2001 (a Tuesday), Monday to Friday, with the given opens and closes;
// the high and the low a unit beyond them.
inline std::vector<QuoteBar> WeekdayQuotes(const std::vector<float>& opens,
                                           const std::vector<float>& closes) {
    std::vector<QuoteBar> quotes;
    int day = PackDate(2001, 1, 2);
    for (std::size_t i = 0; i < closes.size(); ++i) {
        QuoteBar quote;
        int year, month, dayOfMonth;
        SplitDate(static_cast<DayNumber>(day), year, month, dayOfMonth);
        quote.year = 1900 + year;
        quote.month = month;
        quote.day = dayOfMonth;
        quote.open = opens[i];
        quote.close = closes[i];
        quote.high = std::max(opens[i], closes[i]) + 1.0f;
        quote.low = std::min(opens[i], closes[i]) - 1.0f;
        quote.volume = 1000.0f;
        quotes.push_back(quote);
        day += (day + 5) % 7 == 4 ? 3 : 1;  // Friday to Monday
    }
    return quotes;
}

// 120 weekdays of a zigzag that rises a tenth a day, each open a quarter below its close: a
// security the moving-average cross trades many times.
inline std::vector<QuoteBar> ZigzagQuotes() {
    std::vector<float> opens, closes;
    for (int i = 0; i < 120; ++i) {
        closes.push_back(20.0f + static_cast<float>(i) * 0.1f + static_cast<float>((i * 7) % 9));
        opens.push_back(closes.back() - 0.25f);
    }
    return WeekdayQuotes(opens, closes);
}

// The bars of quote records as a quote file would give them.
inline BacktestBars BarsOf(const std::vector<QuoteBar>& quotes, bool intraday = false) {
    std::vector<PriceBar> rows;
    std::vector<std::int32_t> seconds;
    for (const QuoteBar& quote : quotes) {
        PriceBar row{};
        row.date = PackDate(quote.year, quote.month, quote.day);
        row.time = TimeFromFloat(static_cast<float>(quote.time));
        row.open = quote.open;
        row.high = quote.high;
        row.low = quote.low;
        row.close = quote.close;
        row.volume = quote.volume;
        row.openInterest = -1.0f;
        rows.push_back(row);
        seconds.push_back(SecondsFromFloat(static_cast<float>(quote.time)));
    }
    FieldPresence fields{};
    for (const FieldRole role :
         {kDateField, kOpenField, kHighField, kLowField, kCloseField, kVolumeField}) {
        fields[static_cast<std::size_t>(role)] = true;
    }
    fields[kTimeField] = intraday;
    BacktestBars bars;
    std::string problem;
    EXPECT_TRUE(MakeBacktestBars(rows, seconds, fields, intraday, bars, problem)) << problem;
    return bars;
}

inline BacktestBars WeekdayBars(const std::vector<float>& opens, const std::vector<float>& closes) {
    return BarsOf(WeekdayQuotes(opens, closes));
}

// The backtest of `bars` under `rule` (without the signals, which die with its backtester).
inline BacktestResult RunRule(const BacktestRule& rule, const BacktestBars& bars,
                              const BacktestSettings& settings = {}) {
    Backtester backtester(rule, settings);
    BacktestResult result;
    backtester.Run(bars, result);
    result.signalSeries = {};
    return result;
}
