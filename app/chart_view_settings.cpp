/*
 * Reads and stores the chart's bar period and crosshair switch as integers in the chart view
 * section of the settings. A period outside 0 to kLongestPeriod keeps the default from
 * ChartViewSettings, and any nonzero crosshair value reads as on.
 */
#include "app/chart_view_settings.h"

#include <QString>

#include "platform/settings_keys.h"
#include "platform/settings_store.h"

ChartViewSettings ReadChartViewSettings(const SettingsStore& settings) {
    const QString section = QLatin1String(SettingsKeys::kChartView);
    ChartViewSettings view;
    const int period = settings.GetInt(section, QLatin1String(SettingsKeys::kPeriod), 0);
    // A stored -1, or a value above kLongestPeriod, is ignored rather than cast to an invalid
    // BarPeriod.
    if (period >= 0 && period <= static_cast<int>(kLongestPeriod)) {
        view.period = static_cast<BarPeriod>(period);
    }
    view.crosshair = settings.GetInt(section, QLatin1String(SettingsKeys::kCrosshair), 0) != 0;
    return view;
}

void StoreChartViewSettings(const ChartViewSettings& view, SettingsStore& settings) {
    const QString section = QLatin1String(SettingsKeys::kChartView);
    settings.SetInt(section, QLatin1String(SettingsKeys::kPeriod), static_cast<int>(view.period));
    settings.SetInt(section, QLatin1String(SettingsKeys::kCrosshair), view.crosshair ? 1 : 0);
}
