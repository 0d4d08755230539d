/*
 * Ties the chart's studies to the study table. It makes default studies whose line colours come
 * from the table's outputs, and writes a setting as the study's text, a space and one digit per
 * line colour. It reads such a setting back, and computes the chart's valid studies into reused
 * output entries, adding float copies of the lines of studies drawn over the price.
 */
#include "chart/chart_studies.h"

#include <algorithm>

#include "studies/study_table.h"

ChartStudy DefaultChartStudy(StudyKind kind) {
    ChartStudy study{DefaultStudy(kind), {}};
    // Entries past the last line repeat its colour.
    const std::vector<StudyOutput>& outputs = StudyRowOf(kind).outputs;
    for (std::size_t line = 0; line < study.colors.size(); ++line) {
        // Colour slots past the last output take the last output's colour.
        study.colors[line] = outputs[std::min(line, outputs.size() - 1)].color;
    }
    return study;
}

int StudyLineCount(StudyKind kind) {
    return static_cast<int>(StudyRowOf(kind).outputs.size());
}

std::string ChartStudySettingText(const ChartStudy& study) {
    std::string text = StudyText(study.choice) + ' ';
    for (int line = 0; line < StudyLineCount(study.choice.kind); ++line) {
        // Each colour takes one character, '0' plus its index: colours 2 and 5 give "25".
        text += static_cast<char>('0' + study.colors[static_cast<std::size_t>(line)]);
    }
    return text;
}

bool ParseChartStudySetting(std::string_view text, ChartStudy& study) {
    const auto space = text.find(' ');
    StudyChoice choice;
    std::string error;
    // With no space, npos takes the whole text as the study.
    if (!ParseStudyText(text.substr(0, space), choice, error)) {
        return false;
    }
    // Starting from the defaults means missing digits, or characters that are not palette indexes,
    // leave default colours; digits past the colour slots are ignored.
    ChartStudy read = DefaultChartStudy(choice.kind);
    read.choice = choice;
    const std::string_view colors =
        space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    for (std::size_t line = 0; line < read.colors.size() && line < colors.size(); ++line) {
        const int index = colors[line] - '0';
        if (IsPaletteIndex(index)) {
            read.colors[line] = index;
        }
    }
    // The caller's study is written only on success.
    study = read;
    return true;
}

void ComputeChartStudies(const ChartStudies& studies, std::span<const PriceBar> bars,
                         const FieldPresence& fields, StudyInput& input,
                         std::vector<ComputedStudy>& computed) {
    if (studies.empty()) {
        computed.clear();
        return;
    }
    // The input is built once and shared by every study.
    MakeStudyInput(bars, fields, input);
    std::size_t count = 0;
    for (const ChartStudy& study : studies) {
        // Skipped studies leave no entry, so computed positions need not match those in `studies`.
        if (!StudyFitsFields(study.choice.kind, fields) || !StudyChoiceIsValid(study.choice)) {
            continue;
        }
        // Existing entries are reused to keep their storage; the final resize drops the surplus
        // from an earlier call.
        if (computed.size() <= count) {
            computed.emplace_back();
        }
        ComputedStudy& out = computed[count++];
        out.study = study;
        out.title = StudyTitle(study.choice);
        ComputeStudy(study.choice, input, out.lines);
        // Only studies drawn over the price get float copies, one per line.
        out.overlayValues.resize(StudyIsOverPrice(study.choice.kind) ? out.lines.size() : 0);
        for (std::size_t line = 0; line < out.overlayValues.size(); ++line) {
            const std::vector<double>& values = out.lines[line].values;
            out.overlayValues[line].resize(values.size());
            std::transform(values.begin(), values.end(), out.overlayValues[line].begin(),
                           [](double v) { return static_cast<float>(v); });
        }
    }
    computed.resize(count);
}
