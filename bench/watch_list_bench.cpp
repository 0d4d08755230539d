// Watch lists of 100,000 symbols: reading the lists of a directory at start, importing a CSV of
// 100,000 rows, adding one symbol to such a list, and showing such a list against a table of
// 3000 securities. All of it runs on the window's thread.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <string>
#include <vector>

#include "lists/symbol_list_model.h"
#include "lists/watch_lists.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

namespace {

constexpr int kSymbols = 100000;

// "S000000" to "S099999": seven-character symbols like many vendors' futures.
std::vector<std::string> ManySymbols(int count) {
    std::vector<std::string> symbols;
    symbols.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string symbol = std::to_string(i);
        symbols.push_back("S" + std::string(6 - symbol.size(), '0') + symbol);
    }
    return symbols;
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The data folder and quote directory of one list of 100,000 symbols named "Big".
struct BigList {
    TempDir data;
    TempDir quotes;
    BigList() {
        WatchLists lists(Q(data.path()));
        lists.SetDirectory(Q(quotes.path()));
        lists.Create(QStringLiteral("Big"), ManySymbols(kSymbols));
    }
};

void BM_WatchListsRead100000(benchmark::State& state) {
    const BigList big;
    for (auto _ : state) {
        WatchLists lists(Q(big.data.path()));
        lists.SetDirectory(Q(big.quotes.path()));
        if (lists.Symbols(QStringLiteral("Big")).size() != kSymbols) {
            state.SkipWithError("the list was not read whole");
        }
    }
}
BENCHMARK(BM_WatchListsRead100000)->Unit(benchmark::kMillisecond);

// A CSV of symbol, name and a price per row, its first column taken.
void BM_WatchListImportCsv100000(benchmark::State& state) {
    TempDir data, quotes, files;
    std::string csv = "Symbol,Name,Close\r\n";
    for (const std::string& symbol : ManySymbols(kSymbols)) {
        csv += symbol + ",\"Name of " + symbol + "\",12.5\r\n";
    }
    const std::string path = files.File("big.csv");
    WriteFileBytes(path, csv);
    WatchLists lists(Q(data.path()));
    lists.SetDirectory(Q(quotes.path()));
    for (auto _ : state) {
        QString name;
        if (!lists.Import(Q(path), &name) || lists.Symbols(name).size() != kSymbols) {
            state.SkipWithError("the import failed");
        }
        state.PauseTiming();
        lists.Remove(name);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WatchListImportCsv100000)->Unit(benchmark::kMillisecond);

// Add (Ctrl+D) to a list of 100,000: the file read again, the symbol added, the file replaced.
void BM_WatchListAddTo100000(benchmark::State& state) {
    const BigList big;
    WatchLists lists(Q(big.data.path()));
    lists.SetDirectory(Q(big.quotes.path()));
    bool add = true;
    for (auto _ : state) {
        const bool done = add ? lists.AddSymbol(QStringLiteral("Big"), "NEW")
                              : lists.RemoveSymbol(QStringLiteral("Big"), "NEW");
        if (!done) {
            state.SkipWithError("the list could not be changed");
        }
        add = !add;
    }
}
BENCHMARK(BM_WatchListAddTo100000)->Unit(benchmark::kMillisecond);

// The list on show in the symbol list: each of its symbols found among 3000 securities.
void BM_WatchListShown100000Among3000(benchmark::State& state) {
    SymbolTable table;
    for (const std::string& symbol : ManySymbols(3000)) {
        table.entries.push_back({"T" + symbol.substr(1), "A SECURITY", std::nullopt});
    }
    table.entries.push_back({"S000042", "ONE OF THE LIST", std::nullopt});
    SymbolListModel model;
    model.SetTable(table);
    const std::vector<std::string> list = ManySymbols(kSymbols);
    for (auto _ : state) {
        model.ShowList(&list);
        if (model.RowOfTableRow(3000) != 42) {
            state.SkipWithError("the list's symbol was not found");
        }
    }
}
BENCHMARK(BM_WatchListShown100000Among3000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
