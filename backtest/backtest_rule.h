#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "quotes/price_series.h"
#include "scan/scan_evaluator.h"
#include "scan/scan_expression.h"

// A backtest's rule: up to four conditions of the scan language, evaluated at each bar's close.
//
//   buy     open a long position (closing a short one first)
//   short   open a short position (closing a long one first)
//   sell    close a long position
//   cover   close a short position
//
// Each is optional, but a rule opens positions only through buy or short, so it needs one of them.

enum class BacktestSignal { kBuy, kSell, kShort, kCover };
inline constexpr int kBacktestSignalCount = 4;

// "buy", "sell", "short" or "cover".
const char* BacktestSignalName(BacktestSignal signal);

// The texts of the conditions as the user wrote them; a condition left out has none.
struct BacktestConditions {
    std::optional<std::string> buy;
    std::optional<std::string> sell;
    std::optional<std::string> shortSell;
    std::optional<std::string> cover;

    const std::optional<std::string>& Of(BacktestSignal signal) const;
};

// The conditions read into one program, so that a sub-expression they share is computed once.
struct BacktestRule {
    ScanProgram program;
    BacktestConditions texts;
    std::array<int, kBacktestSignalCount> roots{-1, -1, -1, -1};  // -1: left out
    // The indicator terms: every function call of the conditions but cross(), at any depth (the
    // averages, the oscillators, the study lines, highest, lowest, ref and change). The warm-up is
    // the bar on which the last of them has its first value.
    std::vector<int> terms;

    int Root(BacktestSignal signal) const { return roots[static_cast<std::size_t>(signal)]; }
};

// Reads the conditions into `rule`. False with a message for the user in `error` when neither buy
// nor short is given, or when a condition is not a condition of the scan language (the message
// names the condition and shows the place, as DescribeScanError does).
bool ParseBacktestRule(const BacktestConditions& conditions, BacktestRule& rule,
                       std::string& error);

// The signals of a rule over one security's bars: each condition's value on every bar (1 where it
// holds, an empty span for a condition left out) and the warm-up.
struct BacktestSignals {
    std::array<std::span<const double>, kBacktestSignalCount> series;
    // The warm-up w: the largest, over the terms, of the first bar with a value (0 for a term that
    // never has one, and 0 without terms). Signals are acted on from bar w + 1.
    int warmUp = 0;

    bool Holds(BacktestSignal signal, int bar) const {
        const std::span<const double> values = series[static_cast<std::size_t>(signal)];
        return !values.empty() && values[static_cast<std::size_t>(bar)] == 1.0;
    }
};

// Evaluates the rule over `bars` (oldest first, whose records hold `fields`) with `evaluator`, a
// ScanEvaluator of `rule.program`. The spans point into the evaluator: they hold until its next
// Start.
BacktestSignals EvaluateBacktestRule(const BacktestRule& rule, ScanEvaluator& evaluator,
                                     std::span<const PriceBar> bars, const FieldPresence& fields);
