/*
 * Runs a backtest from the command line. RunBacktestCommand checks the rule and settings, then
 * opens MASTER both as the engine's bars and as a scan directory. It then hands over to TestOne
 * for a single symbol, or to TestMany for all securities or a watch list. Results go to standard
 * output as CSV, and each problem is told on standard error with the program's prefix. The exit
 * code is 2 for an unusable rule or settings, 1 for anything that could not be read, tested or
 * written, and 0 otherwise.
 */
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
#include "cli/batch_run.h"
#include "cli/cli.h"
#include "cli/stderr_notifier.h"
#include "lists/watch_lists.h"
#include "platform/safe_file.h"
#include "quotes/ascii_case.h"
#include "quotes/quote_file.h"
#include "quotes/series_reader.h"
#include "quotes/text_encoding.h"
#include "scan/scan_engine.h"
#include "scan/scan_table.h"

namespace {

void Tell(const std::string& text) {
    std::fprintf(stderr, "grafton: %s\n", text.c_str());
}

// Flushing right away keeps what is printed ahead of the messages later told on standard error.
void Print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// Writes the CSV to path, telling the write's own error text and returning false if it fails.
bool WriteCsv(const QString& path, const std::string& csv) {
    QString error;
    if (!WriteFileSafely(path, QByteArray::fromStdString(csv), &error)) {
        Tell(error.toStdString());
        return false;
    }
    return true;
}

// The symbol as asked, or else that of the one security whose symbol differs from it only in
// letter case (px for PX).
std::string SymbolAsked(const CBars& bars, const std::string& asked) {
    // Every row that matches ignoring case is counted, so two rows sharing one such symbol also
    // leave asked unchanged.
    std::string found;
    int matches = 0;
    for (int row = 0; row < bars.GetSymbolCount(); ++row) {
        const std::string symbol = bars.GetSymbol(row);
        if (symbol == asked) {
            return asked;
        }
        if (EqualsIgnoringAsciiCase(symbol, asked)) {
            found = symbol;
            ++matches;
        }
    }
    return matches == 1 ? found : asked;
}

int TestOne(const BacktestCommand& command, const BacktestRule& rule, CBars& bars,
            const ScanDirectory& directory) {
    // Symbols are matched in Windows-1252, the encoding the key is converted back from when it is
    // told.
    const std::string key = SymbolAsked(bars, Utf8ToWindows1252(command.symbol.toStdString()));
    // A single-symbol lookup; a negative row means the directory holds no such security.
    if (RowsOfSymbols(directory, std::span(&key, 1)).front() < 0) {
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
        // written comes last so the equity file is still written after the trades file failed, and
        // either failure makes the result 1.
        written = WriteCsv(command.equityPath, BacktestEquityCsv(prices, result.run)) && written;
    }
    return written ? 0 : 1;
}

// The rows a run over many tests: every row of the directory, or those of the watch list's symbols
// (-1 for a symbol the directory no longer has), with the list's symbols.
bool ChooseRows(const BacktestCommand& command, const CBars& bars, const ScanDirectory& directory,
                std::vector<int>& rows, std::vector<std::string>& symbols) {
    // With --all the symbols come from the directory itself, so every row exists.
    if (command.all) {
        for (std::size_t row = 0; row < directory.securities.size(); ++row) {
            rows.push_back(static_cast<int>(row));
            symbols.push_back(directory.securities[row].symbol);
        }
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
    symbols = lists.Symbols(command.watchList);
    // A symbol the directory lacks gets row -1 here rather than being dropped, keeping rows and
    // symbols the same length.
    rows = RowsOfSymbols(directory, symbols);
    return true;
}

int TestMany(const BacktestCommand& command, const BacktestRule& rule, const CBars& bars,
             const ScanDirectory& directory) {
    std::vector<int> rows;
    std::vector<std::string> symbols;
    if (!ChooseRows(command, bars, directory, rows, symbols)) {
        return 1;
    }
    ProgressLine progress("Backtesting");
    const SecurityBacktests tested =
        BacktestRows(rule, command.settings, directory, rows, command.range, nullptr, 2,
                     [&progress](int done, int total) { progress.Show(done, total); });
    // The progress line is cleared before the table is printed so the two do not share the
    // terminal line.
    progress.Clear();

    std::string table = BacktestTableHeader();
    std::vector<std::string> failures;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Outcomes come back one per row, in the order of rows; rows[i] is used as an index only
        // after the outcome is ok.
        const BacktestOutcome& outcome = tested.outcomes[i];
        if (!outcome.ok) {
            failures.push_back(Windows1252ToUtf8(symbols[i]) + ": " + outcome.problem);
            continue;
        }
        const ScanSecurity& security = directory.securities[static_cast<std::size_t>(rows[i])];
        table += BacktestTableRow(ScanSymbolText(security), ScanNameText(security),
                                  outcome.statistics, outcome.intraday);
    }
    Print(table);
    for (const std::string& failure : failures) {
        Tell(failure);
    }
    if (!failures.empty()) {
        // The count follows the individual failures, and any failure makes the exit code 1 even
        // though the table was printed.
        Tell(std::to_string(failures.size()) + " of the securities could not be tested");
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
    // The scan directory is read from the MASTER path derived from the same argument the bars were
    // opened with.
    const std::string master = MasterPathFor(command.masterPath.toLocal8Bit().toStdString());
    if (!ReadScanDirectory(master, directory, error)) {
        Tell(error);
        return 1;
    }
    return command.symbol.isEmpty() ? TestMany(command, rule, bars, directory)
                                    : TestOne(command, rule, bars, directory);
}
