#include "chart/chart_studies.h"

#include <algorithm>

namespace {

// Palette indices: 3 cyan, 4 red, 5 magenta, 6 yellow, 7 white. The bars are green and the close
// ticks cyan on the screen's black.
std::array<int, 3> DefaultColors(StudyKind kind) {
    switch (kind) {
        case StudyKind::kSma:
            return {6, 6, 6};
        case StudyKind::kEma:
            return {5, 5, 5};
        case StudyKind::kBollinger:
            return {7, 6, 7};
        case StudyKind::kMacd:
            return {6, 4, 3};
        case StudyKind::kStochastic:
            return {6, 4, 4};
        default:
            return {6, 6, 6};
    }
}

}  // namespace

ChartStudy DefaultChartStudy(StudyKind kind) {
    return ChartStudy{DefaultStudy(kind), DefaultColors(kind)};
}

int StudyLineCount(StudyKind kind) {
    switch (kind) {
        case StudyKind::kBollinger:
        case StudyKind::kMacd:
            return 3;
        case StudyKind::kStochastic:
            return 2;
        default:
            return 1;
    }
}

std::string ChartStudySettingText(const ChartStudy& study) {
    std::string text = StudyText(study.choice) + ' ';
    for (int line = 0; line < StudyLineCount(study.choice.kind); ++line) {
        text += static_cast<char>('0' + study.colors[static_cast<std::size_t>(line)]);
    }
    return text;
}

bool ParseChartStudySetting(std::string_view text, ChartStudy& study) {
    const auto space = text.find(' ');
    StudyChoice choice;
    std::string error;
    if (!ParseStudyText(text.substr(0, space), choice, error)) {
        return false;
    }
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
    MakeStudyInput(bars, fields, input);
    std::size_t count = 0;
    for (const ChartStudy& study : studies) {
        if (!StudyFitsFields(study.choice.kind, fields) || !StudyChoiceIsValid(study.choice)) {
            continue;
        }
        if (computed.size() <= count) {
            computed.emplace_back();
        }
        ComputedStudy& out = computed[count++];
        out.study = study;
        out.title = StudyTitle(study.choice);
        ComputeStudy(study.choice, input, out.lines);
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
