/*
 * Reads and names the fill setting, and checks the money settings before a backtest runs. The
 * negated range tests make NaN fail every check.
 */
#include "backtest/backtest_settings.h"

#include <cmath>

bool ParseBacktestFill(std::string_view text, BacktestFill& fill) {
    // Matched exactly, so a different case or surrounding spaces are refused.
    if (text == "next-open") {
        fill = BacktestFill::kNextOpen;
        return true;
    }
    if (text == "close") {
        fill = BacktestFill::kClose;
        return true;
    }
    return false;
}

const char* BacktestFillName(BacktestFill fill) {
    // Any value other than kClose is named next-open.
    return fill == BacktestFill::kClose ? "close" : "next-open";
}

const char* BacktestFillLabel(BacktestFill fill) {
    return fill == BacktestFill::kClose ? "filled at the signal bar's close"
                                        : "filled at the next bar's open";
}

bool CheckBacktestSettings(const BacktestSettings& settings, std::string& error) {
    // Written as a negated test so that NaN fails it as well as infinity, 0 and negative amounts.
    if (!(std::isfinite(settings.cash) && settings.cash > 0.0)) {
        error = "the cash must be an amount above 0";
        return false;
    }
    // A fraction of 1 or more takes the whole trade; it is the percentage written as a number.
    if (!(settings.commission >= 0.0 && settings.commission < 1.0)) {
        error =
            "the commission is a fraction of the traded value from 0 to below 1 (0.002 for "
            "0.2 %)";
        return false;
    }
    // Unlike the cash, a spread of exactly 0 is allowed; NaN fails here too.
    if (!(settings.spread >= 0.0 && settings.spread < 1.0)) {
        error = "the spread is a fraction of the price from 0 to below 1 (0.001 for 0.1 %)";
        return false;
    }
    return true;
}
