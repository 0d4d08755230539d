#include "settings/chart_view_settings.h"

#include <QString>

#include "platform/settings_keys.h"
#include "platform/settings_store.h"

ChartViewSettings ReadChartViewSettings(const SettingsStore& settings) {
    const QString section = QLatin1String(SettingsKeys::kChartView);
    ChartViewSettings view;
    const int period = settings.GetInt(section, QLatin1String(SettingsKeys::kPeriod), 0);
    if (period >= 0 && period <= static_cast<int>(kLastPeriod)) {
        view.period = static_cast<BarPeriod>(period);
    }
    view.crosshair = settings.GetInt(section, QLatin1String(SettingsKeys::kCrosshair), 0) != 0;
    view.style = StyleFromNumber(settings.GetInt(section, QLatin1String(SettingsKeys::kStyle), 0));
    view.scale = ScaleFromNumber(settings.GetInt(section, QLatin1String(SettingsKeys::kScale), 0));
    view.axisLabels = settings.GetInt(section, QLatin1String(SettingsKeys::kAxisLabels), 0) != 0;
    view.grid = settings.GetInt(section, QLatin1String(SettingsKeys::kGrid), 0) != 0;
    return view;
}

void StoreChartViewSettings(const ChartViewSettings& view, SettingsStore& settings) {
    const QString section = QLatin1String(SettingsKeys::kChartView);
    settings.SetInt(section, QLatin1String(SettingsKeys::kPeriod), static_cast<int>(view.period));
    settings.SetInt(section, QLatin1String(SettingsKeys::kCrosshair), view.crosshair ? 1 : 0);
    settings.SetInt(section, QLatin1String(SettingsKeys::kStyle), static_cast<int>(view.style));
    settings.SetInt(section, QLatin1String(SettingsKeys::kScale), static_cast<int>(view.scale));
    settings.SetInt(section, QLatin1String(SettingsKeys::kAxisLabels), view.axisLabels ? 1 : 0);
    settings.SetInt(section, QLatin1String(SettingsKeys::kGrid), view.grid ? 1 : 0);
}
