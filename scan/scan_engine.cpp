/*
 * Reads a quote directory's securities and scans each one. ReadScanDirectory turns MASTER's table
 * into rows. SecurityScanner reads one security's history and makes period bars when needed. It
 * cuts the bars at the end date, evaluates the condition on the last bar and fills the match,
 * reusing its buffers from one security to the next. RunScan gives each worker of RunSecurityPass
 * its own scanner, collects matches into per-row slots and emits them in row order.
 */
#include "scan/scan_engine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "quotes/master_table.h"
#include "quotes/quote_file.h"

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// The directory of a MASTER path as the chart engine takes it: up to the last '/', "/" for the
// root, empty for the current directory.
std::string DirectoryOf(const std::string& masterPath) {
    // Examples: "data/MASTER" gives "data", "/MASTER" gives "/", and "MASTER" gives an empty
    // directory.
    const std::size_t slash = masterPath.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    return slash == 0 ? std::string("/") : masterPath.substr(0, slash);
}

// Adds a '/' unless the directory is empty or already ends in one, so "/" stays "/" and an empty
// directory leaves paths relative.
std::string Prefix(const std::string& directory) {
    return directory.empty() || directory.back() == '/' ? directory : directory + '/';
}

}  // namespace

bool ReadScanDirectory(const std::string& masterPath, ScanDirectory& directory,
                       std::string& problem) {
    MasterTable table;
    const QuoteStatus status = ReadMasterTable(masterPath, table);
    // An open failure is reported with the system's reason; any other bad status or an
    // inconsistent table uses the table's own problem when it has one.
    if (status == kQuoteFileOpen) {
        problem = "cannot open " + masterPath + ": " + OpenFailureReason(masterPath);
        return false;
    }
    if (status != kQuoteOk || !table.Consistent()) {
        problem = table.problem.empty() ? "cannot read " + masterPath : table.problem;
        return false;
    }
    directory.directory = DirectoryOf(masterPath);
    directory.securities = SecurityRowsOf(Prefix(directory.directory), table);
    return true;
}

SecurityScanner::SecurityScanner(const ScanQuery& query, const ScanSettings& settings)
    : m_query(query), m_settings(settings), m_evaluator(query.program) {}

SecurityScanner::Outcome SecurityScanner::Scan(const std::string& directory,
                                               const ScanSecurity& security, ScanMatch& match,
                                               std::string& problem) {
    // Cleared first so Bars() is empty after a failed read.
    m_evaluated = {};
    if (ReadSecurityHistory(m_history, directory, security, &problem) != kQuoteOk) {
        if (problem.empty()) {
            problem = "cannot read the security's data";
        }
        return Outcome::kFailed;
    }
    m_described.description = m_history.description;
    FieldPresence fields{};
    for (int role = 0; role < kFieldRoleCount; ++role) {
        fields[static_cast<std::size_t>(role)] =
            SeriesHasField(m_described, static_cast<FieldRole>(role));
    }
    const bool intraday = SeriesPeriod(m_described) == kPeriodIntraday;
    std::span<const PriceBar> bars = m_history.records;
    // When the records already are bars of the period, they are evaluated in place. Otherwise they
    // are made into m_bars, which the span then points at until the next Scan overwrites it.
    if (!PeriodBarsAreRecords(m_settings.period, intraday)) {
        m_bars =
            MakePeriodBars(m_history.records, m_settings.period, intraday, fields[kVolumeField]);
        bars = m_bars;
    }
    // An end of 0 keeps every bar. Otherwise upper_bound keeps the bars dated on or before the
    // end: with dates 10, 20, 30 and an end of 25 two remain, and an end of 5 leaves none, giving
    // kNoMatch.
    if (m_settings.end != 0) {
        const auto after =
            std::upper_bound(bars.begin(), bars.end(), m_settings.end,
                             [](DayNumber date, const PriceBar& bar) { return date < bar.date; });
        bars = bars.first(static_cast<std::size_t>(after - bars.begin()));
    }
    if (bars.empty()) {
        return Outcome::kNoMatch;
    }
    m_evaluated = bars;
    m_evaluator.Start(bars, fields);
    if (!m_evaluator.Holds(m_query.condition)) {
        return Outcome::kNoMatch;
    }
    const PriceBar& last = bars.back();
    match.date = last.date;
    // A close that is absent, -1 or not finite is reported as NaN.
    match.close = fields[kCloseField] && last.close != -1.0f && std::isfinite(last.close)
                      ? static_cast<double>(last.close)
                      : kNoValue;
    match.columns.clear();
    // Each column is taken from the evaluator as Holds left it, one value per column root.
    for (const ScanColumn& column : m_query.columns) {
        match.columns.push_back(m_evaluator.Value(column.root));
    }
    return Outcome::kMatch;
}

ScanResult RunScan(const ScanDirectory& directory, const ScanQuery& query,
                   const ScanSettings& settings, ScanControl* control, int threads,
                   const std::function<void(int, int)>& progress, int intervalMs) {
    const int total = static_cast<int>(directory.securities.size());
    // Each row's match at its place: the matches come out in row order.
    std::vector<std::optional<ScanMatch>> found(static_cast<std::size_t>(total));
    const PassOutcome outcome =
        RunSecurityPass(total,
                        [&] {
                            // Each call of the outer lambda returns a worker holding its own
                            // scanner and match, captured by value and mutable, so their buffers
                            // are reused across the rows that worker is given.
                            return [&, scanner = SecurityScanner(query, settings),
                                    match = ScanMatch()](int row, std::string& problem) mutable {
                                const auto at = static_cast<std::size_t>(row);
                                switch (scanner.Scan(directory.directory, directory.securities[at],
                                                     match, problem)) {
                                    case SecurityScanner::Outcome::kMatch:
                                        // Set here because Scan leaves the row unfilled.
                                        match.row = row;
                                        found[at] = match;
                                        return true;
                                    // False makes the pass record the row as failed with the
                                    // problem text; a row with no match still counts as done.
                                    case SecurityScanner::Outcome::kFailed:
                                        return false;
                                    case SecurityScanner::Outcome::kNoMatch:
                                        return true;
                                }
                                return true;
                            };
                        },
                        {threads, control, progress, intervalMs});
    ScanResult result;
    for (std::optional<ScanMatch>& match : found) {
        if (match) {
            result.matches.push_back(std::move(*match));
        }
    }
    for (const RowFailure& failure : outcome.failures) {
        result.failures.push_back({failure.row, failure.problem});
    }
    // Counts the securities looked at, which is fewer than all of them when the scan is cancelled.
    result.scanned = outcome.done;
    result.cancelled = outcome.cancelled;
    return result;
}
