/*
 * Moves the chart's viewing options between the settings store and a CBars engine, one direction
 * per function. Both functions use the same section and keys, so whatever StoreViewOptions writes
 * is what ApplyStoredViewOptions reads back. Flags and numbers are stored as integers, and the
 * colours as a single string with one character per chart element.
 */
#include "app/view_option_settings.h"

#include <QString>
#include <algorithm>

#include "app/settings_keys.h"
#include "app/settings_store.h"
#include "chart/bars.h"
#include "chart/view_options.h"

void ApplyStoredViewOptions(CBars& bars, const SettingsStore& settings) {
    using namespace SettingsKeys;
    namespace Default = ViewOptionDefaults;
    const QString section = QLatin1String(kViewOptions);
    auto read = [&](const char* name, int defaultValue) {
        return settings.GetInt(section, QLatin1String(name), defaultValue);
    };
    auto flag = [&](const char* name, int defaultValue) {
        // Any nonzero stored value counts as on, so a hand-edited 5 is turned into 1 rather than
        // passed through.
        return read(name, defaultValue) != 0 ? 1 : 0;
    };
    bars.SetHideBadData(flag(kHideBadData, Default::kHideBadData));
    bars.SetShowVolume(flag(kShowVolume, Default::kShowVolume));
    bars.SetShowMA1(flag(kShowMA1, Default::kShowMA1));
    bars.SetShowMA2(flag(kShowMA2, Default::kShowMA2));
    // A missing key gives the default, and that default is clamped like any stored value. A value
    // below the lower bound becomes that bound, and one above the upper bound becomes the upper
    // bound.
    bars.SetBarSpace(std::clamp(read(kBarSpace, Default::kBarSpace), Default::kMinBarSpace,
                                Default::kMaxBarSpace));
    bars.SetMA1Length(std::clamp(read(kMA1Length, Default::kMA1Length), Default::kMinLength,
                                 Default::kMaxLength));
    bars.SetMA2Length(std::clamp(read(kMA2Length, Default::kMA2Length), Default::kMinLength,
                                 Default::kMaxLength));

    const QString colors = settings.GetString(section, QLatin1String(kColors), QString());
    if (colors.size() == kChartColorCount) {
        for (int element = 0; element < kChartColorCount; ++element) {
            // Each character becomes a number by subtracting '0', so '3' gives 3. A non-digit
            // character gives a number outside the digit range, and that number is passed to
            // SetWorkingColor as it is.
            bars.SetWorkingColor(element, colors[element].unicode() - '0');
        }
        // The working colours take effect only at this commit, which is reached only when the
        // string has exactly one character per element.
        bars.CommitWorkingColors();
    }
}

void StoreViewOptions(const CBars& bars, SettingsStore& settings) {
    using namespace SettingsKeys;
    const QString section = QLatin1String(kViewOptions);
    auto write = [&](const char* name, int value) {
        settings.SetInt(section, QLatin1String(name), value);
    };
    write(kHideBadData, bars.GetHideBadData());
    write(kShowVolume, bars.GetShowVolume());
    write(kShowMA1, bars.GetShowMA1());
    write(kShowMA2, bars.GetShowMA2());
    write(kBarSpace, bars.GetBarSpace());
    write(kMA1Length, bars.GetMA1Length());
    write(kMA2Length, bars.GetMA2Length());
    QString colors;
    for (int element = 0; element < kChartColorCount; ++element) {
        // Each colour number becomes one character by adding '0', the reverse of the reading side.
        // A number from 0 to 9 gives a single digit that reads back unchanged.
        colors += QChar('0' + bars.GetWorkingColor(element));
    }
    settings.SetString(section, QLatin1String(kColors), colors);
}
