/*
 * Runs a scan from the command line in a fixed order. The condition, columns, rank labels and sort
 * label are all checked before the master is touched, so mistakes in them exit 2 with nothing
 * read. The master is then opened once through CBars to report its failures, and the scan
 * directory is read and scanned with a progress line. The matches are ranked, sorted and printed
 * as CSV on standard output, followed by each unreadable security on standard error.
 */
#include "cli/scan_command.h"

#include <cstdio>
#include <string>
#include <vector>

#include "chart/bars.h"
#include "cli/batch_run.h"
#include "cli/cli.h"
#include "cli/stderr_notifier.h"
#include "quotes/quote_file.h"
#include "scan/scan_engine.h"
#include "scan/scan_rank.h"
#include "scan/scan_table.h"

int RunScanCommand(const ScanCommand& command) {
    ScanQuery query;
    std::string error;
    std::vector<std::string> columns;
    for (const QString& column : command.columns) {
        columns.push_back(column.toStdString());
    }
    if (!ParseScanQuery(command.condition.toStdString(), columns, query, error)) {
        std::fprintf(stderr, "grafton: --scan: %s\n", error.c_str());
        return 2;
    }
    // The table lists the query's columns and the ranks of those --rank names.
    std::vector<std::string> rankLabels;
    for (const QString& label : command.ranks) {
        rankLabels.push_back(label.toStdString());
    }
    ScanQuery table;
    std::vector<RankedColumn> ranked;
    // `table` gains the rank columns beside the query's own; `ranked` says which of them to fill
    // after the scan.
    if (!AddRankColumns(query, rankLabels, table, ranked, error)) {
        std::fprintf(stderr, "grafton: %s\n", error.c_str());
        return 2;
    }
    ScanDirectory directory;
    std::vector<ScanMatch> none;
    // Sorting an empty list checks the sort label against the table before any security is read.
    if (!command.sort.isEmpty() &&
        !SortScanMatches(none, directory, table, command.sort.toStdString(), error)) {
        std::fprintf(stderr, "grafton: %s\n", error.c_str());
        return 2;
    }
    {
        // The path's refusals and MASTER's failures as every other mode tells them.
        StderrNotifier notifier;
        // `bars` ends with the block, before the directory is read for scanning.
        CBars bars(&notifier);
        if (!OpenMasterFromCommandLine(bars, command.masterPath)) {
            return 1;
        }
    }
    const std::string master = MasterPathFor(command.masterPath.toLocal8Bit().toStdString());
    if (!ReadScanDirectory(master, directory, error)) {
        std::fprintf(stderr, "grafton: %s\n", error.c_str());
        return 1;
    }
    ScanSettings settings;
    settings.period = command.history.period;
    settings.end = command.history.end;
    settings.drawingsFolder = DrawingsFolderOf(command.history, directory.directory);
    ProgressLine progress("Scanning");
    ScanResult result = RunScan(directory, query, settings, nullptr, 2,
                                [&progress](int done, int total) { progress.Show(done, total); });
    progress.Clear();
    // Ranks are filled among the matches before sorting, so a sort label may name a rank column.
    RankMatches(ranked, result.matches);
    if (!command.sort.isEmpty()) {
        SortScanMatches(result.matches, directory, table, command.sort.toStdString(), error);
    }
    const std::string csv = ScanCsv(directory, table, result.matches);
    std::fwrite(csv.data(), 1, csv.size(), stdout);
    // Flushing puts the whole table out before the failure messages on standard error.
    std::fflush(stdout);
    for (const ScanFailure& failure : result.failures) {
        // `failure.row` indexes the directory's securities, giving the symbol to name.
        const ScanSecurity& security = directory.securities[static_cast<std::size_t>(failure.row)];
        std::fprintf(stderr, "grafton: %s: %s\n", ScanSymbolText(security).c_str(),
                     failure.problem.c_str());
    }
    if (!result.failures.empty()) {
        std::fprintf(stderr, "grafton: %zu of the securities could not be read\n",
                     result.failures.size());
        return 1;
    }
    return 0;
}
