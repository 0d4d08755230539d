// The studies over a whole history: the work behind a change of security, period or study set.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "studies/study_choice.h"
#include "studies/study_lines.h"

namespace {

// 65,534 bars (the most records a data file holds) of a random walk with every field.
const std::vector<PriceBar>& History() {
    static const std::vector<PriceBar> bars = [] {
        std::vector<PriceBar> made(65534);
        std::mt19937 random(19);
        std::normal_distribution<float> step(0.0f, 0.6f);
        std::uniform_real_distribution<float> spread(0.0f, 1.5f);
        float close = 100.0f;
        for (PriceBar& bar : made) {
            bar.open = close;
            close = std::max(1.0f, close + step(random));
            bar.close = close;
            bar.high = std::max(bar.open, close) + spread(random);
            bar.low = std::max(0.5f, std::min(bar.open, close) - spread(random));
            bar.volume = 1000.0f + 10000.0f * spread(random);
        }
        return made;
    }();
    return bars;
}

// The first `state.range(0)` studies of the table at their defaults (the eight that came first
// make 13 lines, all thirteen 21): the columns read, then the studies, into storage kept from the
// last time, as a chart keeps its lines from one security to the next.
void BM_AllStudiesOf65534Bars(benchmark::State& state) {
    const std::vector<PriceBar>& bars = History();
    const FieldPresence fields{true, true, true, true, true, true, true, true};
    const auto kinds = static_cast<int>(state.range(0));
    StudyInput input;
    std::vector<std::vector<StudyLine>> lines(static_cast<std::size_t>(kinds));
    for (auto _ : state) {
        MakeStudyInput(bars, fields, input);
        for (int kind = 0; kind < kinds; ++kind) {
            ComputeStudy(DefaultStudy(static_cast<StudyKind>(kind)), input,
                         lines[static_cast<std::size_t>(kind)]);
        }
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_AllStudiesOf65534Bars)->Arg(8)->Arg(kStudyKindCount)->Unit(benchmark::kMillisecond);

// The same into fresh storage each time: the first computation of a history, page faults included.
void BM_AllStudiesOf65534BarsFresh(benchmark::State& state) {
    const std::vector<PriceBar>& bars = History();
    const FieldPresence fields{true, true, true, true, true, true, true, true};
    const auto kinds = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const StudyInput input = MakeStudyInput(bars, fields);
        for (int kind = 0; kind < kinds; ++kind) {
            std::vector<StudyLine> lines =
                ComputeStudy(DefaultStudy(static_cast<StudyKind>(kind)), input);
            benchmark::DoNotOptimize(lines.data());
        }
    }
}
BENCHMARK(BM_AllStudiesOf65534BarsFresh)
    ->Arg(8)
    ->Arg(kStudyKindCount)
    ->Unit(benchmark::kMillisecond);

// One study at its defaults over the columns read beforehand: where the time goes.
void BM_OneStudyOf65534Bars(benchmark::State& state) {
    const StudyInput input =
        MakeStudyInput(History(), {true, true, true, true, true, true, true, true});
    const StudyChoice study = DefaultStudy(static_cast<StudyKind>(state.range(0)));
    state.SetLabel(StudyText(study));
    std::vector<StudyLine> lines;
    for (auto _ : state) {
        ComputeStudy(study, input, lines);
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_OneStudyOf65534Bars)
    ->DenseRange(0, kStudyKindCount - 1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
