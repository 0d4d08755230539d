// The scan language: an expression on the first line, then the expression evaluated over bars made
// of the rest of the input (20 bytes a bar: open, high, low, close and volume as floats, any bits).

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "scan/scan_evaluator.h"
#include "scan/scan_expression.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string_view text = input.substr(0, newline);
    ScanProgram program;
    int root = -1;
    ScanError error;
    if (!ParseScanExpression(text, false, program, root, error)) {
        if (error.position < 0 || error.position > static_cast<int>(text.size()) ||
            error.message.empty() || !program.nodes.empty())
            std::abort();
        const std::string shown = DescribeScanError(text, error);
        if (shown.find(error.message) != 0 || shown.back() != '^')
            std::abort();
        return 0;
    }
    if (root < 0 || root >= static_cast<int>(program.nodes.size()))
        std::abort();
    for (std::size_t i = 0; i < program.nodes.size(); ++i) {
        const ScanNode& node = program.nodes[i];
        if (node.a >= static_cast<int>(i) || node.b >= static_cast<int>(i))
            std::abort();  // operands come first
    }

    const std::vector<PriceBar> bars = newline == std::string_view::npos
                                           ? std::vector<PriceBar>()
                                           : FuzzBars(data + newline + 1, size - newline - 1, 2000);
    const FieldPresence fields{true, true, true, true, true, true, true, false};
    ScanEvaluator evaluator(program);
    evaluator.Start(bars, fields);
    const std::vector<double>& values = evaluator.Series(root);
    if (values.size() != bars.size())
        std::abort();
    const bool condition = program.IsCondition(root);
    for (const double value : values) {
        // Conditions are 0 or 1; numbers finite or no value.
        if (condition ? (value != 0.0 && value != 1.0) : std::isinf(value))
            std::abort();
    }
    return 0;
}
