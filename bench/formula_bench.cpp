// Formulas over a whole history, and the memory of a long scan expression: the work behind a
// change of security, period or study set with formulas chosen, and what a scan of a 1,000
// character expression holds at once.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/random_walk_quotes.h"
#include "scan/formula_study.h"
#include "scan/scan_evaluator.h"
#include "scan/scan_expression.h"
#include "studies/study_lines.h"

namespace {

constexpr FieldPresence kAllFields{true, true, true, true, true, true, true, true};

const std::vector<PriceBar>& History() {
    return RandomWalkHistory();
}

StudyKind Installed(const std::string& name, const std::string& text) {
    auto formula = std::make_shared<FormulaDefinition>();
    FormulaTextError error;
    ParseFormulaText(name, text, *formula, error);
    return InstallFormulas({formula}).at(0);
}

// A formula of ten operations (a stochastic %K: three look-backs, two subtractions, a division,
// a product, and its average) computed as the chart computes its studies.
void BM_FormulaOfTenOperationsOver65534Bars(benchmark::State& state) {
    const StudyKind kind =
        Installed("k",
                  "param n = 14\npane\n"
                  "line k = sma(100 * (close - lowest(low, n)) / (highest(high, n) - "
                  "lowest(low, n)), 3)\n");
    const StudyInput input = MakeStudyInput(History(), kAllFields);
    const StudyChoice study = DefaultStudy(kind);
    std::vector<StudyLine> lines;
    for (auto _ : state) {
        ComputeStudy(study, input, lines);
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_FormulaOfTenOperationsOver65534Bars)->Unit(benchmark::kMillisecond);

// A condition of about 990 characters (sums of averages of every length) and three such columns
// over 65,534 bars: the most series it holds at once, as megabytes, beside the time.
void BM_LongExpressionWithThreeColumnsOver65534Bars(benchmark::State& state) {
    std::string expression = "close";
    for (int n = 2; expression.size() < 960; ++n) {
        expression += " + sma(close, " + std::to_string(n) + ")";
    }
    const std::vector<std::string> columns = {
        "a = " + expression + " - 1", "b = " + expression + " - 2", "c = " + expression + " - 3"};
    ScanQuery query;
    std::string error;
    if (!ParseScanQuery(expression + " > 0", columns, query, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    int peak = 0;
    for (auto _ : state) {
        ScanEvaluator evaluator(query.program);
        evaluator.Start(History(), kAllFields);
        benchmark::DoNotOptimize(evaluator.Holds(query.condition));
        for (const ScanColumn& column : query.columns) {
            benchmark::DoNotOptimize(evaluator.Value(column.root));
        }
        peak = std::max(peak, evaluator.PeakSeriesHeld());
    }
    state.counters["nodes"] = static_cast<double>(query.program.nodes.size());
    state.counters["series held"] = peak;
    state.counters["MB held"] =
        static_cast<double>(peak) * static_cast<double>(History().size()) * 8.0 / 1e6;
}
BENCHMARK(BM_LongExpressionWithThreeColumnsOver65534Bars)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
