// Drawing charts: a repaint, a Next step, and rendering a whole directory to PNG files.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <ctime>
#include <memory>

#include "chart/bars.h"
#include "cli/render.h"
#include "codec/png_encoder.h"
#include "platform/painter_device_context.h"
#include "platform/recording_device_context.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"
#include "tools/sample_quotes.h"

namespace {

// 255 securities of 800 days each, taken from the sample's random walks.
const TempDir& Directory() {
    // Built once, on the first call, and kept until the process exits, so every benchmark reads
    // the same files and only the first one to ask pays for writing them.
    static const std::unique_ptr<TempDir> dir = [] {
        auto made = std::make_unique<TempDir>();
        QuoteDirectoryWriter writer;
        const std::vector<SampleSecurity> samples = SampleSecurities();
        int added = 0;
        // Rounds repeat the samples until 255 are added, and each round's number goes into the
        // symbol so that repeats differ: a sample "ABCDE" taken in round 2 is written as "ABCD2".
        for (int round = 0; added < 255; ++round) {
            for (const SampleSecurity& sample : samples) {
                // Samples shorter than 800 bars or kept in a subdirectory are passed over; the
                // check on added stops a round part-way once the 255th is in.
                if (added == 255 || sample.security.bars.size() < 800 ||
                    !sample.subdirectory.empty()) {
                    continue;
                }
                WrittenSecurity security = sample.security;
                // Keeps only the last 800 entries of the sample's bars.
                security.bars.erase(security.bars.begin(), security.bars.end() - 800);
                security.symbol = security.symbol.substr(0, 4) + std::to_string(round);
                writer.AddSecurity(security);
                ++added;
            }
        }
        // The files are written before the directory's times are set below: its access time is
        // left alone and its modification time set a minute back.
        writer.Write(made->path());
        // A user's quote directory has not just been written (see quotes/quote_file.cpp).
        const timespec longAgo[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 60, 0}};
        ::utimensat(AT_FDCWD, made->path().c_str(), longAgo, 0);
        return made;
    }();
    return *dir;
}

// Each benchmark gets its own CBars, read from the directory's MASTER with its current symbol
// loaded, so no benchmark's stepping or looks carry over to another.
std::unique_ptr<CBars> OpenBars() {
    auto bars = std::make_unique<CBars>();
    bars->SetMasterPath((Directory().path() + "/MASTER").c_str());
    bars->ReadMaster();
    bars->LoadCurrentSymbol();
    return bars;
}

// The painter ends with this function, which finishes painting on the image before the caller
// reads its pixels or paints it again.
void Paint(CBars& bars, QImage& image) {
    QPainter painter(&image);
    PainterDeviceContext dc(painter);
    bars.DrawChart(dc, {0, 0, image.width(), image.height()}, false);
}

void BM_DrawChart800RowsOn1280x800(benchmark::State& state) {
    std::unique_ptr<CBars> bars = OpenBars();
    QImage image(1280, 800, QImage::Format_RGB32);
    for (auto _ : state) {
        Paint(*bars, image);
        // Using the pixels keeps the paint from being dropped as work with no effect.
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_DrawChart800RowsOn1280x800)->Unit(benchmark::kMicrosecond);

// The engine's share of a repaint: the same chart into a device context that only records.
void BM_DrawChart800RowsRecorded(benchmark::State& state) {
    std::unique_ptr<CBars> bars = OpenBars();
    for (auto _ : state) {
        // A new recording context each iteration, so recorded calls do not pile up from one
        // repaint to the next.
        RecordingDeviceContext dc;
        bars->DrawChart(dc, {0, 0, 1280, 800}, false);
        benchmark::DoNotOptimize(dc.calls.data());
    }
}
BENCHMARK(BM_DrawChart800RowsRecorded)->Unit(benchmark::kMicrosecond);

// A repaint in each style (0 High-Low-Close ... 5 line), and with the logarithmic scale, axis
// labels and grid (6).
void BM_DrawChartStyle800RowsOn1280x800(benchmark::State& state) {
    std::unique_ptr<CBars> bars = OpenBars();
    ChartLooks looks;
    // Arguments 0 up to kLastStyle choose that style; any larger one, 6 as registered, draws
    // candles on the logarithmic scale with axis labels and a grid.
    if (state.range(0) <= static_cast<int>(kLastStyle)) {
        looks.style = static_cast<ChartStyle>(state.range(0));
    } else {
        looks.style = ChartStyle::kCandles;
        looks.scale = PriceScale::kLogarithmic;
        looks.axisLabels = looks.grid = true;
    }
    bars->SetChartLooks(looks);
    QImage image(1280, 800, QImage::Format_RGB32);
    for (auto _ : state) {
        Paint(*bars, image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_DrawChartStyle800RowsOn1280x800)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

void BM_NextStepThenDraw(benchmark::State& state) {
    std::unique_ptr<CBars> bars = OpenBars();
    QImage image(1280, 800, QImage::Format_RGB32);
    for (auto _ : state) {
        // A nonzero return from the step rewinds the symbol index, so the steps keep cycling
        // through the securities for as many iterations as the run takes.
        if (bars->MoveSymbolIndex(1) != 0) {
            bars->RewindSymbolIndex();
        }
        Paint(*bars, image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_NextStepThenDraw)->Unit(benchmark::kMicrosecond);

// Encoding one 1000x700 chart as the batch writes it, against Qt's own PNG writer.
void BM_EncodeChartPng1000x700(benchmark::State& state) {
    std::unique_ptr<CBars> bars = OpenBars();
    QImage image(1000, 700, QImage::Format_RGB32);
    // Painted once before the timed loop, so only the encoding is measured.
    Paint(*bars, image);
    for (auto _ : state) {
        const QByteArray png = EncodeChartPng(image);
        benchmark::DoNotOptimize(png.constData());
    }
}
BENCHMARK(BM_EncodeChartPng1000x700)->Unit(benchmark::kMicrosecond);

void BM_QImageSavePng1000x700(benchmark::State& state) {
    std::unique_ptr<CBars> bars = OpenBars();
    QImage image(1000, 700, QImage::Format_RGB32);
    Paint(*bars, image);
    for (auto _ : state) {
        // A new array and buffer each iteration, so every save starts from empty.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        benchmark::DoNotOptimize(png.constData());
    }
}
BENCHMARK(BM_QImageSavePng1000x700)->Unit(benchmark::kMicrosecond);

void BM_RenderAll255At1000x700(benchmark::State& state) {
    RenderRequest request;
    request.masterPath = QString::fromStdString(Directory().path() + "/MASTER");
    request.all = true;
    request.size = QSize(1000, 700);
    for (auto _ : state) {
        // A new output directory each iteration, so each render writes its charts into an empty
        // place.
        TempDir out;
        request.output = QString::fromStdString(out.File("charts"));
        // A failed render marks the benchmark with an error, but the iteration still counts.
        if (RunRender(request) != 0) {
            state.SkipWithError("rendering failed");
        }
    }
}
// Three iterations of wall-clock time, since one iteration renders all 255 securities.
BENCHMARK(BM_RenderAll255At1000x700)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Set before the application is created, so the charts are drawn without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
