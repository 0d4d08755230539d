// The scan and the whole-directory conversion over a large directory: 3,000 securities (255 in
// MASTER, the rest in XMASTER) of 5,000 daily records each, random walks with every field but OI.
// The directory is written once into GRAFTON_SCAN_BENCH_DIR when that is set (and kept there for
// ../shared/bench/peer_scan.py), else into a temporary folder.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "scan/scan_engine.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

extern char** environ;

namespace {

constexpr int kSecurities = 3000;
constexpr int kRecords = 5000;
constexpr int kDumpRuns = 3;

std::vector<QuoteBar> RandomWalk(std::mt19937& random) {
    std::normal_distribution<float> step(0.0f, 0.6f);
    std::uniform_real_distribution<float> spread(0.0f, 1.5f);
    std::vector<QuoteBar> bars(kRecords);
    float close = 20.0f + 100.0f * spread(random);
    // Consecutive days from 2007-01-01: 5,000 of them end in 2020.
    int year = 2007, month = 1, day = 1;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (QuoteBar& bar : bars) {
        bar.year = year;
        bar.month = month;
        bar.day = day;
        bar.open = close;
        close = std::max(1.0f, close + step(random));
        bar.close = close;
        bar.high = std::max(bar.open, close) + spread(random);
        bar.low = std::max(0.5f, std::min(bar.open, close) - spread(random));
        bar.volume = std::round(1000.0f + 10000.0f * spread(random));
        if (++day > kDays[month - 1] + (month == 2 && year % 4 == 0 ? 1 : 0)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    return bars;
}

const std::string& Directory() {
    static std::unique_ptr<TempDir> temporary;
    static const std::string path = [] {
        const char* asked = std::getenv("GRAFTON_SCAN_BENCH_DIR");
        std::string dir;
        if (asked != nullptr && *asked != '\0') {
            dir = asked;
            std::filesystem::create_directories(dir);
        } else {
            temporary = std::make_unique<TempDir>();
            dir = temporary->path();
        }
        if (std::filesystem::exists(dir + "/XMASTER")) {
            return dir;  // written before
        }
        QuoteDirectoryWriter writer;
        std::mt19937 random(21);
        for (int i = 0; i < kSecurities; ++i) {
            SecuritySpec security;
            security.symbol = "S" + std::to_string(i + 1);
            security.name = "SECURITY " + std::to_string(i + 1);
            security.fields = {kDateField, kOpenField,  kHighField,
                               kLowField,  kCloseField, kVolumeField};
            security.recordLength = 24;
            security.writeDop = true;
            security.bars = RandomWalk(random);
            if (i < 255) {
                writer.AddSecurity(security);
            } else {
                writer.AddExtendedSecurity(security);
            }
        }
        writer.Write(dir);
        return dir;
    }();
    return path;
}

ScanQuery BenchQuery() {
    ScanQuery query;
    std::string error;
    ParseScanQuery("close > sma(close,50) and rsi(14) < 70",
                   {"gain = change(close, 5)", "volume ratio = volume / sma(volume, 20)"}, query,
                   error);
    return query;
}

// The scan on both cores: every file read, the condition and, where it holds, the two columns.
void BM_ScanOf3000Securities(benchmark::State& state) {
    ScanDirectory directory;
    std::string problem;
    if (!ReadScanDirectory(Directory() + "/MASTER", directory, problem)) {
        state.SkipWithError(problem.c_str());
        return;
    }
    const ScanQuery query = BenchQuery();
    std::size_t matches = 0;
    for (auto _ : state) {
        const ScanResult result = RunScan(directory, query, {}, nullptr, 2);
        matches = result.matches.size();
        if (!result.failures.empty()) {
            state.SkipWithError(result.failures.front().problem.c_str());
            break;
        }
    }
    state.counters["matches"] = static_cast<double>(matches);
    state.counters["securities"] = static_cast<double>(directory.securities.size());
}
BENCHMARK(BM_ScanOf3000Securities)->Unit(benchmark::kMillisecond)->UseRealTime();

// The program's --dump DIR --all [--period stored] into a fresh folder: every record of each
// security's file, as --dump prints it; /1 names the period, /0 leaves it to the default.
void BM_DumpAllOf3000Securities(benchmark::State& state) {
    std::string program = GRAFTON_BINARY;
    std::string master = Directory() + "/MASTER";
    std::string dump = "--dump";
    std::string all = "--all";
    std::string periodOption = "--period";
    std::string stored = "stored";
    // A fresh folder a run, made and removed outside the time.
    std::vector<std::unique_ptr<TempDir>> outs;
    for (int i = 0; i < kDumpRuns; ++i) {
        outs.push_back(std::make_unique<TempDir>());
    }
    int run = 0;
    for (auto _ : state) {
        std::string folder = outs[static_cast<std::size_t>(run++ % kDumpRuns)]->path() + "/csv";
        std::vector<char*> argv = {program.data(), dump.data(), folder.data(), all.data()};
        if (state.range(0) == 1) {
            argv.push_back(periodOption.data());
            argv.push_back(stored.data());
        }
        argv.push_back(master.data());
        argv.push_back(nullptr);
        pid_t pid;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start grafton");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("grafton --dump --all failed");
            break;
        }
    }
}
BENCHMARK(BM_DumpAllOf3000Securities)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kDumpRuns);

}  // namespace

BENCHMARK_MAIN();
