/*
 * Reads and writes the backtest dialog's cash, commission, spread and fill as strings in one
 * settings section. A missing or unreadable number falls back to its default. When the three
 * numbers together fail CheckBacktestSettings, each one is checked alone among defaults, and only
 * those that fail that way are reset. Storing writes all four at full precision, so reading after
 * storing gives back the same values.
 */
#include "settings/backtest_settings_store.h"

#include <string>

#include "platform/settings_keys.h"
#include "platform/settings_store.h"

namespace {

QString Section() {
    return QLatin1String(SettingsKeys::kBacktestDialog);
}

// A stored number, or `fallback` where there is none.
double Number(const SettingsStore& settings, const char* key, double fallback) {
    bool ok = false;
    const double value = settings.GetString(Section(), QLatin1String(key), QString()).toDouble(&ok);
    return ok ? value : fallback;
}

}  // namespace

BacktestSettings ReadBacktestSettings(const SettingsStore& settings) {
    const BacktestSettings defaults;
    BacktestSettings read;
    read.cash = Number(settings, SettingsKeys::kBacktestCash, defaults.cash);
    read.commission = Number(settings, SettingsKeys::kBacktestCommission, defaults.commission);
    read.spread = Number(settings, SettingsKeys::kBacktestSpread, defaults.spread);
    std::string error;
    if (!CheckBacktestSettings(read, error)) {
        // Each value on its own: a bad one does not take the others with it.
        for (double BacktestSettings::*value :
             {&BacktestSettings::cash, &BacktestSettings::commission, &BacktestSettings::spread}) {
            BacktestSettings alone = defaults;
            alone.*value = read.*value;
            if (!CheckBacktestSettings(alone, error)) {
                read.*value = defaults.*value;
            }
        }
    }
    const QString fill = settings.GetString(Section(), QLatin1String(SettingsKeys::kBacktestFill),
                                            QLatin1String(BacktestFillName(defaults.fill)));
    // A stored fill name that does not parse is replaced by the default fill.
    if (!ParseBacktestFill(fill.toStdString(), read.fill)) {
        read.fill = defaults.fill;
    }
    return read;
}

void StoreBacktestSettings(const BacktestSettings& backtest, SettingsStore& settings) {
    // Every digit, so that the value read back is the value stored.
    const auto number = [](double value) { return QString::number(value, 'g', 17); };
    settings.SetString(Section(), QLatin1String(SettingsKeys::kBacktestCash),
                       number(backtest.cash));
    settings.SetString(Section(), QLatin1String(SettingsKeys::kBacktestCommission),
                       number(backtest.commission));
    settings.SetString(Section(), QLatin1String(SettingsKeys::kBacktestSpread),
                       number(backtest.spread));
    settings.SetString(Section(), QLatin1String(SettingsKeys::kBacktestFill),
                       QLatin1String(BacktestFillName(backtest.fill)));
}
