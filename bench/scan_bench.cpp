// The scan and the whole-directory conversion over a large directory: 3,000 securities (255 in
// MASTER, the rest in XMASTER) of 5,000 daily records each, random walks with every field but OI.
// The directory is written once into GRAFTON_SCAN_BENCH_DIR when that is set (and kept there for
// ../shared/bench/peer_scan.py), else into a temporary folder.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/random_walk_quotes.h"
#include "scan/scan_engine.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

constexpr int kDumpRuns = 3;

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
    if (!ReadScanDirectory(LargeRandomWalkDirectory() + "/MASTER", directory, problem)) {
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
    std::string master = LargeRandomWalkDirectory() + "/MASTER";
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
