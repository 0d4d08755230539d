// A scroll step of a chart with eight securities compared, on the longest histories a data file
// holds.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <memory>

#include "chart/bars.h"
#include "chart/chart_comparison.h"
#include "chart/chart_navigator.h"
#include "paint/chart_painting.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

namespace {

constexpr int kHistoryBars = 65534;

// Nine securities of 65,534 intraday records, five minutes apart (a data file holds no more, and
// no daily history that long fits the calendar a date holds): the chart's and eight to compare,
// each a walk of its own, every one but the first lacking some of the records.
const TempDir& Directory() {
    static const std::unique_ptr<TempDir> dir = [] {
        auto made = std::make_unique<TempDir>();
        QuoteDirectoryWriter writer;
        const WrittenSecurity records = IntradaySecurity(kHistoryBars + kHistoryBars / 40);
        for (int security = 0; security < 9; ++security) {
            WrittenSecurity written = records;
            written.symbol = "S" + std::to_string(security);
            written.name = written.symbol;
            written.bars.clear();
            float close = 100.0f + 10.0f * static_cast<float>(security);
            unsigned state = 12345u + static_cast<unsigned>(security);
            for (const QuoteBar& record : records.bars) {
                if (static_cast<int>(written.bars.size()) == kHistoryBars) {
                    break;
                }
                state = state * 1664525u + 1013904223u;
                if (security > 0 && state % 50 == 0) {
                    continue;  // a record this one lacks
                }
                close *= 1.0f + (static_cast<float>(state >> 8 & 0xFFFF) / 65535.0f - 0.5f) / 50;
                QuoteBar bar = record;
                bar.open = bar.close = close;
                bar.high = close * 1.01f;
                bar.low = close * 0.99f;
                written.bars.push_back(bar);
            }
            writer.AddSecurity(written);
        }
        writer.Write(made->path());
        return made;
    }();
    return *dir;
}

void BM_ScrollStepWith8Compared(benchmark::State& state) {
    CBars bars;
    bars.SetMasterPath((Directory().path() + "/MASTER").c_str());
    bars.ReadMaster();
    bars.LoadCurrentSymbol();
    auto set = std::make_shared<ChartComparisonSet>();
    set->directory = bars.GetDirectory();
    for (int row = 1; row <= state.range(0); ++row) {
        set->securities.push_back(
            {bars.Rows()[static_cast<std::size_t>(row)], "S" + std::to_string(row)});
    }
    bars.SetComparison(set);
    ChartNavigator navigator(bars);
    const QSize size(1280, 800);
    const Size layout{size.width(), size.height()};
    QImage image(size, QImage::Format_RGB32);
    int step = 1;
    for (auto _ : state) {
        // One bar a step, as a held arrow key goes, back and forth.
        if (navigator.BarsBehindNewest() >= navigator.History()->BarCount() - 2000) {
            step = -1;
        } else if (navigator.BarsBehindNewest() == 0) {
            step = 1;
        }
        navigator.ScrollBy(step, layout);
        const ChartPicture picture = navigator.Picture(layout, false);
        QPainter painter(&image);
        PaintChart(painter, size, size, picture);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["bars"] = navigator.History()->BarCount();
    state.counters["compared"] = navigator.History()->Compared().ComparedCount();
}
// 0 compared: the same step without a comparison, for the cost of the lines.
BENCHMARK(BM_ScrollStepWith8Compared)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
