// A formula's text up to the first NUL byte, then the formula computed as a study over bars made
// of the rest of the input (20 bytes a bar: open, high, low, close and volume as floats, any bits).

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "scan/formula_study.h"
#include "scan/scan_formula.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t end = input.find('\0');
    const std::string_view text = input.substr(0, end);
    auto formula = std::make_shared<FormulaDefinition>();
    FormulaTextError error;
    if (!ParseFormulaText("fuzzed", text, *formula, error)) {
        if (error.message.empty() || error.line < 0 || error.column < 0)
            std::abort();
        return 0;
    }
    if (formula->lines.empty() || formula->lines.size() > kMaxFormulaLines ||
        formula->parameters.size() > kMaxFormulaParameters)
        std::abort();
    if (!CheckFormula(*formula, {}, error)) {
        if (error.message.empty())
            std::abort();
        return 0;
    }
    const std::vector<PriceBar> bars = end == std::string_view::npos
                                           ? std::vector<PriceBar>()
                                           : FuzzBars(data + end + 1, size - end - 1, 2000);
    const FieldPresence fields{true, true, true, true, true, true, true, false};
    const StudyRow row = FormulaStudyRow(formula);
    std::vector<std::vector<double>> lines(row.outputs.size(),
                                           std::vector<double>(bars.size(), 0.0));
    std::vector<double*> out;
    for (std::vector<double>& line : lines)
        out.push_back(line.data());
    std::vector<double> defaults;
    for (const FormulaParameter& parameter : formula->parameters)
        defaults.push_back(parameter.defaultValue);
    row.barsKernel(StudyBars{bars, &fields, nullptr}, defaults, out);
    for (const std::vector<double>& line : lines) {
        for (const double value : line) {
            if (std::isinf(value))
                std::abort();  // a value or none, never infinite
        }
    }
    return 0;
}
