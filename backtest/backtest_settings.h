#pragma once

#include <string>
#include <string_view>

// The money side of a backtest: the starting cash, the costs and where orders are filled.

// Where the orders a signal places are filled: at the open of the bar after the signal (the
// default), or at the close of the signal bar itself.
enum class BacktestFill { kNextOpen, kClose };

struct BacktestSettings {
    double cash = 10000.0;    // the account's money at the start
    double commission = 0.0;  // a fraction of the traded value, charged on entry and on exit
    double spread = 0.0;      // a fraction of the price, paid on entry only
    BacktestFill fill = BacktestFill::kNextOpen;
};

// "next-open" or "close" into `fill`; false for anything else.
bool ParseBacktestFill(std::string_view text, BacktestFill& fill);
// "next-open" or "close", as ParseBacktestFill reads it.
const char* BacktestFillName(BacktestFill fill);
// What the fill means to a reader, for every place a result is shown: "filled at the next bar's
// open" or "filled at the signal bar's close".
const char* BacktestFillLabel(BacktestFill fill);

// Whether the settings make a backtest: a cash amount above 0, and a commission and a spread from
// 0 to below 1, every one a finite number. False with a message for the user in `error`.
bool CheckBacktestSettings(const BacktestSettings& settings, std::string& error);
