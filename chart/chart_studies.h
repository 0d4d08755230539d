#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_colors.h"
#include "studies/study_choice.h"
#include "studies/study_lines.h"

// A study the chart shows: its kind and parameters, and a palette index (0 to 7) for each of its
// lines, in StudyLineNames' order (unused entries are ignored).
struct ChartStudy {
    StudyChoice choice;
    std::array<int, kMaxStudyLines> colors{6, 4, 3};

    bool operator==(const ChartStudy&) const = default;
};

// The studies the chart shows, in the order they were chosen: lines over the price and panes
// under it, top down, in this order. One set for every security, like the viewing options.
using ChartStudies = std::vector<ChartStudy>;

// The most studies a chart takes; more read from the settings are left out.
inline constexpr int kMaxChartStudies = 12;

// The study at the reference library's defaults in its row's colours.
ChartStudy DefaultChartStudy(StudyKind kind);
// How many lines the study has (1 to kMaxStudyLines).
int StudyLineCount(StudyKind kind);

// The study as the settings keep it: its command-line text, a space and a palette digit per line
// ("bbands:20,2 767"). The reader takes the text back; colours that are missing or not 0 to 7 take
// their defaults. False for text that is not a study.
std::string ChartStudySettingText(const ChartStudy& study);
bool ParseChartStudySetting(std::string_view text, ChartStudy& study);

// The lines of one study over a chart's bars, with what the chart labels them.
struct ComputedStudy {
    ChartStudy study;
    std::string title;             // "RSI(14)": a pane's title, the read-out's label
    std::vector<StudyLine> lines;  // a value per bar, NaN where there is none
    std::vector<std::vector<float>> overlayValues;  // the lines over the price, as the chart's
                                                    // overlays take them
};

// The studies of `studies` that a security whose records hold `fields` can have, computed over
// `bars` (oldest first) into `computed`, reusing its storage and that of `input` (the columns the
// studies read: fresh pages for them cost more than some of the studies).
void ComputeChartStudies(const ChartStudies& studies, std::span<const PriceBar> bars,
                         const FieldPresence& fields, StudyInput& input,
                         std::vector<ComputedStudy>& computed);
