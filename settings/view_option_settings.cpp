/*
 * Restores and saves the chart's view options and colours. The integer options go through one key
 * table, so reading and writing cover the same keys in the same order. Colours are stored as one
 * character per element, the colour index added to '0'; they are set on CBars as working colours
 * and then committed. ApplyStoredViewOptions applies the scheme first, then the per-element
 * colours, then the look options.
 */
#include "settings/view_option_settings.h"

#include <QString>

#include "chart/bars.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"

namespace {

// The keys of the options, in the order they are read and written.
struct OptionKey {
    const char* name;
    // A pointer to an int member lets one loop read and write every option.
    int ViewOptions::*member;
};
constexpr OptionKey kOptionKeys[] = {
    {SettingsKeys::kHideBadData, &ViewOptions::hideBadData},
    {SettingsKeys::kShowVolume, &ViewOptions::showVolume},
    {SettingsKeys::kShowMA1, &ViewOptions::showMA1},
    {SettingsKeys::kShowMA2, &ViewOptions::showMA2},
    {SettingsKeys::kBarSpace, &ViewOptions::barSpace},
    {SettingsKeys::kMA1Length, &ViewOptions::ma1Length},
    {SettingsKeys::kMA2Length, &ViewOptions::ma2Length},
};

QString Section() {
    return QLatin1String(SettingsKeys::kViewOptions);
}

}  // namespace

ViewOptions ReadViewOptions(const SettingsStore& settings) {
    const ViewOptions defaults;
    ViewOptions options;
    for (const OptionKey& key : kOptionKeys) {
        // A missing key keeps the default, and the whole set goes through Clamped before it is
        // returned.
        options.*key.member =
            settings.GetInt(Section(), QLatin1String(key.name), defaults.*key.member);
    }
    return options.Clamped();
}

void ApplyStoredViewOptions(CBars& bars, const SettingsStore& settings) {
    bars.SetViewOptions(ReadViewOptions(settings));
    // The scheme's palette first, the elements' indices in it after.
    if (const std::optional<ColorScheme> scheme = ColorSchemeFromNumber(
            settings.GetInt(Section(), QLatin1String(SettingsKeys::kColorScheme), 0))) {
        bars.SetWorkingScheme(*scheme, false);
        bars.CommitWorkingColors();
    }
    const QString colors =
        settings.GetString(Section(), QLatin1String(SettingsKeys::kColors), QString());
    // Only a string of exactly kChartColorCount characters is applied; any other length, a missing
    // key included, leaves the scheme's colours. Each character minus '0' is an index, so '3'
    // gives 3.
    if (colors.size() == kChartColorCount) {
        for (int element = 0; element < kChartColorCount; ++element) {
            bars.SetWorkingColor(element, colors[element].unicode() - '0');
        }
        bars.CommitWorkingColors();
    }
    ApplyStoredLookOptions(bars, settings);
}

void StoreViewOptions(const CBars& bars, SettingsStore& settings) {
    const ViewOptions& options = bars.GetViewOptions();
    for (const OptionKey& key : kOptionKeys) {
        settings.SetInt(Section(), QLatin1String(key.name), options.*key.member);
    }
    QString colors;
    for (int element = 0; element < kChartColorCount; ++element) {
        // This encoding is the reverse of the read above: index 3 is written as '3'.
        colors += QChar('0' + bars.GetWorkingColor(element));
    }
    settings.SetString(Section(), QLatin1String(SettingsKeys::kColors), colors);
    settings.SetInt(Section(), QLatin1String(SettingsKeys::kColorScheme),
                    static_cast<int>(bars.WorkingScheme()));
    StoreLookOptions(bars, settings);
}

// Colouring by direction and the Up, Down and Grid colours: a key of their own beside "Colors",
// which keeps its ten characters.
void ApplyStoredLookOptions(CBars& bars, const SettingsStore& settings) {
    // Read, change and write back, so that the other looks are kept.
    ChartLooks looks = bars.GetChartLooks();
    looks.colorByDirection =
        settings.GetInt(Section(), QLatin1String(SettingsKeys::kColorByDirection), 0) != 0;
    bars.SetChartLooks(looks);
    const QString colors =
        settings.GetString(Section(), QLatin1String(SettingsKeys::kLookColors), QString());
    // The same rule of exact length applies, so an absent or short string leaves the look colours
    // unchanged.
    if (colors.size() == kLookColorCount) {
        for (int element = 0; element < kLookColorCount; ++element) {
            bars.SetLookWorkingColor(static_cast<LookColorIndex>(element),
                                     colors[element].unicode() - '0');
        }
        bars.CommitLookColors();
    }
}

void StoreLookOptions(const CBars& bars, SettingsStore& settings) {
    settings.SetInt(Section(), QLatin1String(SettingsKeys::kColorByDirection),
                    bars.GetChartLooks().colorByDirection ? 1 : 0);
    QString colors;
    for (int element = 0; element < kLookColorCount; ++element) {
        colors += QChar('0' + bars.GetLookWorkingColor(static_cast<LookColorIndex>(element)));
    }
    settings.SetString(Section(), QLatin1String(SettingsKeys::kLookColors), colors);
}
