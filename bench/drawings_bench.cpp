// What drawings cost the chart and the scan: placing 50 drawings among the bars of a long history
// (once per change of the security, the period or the drawings, never per paint), the trend lines'
// parts between a view's edges (per paint), reading a security's file, and a named line's series
// over a history (per security of a scan).

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "drawings/bar_timeline.h"
#include "drawings/drawing_geometry.h"
#include "drawings/drawing_line.h"
#include "drawings/drawing_series.h"
#include "drawings/drawing_set.h"
#include "tests/drawings/drawing_bars.h"

namespace {

// 30,000 weekdays from 1961 on, one bar each: about as many as a day number's dates hold.
const std::vector<PriceBar>& History() {
    using namespace std::chrono;
    static const std::vector<PriceBar> bars =
        DailyRecords(1961y / January / 2, sys_days(1961y / January / 2) + days(41999));
    return bars;
}

// 50 drawings, most of them trend lines, anywhere in the history and a little beyond.
std::string FiftyDrawings() {
    std::mt19937 random(50);
    const std::vector<PriceBar>& bars = History();
    std::uniform_int_distribution<std::size_t> bar(0, bars.size() - 1);
    std::string text = "# fifty drawings\n";
    const char* kinds[] = {"trend", "trend", "trend", "fibonacci", "horizontal", "vertical"};
    for (int i = 0; i < 50; ++i) {
        const std::string kind = kinds[i % 6];
        const std::string a = IsoDate(bars[bar(random)].date), b = IsoDate(bars[bar(random)].date);
        if (kind == "horizontal")
            text += "horizontal 12.5 name=H" + std::to_string(i) + "\n";
        else if (kind == "vertical")
            text += "vertical " + a + "\n";
        else
            text += kind + " " + a + " 10.25 " + b + " 14.5 extend=right name=L" +
                    std::to_string(i) + "\n";
    }
    return text;
}

const DrawingSet& Fifty() {
    static const DrawingSet set = [] {
        DrawingSet made;
        std::string error;
        ReadDrawingsText(FiftyDrawings(), made, error);
        return made;
    }();
    return set;
}

void BM_PlaceFiftyDrawingsAmong30000Bars(benchmark::State& state) {
    const DrawingSet& set = Fifty();
    for (auto _ : state) {
        const BarTimeline timeline(History(), BarPeriod::kDaily, false);
        double sum = 0.0;
        for (int i = 0; i < set.Count(); ++i) {
            const Drawing& drawing = set.At(i);
            if (drawing.kind == DrawingKind::kTrend)
                sum += PlaceTrendLine(drawing, timeline, PriceAxis::kLogarithmic).x2;
            else if (drawing.kind == DrawingKind::kFibonacci)
                sum += PlaceFibonacci(drawing, timeline).right;
            else if (drawing.kind == DrawingKind::kVertical)
                sum += timeline.Position(drawing.points[0]);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlaceFiftyDrawingsAmong30000Bars)->Unit(benchmark::kMicrosecond);

void BM_ClipFiftyTrendLinesToAView(benchmark::State& state) {
    const DrawingSet& set = Fifty();
    const BarTimeline timeline(History(), BarPeriod::kDaily, false);
    std::vector<TrendLine> lines;
    for (int i = 0; i < set.Count(); ++i) {
        Drawing drawing = set.At(i);
        drawing.kind = DrawingKind::kTrend;
        drawing.levels.clear();
        lines.push_back(PlaceTrendLine(drawing, timeline, PriceAxis::kLogarithmic));
    }
    double left = 0.0;
    for (auto _ : state) {
        left = left > 29000.0 ? 0.0 : left + 37.0;  // a scroll step
        double sum = 0.0, fromX, fromPrice, toX, toPrice;
        for (const TrendLine& line : lines) {
            if (line.Clip(left, left + 600.0, fromX, fromPrice, toX, toPrice))
                sum += fromPrice + toPrice;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ClipFiftyTrendLinesToAView)->Unit(benchmark::kMicrosecond);

void BM_ReadAFileOfFiftyDrawings(benchmark::State& state) {
    const std::string text = FiftyDrawings();
    for (auto _ : state) {
        DrawingSet set;
        std::string error;
        benchmark::DoNotOptimize(ReadDrawingsText(text, set, error));
    }
}
BENCHMARK(BM_ReadAFileOfFiftyDrawings)->Unit(benchmark::kMicrosecond);

void BM_NamedLineSeriesOver30000Bars(benchmark::State& state) {
    const DrawingSet& set = Fifty();
    const BarTimeline timeline(History(), BarPeriod::kDaily, false);
    std::vector<double> values;
    std::string error;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            NamedLineSeries(set, "L0", timeline, PriceAxis::kLinear, values, error));
    }
}
BENCHMARK(BM_NamedLineSeriesOver30000Bars)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
