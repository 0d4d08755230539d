// Reading quote files: the work behind every Next and Previous.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <memory>
#include <string>

#include "chart/bars.h"
#include "quotes/master_lookup.h"
#include "quotes/price_series.h"
#include "quotes/series_reader.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

namespace {

// 255 securities; the last one, BIG, has 16000 records of 28 bytes.
const TempDir& Directory() {
    static const std::unique_ptr<TempDir> dir = [] {
        auto made = std::make_unique<TempDir>();
        QuoteDirectoryWriter writer;
        for (int i = 0; i < 254; ++i) {
            const std::string symbol = "S" + std::to_string(i);
            writer.AddSecurity(SimpleSecurity(symbol, "SECURITY " + symbol, 40));
        }
        writer.AddSecurity(SimpleSecurity("BIG", "BIG HISTORY", 16000));
        writer.Write(made->path());
        // A user's quote directory has not just been written; the file lookups trust a listing
        // only of a directory that has been left alone for a few seconds.
        const timespec longAgo[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 60, 0}};
        ::utimensat(AT_FDCWD, made->path().c_str(), longAgo, 0);
        return made;
    }();
    return *dir;
}

void BM_ReadPriceSeries800Of16000(benchmark::State& state) {
    PriceSeries series;
    AllocPriceSeries(series, 800);
    for (auto _ : state) {
        if (ReadPriceSeries(series, Directory().path(), "BIG", -1, 800) != kQuoteOk) {
            state.SkipWithError("read failed");
        }
        benchmark::DoNotOptimize(series.close[799]);
    }
    FreePriceSeries(series);
}
BENCHMARK(BM_ReadPriceSeries800Of16000)->Unit(benchmark::kMicrosecond);

void BM_FindMasterRecordLastOf255(benchmark::State& state) {
    MasterRecord record;
    std::string found;
    for (auto _ : state) {
        if (FindMasterRecord(Directory().path(), "BIG", record, found) != kQuoteOk) {
            state.SkipWithError("lookup failed");
        }
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_FindMasterRecordLastOf255)->Unit(benchmark::kMicrosecond);

void BM_LoadCurrentSymbol(benchmark::State& state) {
    CBars bars;
    bars.SetMasterPath((Directory().path() + "/MASTER").c_str());
    bars.ReadMaster();
    bars.MoveSymbolIndex(254);
    for (auto _ : state) {
        if (bars.LoadCurrentSymbol() != 0) {
            state.SkipWithError("load failed");
        }
        benchmark::DoNotOptimize(bars.MA2()[799]);
    }
}
BENCHMARK(BM_LoadCurrentSymbol)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
