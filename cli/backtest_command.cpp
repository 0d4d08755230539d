#include "cli/backtest_command.h"

#include <QFile>
#include <QStringList>
#include <cstdio>
#include <string>
#include <vector>

#include "backtest/backtest_output.h"
#include "backtest/backtester.h"
#include "backtest/security_backtests.h"
#include "chart/bars.h"
#include "chart/symbol_choice.h"
#include "cli/batch_run.h"
#include "cli/cli.h"
#include "cli/stderr_notifier.h"
#include "lists/watch_lists.h"
#include "platform/safe_file.h"
#include "quotes/quote_file.h"
#include "quotes/series_reader.h"
#include "quotes/text_encoding.h"
#include "scan/scan_engine.h"
#include "scan/scan_table.h"

namespace {

void Tell(const std::string& text) {
    std::fprintf(stderr, "grafton: %s\n", text.c_str());
}

void Print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// The row of the directory whose symbol is `key`; -1 when none has it.
int RowOf(const ScanDirectory& directory, const std::string& key) {
    for (std::size_t row = 0; row < directory.securities.size(); ++row) {
        if (directory.securities[row].symbol == key) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

bool WriteCsv(const QString& path, const std::string& csv) {
    QString error;
    if (!WriteFileSafely(path, QByteArray::fromStdString(csv), &error)) {
        Tell(error.toStdString());
        return false;
    }
    return true;
}

int TestOne(const BacktestCommand& command, const BacktestRule& rule, CBars& bars,
            const ScanDirectory& directory) {
    const std::string key =
        CommandLineSymbol(bars, Utf8ToWindows1252(command.symbol.toStdString()));
    if (RowOf(directory, key) < 0) {
        Tell(NoSuchSecurityProblem(directory.directory, key));
        return 1;
    }
    Backtester backtester(rule, command.settings);
    BacktestResult result;
    std::string problem;
    if (!backtester.RunSecurity(directory.directory, key, command.range, result, problem)) {
        Tell(Windows1252ToUtf8(key) + ": " + problem);
        return 1;
    }
    const BacktestPrices& prices = backtester.Bars().prices;
    Print(BacktestStatisticsCsv(result.statistics, prices.intraday));
    bool written = true;
    if (!command.tradesPath.isEmpty()) {
        written = WriteCsv(command.tradesPath, BacktestTradesCsv(result.run, prices.intraday));
    }
    if (!command.equityPath.isEmpty()) {
        written = WriteCsv(command.equityPath, BacktestEquityCsv(prices, result.run)) && written;
    }
    return written ? 0 : 1;
}

// The securities a run over many tests: their rows of the directory's table, and the failures of
// symbols a watch list holds that the directory does not (by their place in the list).
struct ChosenRows {
    std::vector<int> rows;
    std::vector<std::string> failures;  // one per row; not empty where no row was found
};

bool ChooseRows(const BacktestCommand& command, const CBars& bars, const ScanDirectory& directory,
                ChosenRows& chosen) {
    if (command.all) {
        for (std::size_t row = 0; row < directory.securities.size(); ++row) {
            chosen.rows.push_back(static_cast<int>(row));
        }
        chosen.failures.resize(chosen.rows.size());
        return true;
    }
    WatchLists lists(WatchLists::DefaultDataFolder());
    lists.SetDirectory(QFile::decodeName(bars.GetDirectory()));
    if (!lists.Contains(command.watchList)) {
        const QStringList names = lists.Names();
        std::string text = "no watch list \"" + command.watchList.toStdString() + "\" for " +
                           std::string(bars.GetDirectory());
        text += names.isEmpty()
                    ? " (it has none)"
                    : " (its lists: " + names.join(QStringLiteral(", ")).toStdString() + ")";
        Tell(text);
        return false;
    }
    for (const std::string& symbol : lists.Symbols(command.watchList)) {
        const int row = RowOf(directory, symbol);
        chosen.rows.push_back(row);
        chosen.failures.push_back(row < 0 ? Windows1252ToUtf8(symbol) +
                                                ": the watch list's symbol is not in the directory"
                                          : std::string());
    }
    return true;
}

int TestMany(const BacktestCommand& command, const BacktestRule& rule, const CBars& bars,
             const ScanDirectory& directory) {
    ChosenRows chosen;
    if (!ChooseRows(command, bars, directory, chosen)) {
        return 1;
    }
    std::vector<std::string> keys;
    std::vector<std::size_t> places;  // of each key among the chosen rows
    for (std::size_t i = 0; i < chosen.rows.size(); ++i) {
        if (chosen.rows[i] >= 0) {
            keys.push_back(directory.securities[static_cast<std::size_t>(chosen.rows[i])].symbol);
            places.push_back(i);
        }
    }
    ProgressLine progress("Backtesting");
    const SecurityBacktests tested = BacktestSecurities(
        rule, command.settings, directory.directory, keys, command.range, nullptr, 2,
        [&progress](int done, int total) { progress.Show(done, total); });
    progress.Clear();

    std::string table = BacktestTableHeader();
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const BacktestOutcome& outcome = tested.outcomes[k];
        const std::size_t place = places[k];
        const ScanSecurity& security =
            directory.securities[static_cast<std::size_t>(chosen.rows[place])];
        if (outcome.ok) {
            table += BacktestTableRow(ScanSymbolText(security), ScanNameText(security),
                                      outcome.statistics, outcome.intraday);
        } else {
            chosen.failures[place] = ScanSymbolText(security) + ": " + outcome.problem;
        }
    }
    Print(table);
    int failed = 0;
    for (const std::string& failure : chosen.failures) {
        if (!failure.empty()) {
            Tell(failure);
            ++failed;
        }
    }
    if (failed > 0) {
        Tell(std::to_string(failed) + " of the securities could not be tested");
        return 1;
    }
    return 0;
}

}  // namespace

int RunBacktestCommand(const BacktestCommand& command) {
    BacktestRule rule;
    std::string error;
    if (!ParseBacktestRule(command.conditions, rule, error) ||
        !CheckBacktestSettings(command.settings, error)) {
        Tell("--backtest: " + error);
        return 2;
    }
    // The path's refusals and MASTER's failures as every other mode tells them.
    StderrNotifier notifier;
    CBars bars(&notifier);
    if (!OpenMasterFromCommandLine(bars, command.masterPath)) {
        return 1;
    }
    ScanDirectory directory;
    const std::string master = MasterPathFor(command.masterPath.toLocal8Bit().toStdString());
    if (!ReadScanDirectory(master, directory, error)) {
        Tell(error);
        return 1;
    }
    return command.symbol.isEmpty() ? TestMany(command, rule, bars, directory)
                                    : TestOne(command, rule, bars, directory);
}
