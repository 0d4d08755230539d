/*
 * Stores the chart's studies as a count plus numbered text entries in section "Studies";
 * ChartStudySettingText writes each entry and ParseChartStudySetting reads it back.
 */
#include "settings/study_settings.h"

#include <QString>
#include <algorithm>

#include "platform/settings_keys.h"
#include "platform/settings_store.h"

namespace {

QString Section() {
    return QLatin1String(SettingsKeys::kStudies);
}

QString Entry(int number) {
    return QString::fromLatin1(SettingsKeys::kStudyEntry).arg(number);
}

}  // namespace

ChartStudies ReadStudies(const SettingsStore& settings) {
    ChartStudies studies;
    // The count is clamped, so a negative or oversized stored count reads at most kMaxChartStudies
    // entries.
    const int count =
        std::clamp(settings.GetInt(Section(), QLatin1String(SettingsKeys::kStudyCount), 0), 0,
                   kMaxChartStudies);
    for (int number = 1; number <= count; ++number) {
        ChartStudy study;
        const QString text = settings.GetString(Section(), Entry(number), QString());
        // An entry that fails to parse is dropped and the later ones move up, so positions in the
        // result need not match entry numbers.
        if (ParseChartStudySetting(text.toStdString(), study)) {
            studies.push_back(study);
        }
    }
    return studies;
}

void StoreStudies(const ChartStudies& studies, SettingsStore& settings) {
    // Studies past the maximum are not stored. Entries numbered above the new count stay in the
    // file but are not read, because the count bounds the reading.
    const int count = std::min(static_cast<int>(studies.size()), kMaxChartStudies);
    settings.SetInt(Section(), QLatin1String(SettingsKeys::kStudyCount), count);
    for (int number = 1; number <= count; ++number) {
        settings.SetString(Section(), Entry(number),
                           QString::fromStdString(ChartStudySettingText(
                               studies[static_cast<std::size_t>(number - 1)])));
    }
}

ChartStudies StoredStudiesForCommandLine() {
    SettingsStore settings;
    // Without an existing settings key there are no stored studies, and none is created.
    if (!settings.OpenExistingKey(QLatin1String(SettingsKeys::kProductKeyPath))) {
        return {};
    }
    return ReadStudies(settings);
}
