#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "quotes/dates.h"
#include "quotes/period_bars.h"
#include "quotes/security_pass.h"
#include "quotes/security_table.h"
#include "quotes/series_reader.h"
#include "scan/scan_evaluator.h"
#include "scan/scan_expression.h"

// Scanning a quote directory: every security of MASTER and XMASTER read once, at a period, and the
// query evaluated on its last bar (or its last bar on or before a date).

// A row of the directory's table: its symbol as stored (Windows-1252), its name (EMASTER's long
// name where it has one) and the entry its data is read from, never another row's of its symbol.
using ScanSecurity = SecurityRow;

// The securities of a directory in the order the window lists them: MASTER's entries, then
// XMASTER's records.
struct ScanDirectory {
    std::string directory;  // of the MASTER file, as the reader takes it
    std::vector<ScanSecurity> securities;
};

// Reads the securities of the directory of `masterPath`; never writes to it. False, with the file
// and the reason in `problem`, when MASTER cannot be read or is not a directory file.
bool ReadScanDirectory(const std::string& masterPath, ScanDirectory& directory,
                       std::string& problem);

struct ScanSettings {
    BarPeriod period = BarPeriod::kAsStored;
    DayNumber end = 0;  // 0: the newest bar
};

// A security for which the condition holds, with the bar it was evaluated on.
struct ScanMatch {
    int row = 0;  // in ScanDirectory::securities
    DayNumber date = 0;
    double close = 0.0;           // NaN when the records hold no close
    std::vector<double> columns;  // one per column of the query, NaN for no value
};

// A security that could not be read, with the file and the reason.
struct ScanFailure {
    int row = 0;
    std::string problem;
};

struct ScanResult {
    std::vector<ScanMatch> matches;     // in row order
    std::vector<ScanFailure> failures;  // in row order
    int scanned = 0;                    // securities looked at (all of them unless cancelled)
    bool cancelled = false;
};

// Progress and cancel of a running scan, shared with the threads that run it.
using ScanControl = PassControl;

// What one thread of a scan keeps from one security to the next: the history read, the bars made
// of it and the evaluator's storage.
class SecurityScanner {
public:
    enum class Outcome { kMatch, kNoMatch, kFailed };

    SecurityScanner(const ScanQuery& query, const ScanSettings& settings);

    // Reads the security `security` of `directory` and evaluates the query on its bar: kMatch with
    // `match` filled (but for its row) when the condition holds; kNoMatch when it does not or the
    // security has no bar (on or before the date); kFailed with the reason in `problem` when its
    // data cannot be read.
    Outcome Scan(const std::string& directory, const ScanSecurity& security, ScanMatch& match,
                 std::string& problem);

    // The bars the last Scan evaluated on, oldest first, through the evaluated bar.
    std::span<const PriceBar> Bars() const { return m_evaluated; }

private:
    const ScanQuery& m_query;
    ScanSettings m_settings;
    SecurityHistory m_history;
    PriceSeries m_described;
    std::vector<PriceBar> m_bars;
    std::span<const PriceBar> m_evaluated;
    ScanEvaluator m_evaluator;
};

// Scans every security of `directory` in one pass (quotes/security_pass.h) on `threads` threads
// (at least one). The calling thread waits and calls `progress` (securities done, securities in
// all) about every `intervalMs`; `control`, when given, counts the securities done and stops the
// scan when asked.
ScanResult RunScan(const ScanDirectory& directory, const ScanQuery& query,
                   const ScanSettings& settings, ScanControl* control = nullptr, int threads = 2,
                   const std::function<void(int, int)>& progress = {}, int intervalMs = 100);
