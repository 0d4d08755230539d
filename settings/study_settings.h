#pragma once

#include "chart/chart_studies.h"

class SettingsStore;

// The studies of section "Studies", in their order: entries that are not a study are left out,
// and so are those beyond kMaxChartStudies.
ChartStudies ReadStudies(const SettingsStore& settings);
void StoreStudies(const ChartStudies& studies, SettingsStore& settings);

// The studies the window would draw, read without creating a settings file (none when there is
// no settings file): the command line's charts without --study.
ChartStudies StoredStudiesForCommandLine();
