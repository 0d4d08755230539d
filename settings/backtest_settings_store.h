#pragma once

#include "backtest/backtest_settings.h"

class SettingsStore;

// Tools > Backtest's money settings in section "BacktestDialog": the cash, the commission and the
// spread (fractions, as the command line takes them) and the fill. A value that is missing or
// does not make a backtest (CheckBacktestSettings) reads as its default.
BacktestSettings ReadBacktestSettings(const SettingsStore& settings);
void StoreBacktestSettings(const BacktestSettings& backtest, SettingsStore& settings);
