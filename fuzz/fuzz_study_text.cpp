// The command line's study text, then the study over bars made of the rest of the input: the
// text on the first line, then 16 bytes a bar (high, low, close and volume as floats, any bits).

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "studies/study_choice.h"
#include "studies/study_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string_view text = input.substr(0, newline);
    StudyChoice study;
    std::string error;
    if (!ParseStudyText(text, study, error)) {
        if (error.find("bad study \"") != 0)
            std::abort();
        return 0;
    }
    StudyChoice again;
    if (!StudyChoiceIsValid(study) || !ParseStudyText(StudyText(study), again, error) ||
        !(again == study))
        std::abort();

    std::vector<PriceBar> bars;
    if (newline != std::string_view::npos) {
        for (std::size_t at = newline + 1; at + 16 <= size && bars.size() < 3000; at += 16) {
            PriceBar bar{};
            std::memcpy(&bar.high, data + at, 4);
            std::memcpy(&bar.low, data + at + 4, 4);
            std::memcpy(&bar.close, data + at + 8, 4);
            std::memcpy(&bar.volume, data + at + 12, 4);
            bars.push_back(bar);
        }
    }
    const FieldPresence fields{true, true, true, true, true, true, true, true};
    const std::vector<StudyLine> lines = ComputeStudy(study, bars, fields);
    if (lines.size() != StudyLineNames(study).size())
        std::abort();
    for (const StudyLine& line : lines) {
        if (line.Count() != static_cast<int>(bars.size()) || line.firstValue > line.Count())
            std::abort();
        for (int bar = 0; bar < line.Count(); ++bar) {
            // Finite floats in, finite doubles out; no value before the warm-up.
            if (line.Has(bar) && (!std::isfinite(line.values[static_cast<std::size_t>(bar)]) ||
                                  bar < StudyWarmUp(study) || bar < line.firstValue))
                std::abort();
        }
    }
    return 0;
}
