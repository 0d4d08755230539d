/*
 * Saves and restores the chart's period, crosshair, style, scale, axis labels and grid as integers
 * in one section, each read as 0 when missing. The period goes through PeriodWords, so a number
 * that names no period becomes kAsStored; style and scale go through their FromNumber conversions.
 */
#include "settings/chart_view_settings.h"

#include <QString>

#include "platform/settings_keys.h"
#include "platform/settings_store.h"

ChartViewSettings ReadChartViewSettings(const SettingsStore& settings, const ChartLooks& looks) {
    const QString section = QLatin1String(SettingsKeys::kChartView);
    const auto number = [&](const char* key) {
        return settings.GetInt(section, QLatin1String(key), 0);
    };
    ChartViewSettings view;
    const auto* period =
        FindValue(PeriodWords(), static_cast<BarPeriod>(number(SettingsKeys::kPeriod)));
    view.period = period != nullptr ? period->value : BarPeriod::kAsStored;
    view.crosshair = number(SettingsKeys::kCrosshair) != 0;
    // Starting from the given looks keeps their colours and colouring by direction; only four
    // members are overwritten.
    view.looks = looks;
    view.looks.style = StyleFromNumber(number(SettingsKeys::kStyle));
    view.looks.scale = ScaleFromNumber(number(SettingsKeys::kScale));
    view.looks.axisLabels = number(SettingsKeys::kAxisLabels) != 0;
    view.looks.grid = number(SettingsKeys::kGrid) != 0;
    return view;
}

void StoreChartViewSettings(const ChartViewSettings& view, SettingsStore& settings) {
    const QString section = QLatin1String(SettingsKeys::kChartView);
    const auto store = [&](const char* key, int number) {
        settings.SetInt(section, QLatin1String(key), number);
    };
    // Enumerations are stored as their underlying numbers, so reading depends on the same
    // numbering.
    store(SettingsKeys::kPeriod, static_cast<int>(view.period));
    store(SettingsKeys::kCrosshair, view.crosshair ? 1 : 0);
    store(SettingsKeys::kStyle, static_cast<int>(view.looks.style));
    store(SettingsKeys::kScale, static_cast<int>(view.looks.scale));
    store(SettingsKeys::kAxisLabels, view.looks.axisLabels ? 1 : 0);
    store(SettingsKeys::kGrid, view.looks.grid ? 1 : 0);
}
