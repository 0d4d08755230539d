/*
 * Reads up to four scan-language conditions into one shared program and evaluates them over a
 * security's bars. ParseBacktestRule has to succeed first: it parses each present condition into
 * the same program, stores each one's root node, then collects the indicator-term nodes.
 * EvaluateBacktestRule starts the evaluator, takes the series of each present root and derives the
 * warm-up from when the terms first have values.
 */
#include "backtest/backtest_rule.h"

#include <algorithm>
#include <cmath>

namespace {

// The order conditions are parsed in, so when several are malformed, the error names the first one
// in this order.
constexpr BacktestSignal kSignals[] = {BacktestSignal::kBuy, BacktestSignal::kSell,
                                       BacktestSignal::kShort, BacktestSignal::kCover};

// Whether a node is a function call that counts for the warm-up. A study's call is its line (the
// study node beneath it holds the lines and has no value of its own); cross() is left out, as
// the reference engine computes it inside the strategy rather than as an indicator.
bool IsIndicatorTerm(ScanOp op) {
    switch (op) {
        case ScanOp::kLine:
        case ScanOp::kHighest:
        case ScanOp::kLowest:
        case ScanOp::kRef:
        case ScanOp::kChange:
            return true;
        default:
            return false;
    }
}

}  // namespace

const char* BacktestSignalName(BacktestSignal signal) {
    switch (signal) {
        case BacktestSignal::kBuy:
            return "buy";
        case BacktestSignal::kSell:
            return "sell";
        case BacktestSignal::kShort:
            return "short";
        case BacktestSignal::kCover:
            return "cover";
    }
    // Reached only for a value outside the four enumerators.
    return "";
}

const std::optional<std::string>& BacktestConditions::Of(BacktestSignal signal) const {
    switch (signal) {
        case BacktestSignal::kBuy:
            return buy;
        case BacktestSignal::kSell:
            return sell;
        case BacktestSignal::kShort:
            return shortSell;
        case BacktestSignal::kCover:
            // Cover falls out of the switch so that every path, even an out-of-range value,
            // returns a reference.
            break;
    }
    return cover;
}

bool ParseBacktestRule(const BacktestConditions& conditions, BacktestRule& rule,
                       std::string& error) {
    // Checked before any parsing, so a rule with only sell or cover is refused whatever its texts.
    if (!conditions.buy && !conditions.shortSell) {
        error =
            "a backtest needs a buy or a short condition: without one no position is ever "
            "opened";
        return false;
    }
    // Built in a local rule and moved into `rule` only on success, so a failure leaves the
    // caller's rule as it was.
    BacktestRule parsed;
    parsed.texts = conditions;
    for (const BacktestSignal signal : kSignals) {
        const std::optional<std::string>& text = conditions.Of(signal);
        if (!text) {
            continue;
        }
        ScanError problem;
        int root = -1;
        // Every condition appends to parsed.program, so the roots index into one shared node list.
        if (!ParseScanExpression(*text, true, parsed.program, root, problem)) {
            error = std::string("bad ") + BacktestSignalName(signal) +
                    " condition: " + DescribeScanError(*text, problem);
            return false;
        }
        parsed.roots[static_cast<std::size_t>(signal)] = root;
    }
    // Runs after all conditions are parsed, so terms from every condition, at any depth, are
    // collected.
    for (std::size_t node = 0; node < parsed.program.nodes.size(); ++node) {
        if (IsIndicatorTerm(parsed.program.nodes[node].op)) {
            parsed.terms.push_back(static_cast<int>(node));
        }
    }
    rule = std::move(parsed);
    return true;
}

BacktestSignals EvaluateBacktestRule(const BacktestRule& rule, ScanEvaluator& evaluator,
                                     std::span<const PriceBar> bars, const FieldPresence& fields) {
    evaluator.Start(bars, fields);
    BacktestSignals signals;
    for (const BacktestSignal signal : kSignals) {
        const int root = rule.Root(signal);
        if (root >= 0) {
            signals.series[static_cast<std::size_t>(signal)] = evaluator.Series(root);
        }
    }
    // The terms are operands of the conditions, computed above: this only looks at them.
    for (const int term : rule.terms) {
        const std::vector<double>& values = evaluator.Series(term);
        const auto first = std::find_if(values.begin(), values.end(),
                                        [](double value) { return !std::isnan(value); });
        if (first != values.end()) {
            // For example, terms whose first values fall on bars 9 and 19 give a warm-up of 19; a
            // term that is NaN on every bar leaves it unchanged.
            signals.warmUp = std::max(signals.warmUp, static_cast<int>(first - values.begin()));
        }
    }
    return signals;
}
