// Reading quote files: the work behind every Next and Previous.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <memory>
#include <string>

#include "chart/bars.h"
#include "quotes/master_lookup.h"
#include "quotes/period_bars.h"
#include "quotes/price_series.h"
#include "quotes/series_reader.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

namespace {

// A fixture directory as a user's quote directory is: not just written. The lookups keep what
// they read only of files left alone for a few seconds, so the directory and its XMASTER are
// given a time a minute back.
std::unique_ptr<TempDir> WrittenDirectory(const QuoteDirectoryWriter& writer) {
    auto made = std::make_unique<TempDir>();
    writer.Write(made->path());
    const timespec longAgo[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 60, 0}};
    for (const std::string& path : {made->File("XMASTER"), made->path()}) {
        ::utimensat(AT_FDCWD, path.c_str(), longAgo, 0);
    }
    return made;
}

// 255 securities; the last one, BIG, has 16000 records of 28 bytes.
const TempDir& Directory() {
    static const std::unique_ptr<TempDir> dir = [] {
        QuoteDirectoryWriter writer;
        for (int i = 0; i < 254; ++i) {
            const std::string symbol = "S" + std::to_string(i);
            writer.AddSecurity(SimpleSecurity(symbol, "SECURITY " + symbol, 40));
        }
        writer.AddSecurity(SimpleSecurity("BIG", "BIG HISTORY", 16000));
        return WrittenDirectory(writer);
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

// 255 securities in MASTER and 2745 in XMASTER. The last of each, LASTDAT and LASTMWD, have 2000
// records of 28 bytes; the others 10.
const TempDir& LargeDirectory() {
    static const std::unique_ptr<TempDir> dir = [] {
        QuoteDirectoryWriter writer;
        for (int i = 0; i < 3000; ++i) {
            const bool last = i == 254 || i == 2999;
            const std::string symbol = i == 254    ? "LASTDAT"
                                       : i == 2999 ? "LASTMWD"
                                                   : "S" + std::to_string(i);
            const WrittenSecurity security =
                SimpleSecurity(symbol, "SECURITY " + std::to_string(i), last ? 2000 : 10);
            if (i < 255) {
                writer.AddSecurity(security);
            } else {
                writer.AddExtendedSecurity(security);
            }
        }
        return WrittenDirectory(writer);
    }();
    return *dir;
}

void BM_ReadSymbolTableOf3000(benchmark::State& state) {
    CBars bars;
    const std::string master = LargeDirectory().File("MASTER");
    for (auto _ : state) {
        bars.Reset();
        bars.SetMasterPath(master.c_str());
        if (bars.ReadMaster() != 0 || bars.GetSymbolCount() != 3000) {
            state.SkipWithError("table not read");
        }
    }
}
BENCHMARK(BM_ReadSymbolTableOf3000)->Unit(benchmark::kMillisecond);

// Loading the last security of MASTER (F255.DAT) and the last of XMASTER (F2999 is F3000.MWD)
// of the 3000: the same records, read through the two lookups.
void LoadRow(benchmark::State& state, int row) {
    CBars bars;
    bars.SetMasterPath(LargeDirectory().File("MASTER").c_str());
    bars.ReadMaster();
    bars.MoveSymbolIndex(row);
    for (auto _ : state) {
        if (bars.LoadCurrentSymbol() != 0) {
            state.SkipWithError("load failed");
        }
        benchmark::DoNotOptimize(bars.MA2()[799]);
    }
}
void BM_LoadDatSecurityOf3000(benchmark::State& state) {
    LoadRow(state, 254);
}
BENCHMARK(BM_LoadDatSecurityOf3000)->Unit(benchmark::kMicrosecond);
void BM_LoadMwdSecurityOf3000(benchmark::State& state) {
    LoadRow(state, 2999);
}
BENCHMARK(BM_LoadMwdSecurityOf3000)->Unit(benchmark::kMicrosecond);

// One-minute bars: 64,885 records of 32 bytes with TIME (period 'I').
const TempDir& IntradayDirectory() {
    static const std::unique_ptr<TempDir> dir = [] {
        WrittenSecurity security = SimpleSecurity("FIB", "INTRADAY", 64885, 32);
        security.period = kPeriodIntraday;
        security.fields = {kDateField, kTimeField,  kOpenField,   kHighField,
                           kLowField,  kCloseField, kVolumeField, kOpenInterestField};
        QuoteDirectoryWriter writer;
        writer.AddSecurity(security);
        return WrittenDirectory(writer);
    }();
    return *dir;
}

void BM_ReadLast800Of64885Intraday(benchmark::State& state) {
    PriceSeries series;
    AllocPriceSeries(series, 800);
    for (auto _ : state) {
        if (ReadPriceSeries(series, IntradayDirectory().path(), "FIB", -1, 800) != kQuoteOk) {
            state.SkipWithError("read failed");
        }
        benchmark::DoNotOptimize(series.close[799]);
    }
    FreePriceSeries(series);
}
BENCHMARK(BM_ReadLast800Of64885Intraday)->Unit(benchmark::kMicrosecond);

// One security of 65,534 intraday records of 28 bytes: with the header, the 65,535 records a
// data file holds at most.
const TempDir& FullDirectory() {
    static const std::unique_ptr<TempDir> dir = [] {
        QuoteDirectoryWriter writer;
        writer.AddSecurity(IntradaySecurity(65534));
        return WrittenDirectory(writer);
    }();
    return *dir;
}

// The whole file, as scrolling back in time reads it.
void BM_ReadWhole65535RecordFile(benchmark::State& state) {
    for (auto _ : state) {
        SecurityHistory history;
        if (ReadSecurityHistory(history, FullDirectory().path(), "FUT") != kQuoteOk ||
            history.records.size() != 65534) {
            state.SkipWithError("read failed");
        }
        benchmark::DoNotOptimize(history.records.back());
    }
}
BENCHMARK(BM_ReadWhole65535RecordFile)->Unit(benchmark::kMicrosecond);

// Weekly and monthly bars of BIG's 16,000 daily records.
void BM_WeeklyAndMonthlyBarsOf16000(benchmark::State& state) {
    SecurityHistory history;
    if (ReadSecurityHistory(history, Directory().path(), "BIG") != kQuoteOk) {
        state.SkipWithError("read failed");
        return;
    }
    for (auto _ : state) {
        const std::vector<PriceBar> weeks =
            MakePeriodBars(history.records, BarPeriod::kWeekly, false, true);
        const std::vector<PriceBar> months =
            MakePeriodBars(history.records, BarPeriod::kMonthly, false, true);
        benchmark::DoNotOptimize(weeks.back());
        benchmark::DoNotOptimize(months.back());
    }
}
BENCHMARK(BM_WeeklyAndMonthlyBarsOf16000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
