#include "scan/scan_engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

#include "quotes/emaster.h"
#include "quotes/master_table.h"
#include "quotes/quote_file.h"
#include "quotes/xmaster.h"

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// The directory of a MASTER path as the chart engine takes it: up to the last '/', "/" for the
// root, empty for the current directory.
std::string DirectoryOf(const std::string& masterPath) {
    const std::size_t slash = masterPath.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    return slash == 0 ? std::string("/") : masterPath.substr(0, slash);
}

std::string Prefix(const std::string& directory) {
    return directory.empty() || directory.back() == '/' ? directory : directory + '/';
}

}  // namespace

bool ReadScanDirectory(const std::string& masterPath, ScanDirectory& directory,
                       std::string& problem) {
    MasterTable table;
    const QuoteStatus status = ReadMasterTable(masterPath, table);
    if (status == kQuoteFileOpen) {
        problem = "cannot open " + masterPath + ": " + OpenFailureReason(masterPath);
        return false;
    }
    if (status != kQuoteOk || !table.Consistent()) {
        problem = table.problem.empty() ? "cannot read " + masterPath : table.problem;
        return false;
    }
    ScanDirectory read;
    read.directory = DirectoryOf(masterPath);
    const std::string prefix = Prefix(read.directory);
    const std::vector<std::string> longNames =
        ReadEmasterNames(FindFileNoCase(prefix, "EMASTER"), table);
    for (std::size_t row = 0; row < table.entries.size(); ++row) {
        const MasterRecord& entry = table.entries[row];
        read.securities.push_back(
            {TableSymbol(entry), longNames[row].empty() ? TableName(entry) : longNames[row]});
    }
    XmasterTable xmaster;
    ReadXmasterFile(FindFileNoCase(prefix, "XMASTER"), xmaster);
    for (const XmasterRecord& record : xmaster.records) {
        read.securities.push_back({record.symbol, record.name});
    }
    directory = std::move(read);
    return true;
}

SecurityScanner::SecurityScanner(const ScanQuery& query, const ScanSettings& settings)
    : m_query(query), m_settings(settings), m_evaluator(query.program) {}

SecurityScanner::Outcome SecurityScanner::Scan(const std::string& directory,
                                               const ScanSecurity& security, ScanMatch& match,
                                               std::string& problem) {
    m_evaluated = {};
    if (ReadSecurityHistory(m_history, directory, security.symbol, &problem) != kQuoteOk) {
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
    if (!PeriodBarsAreRecords(m_settings.period, intraday)) {
        m_bars =
            MakePeriodBars(m_history.records, m_settings.period, intraday, fields[kVolumeField]);
        bars = m_bars;
    }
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
    // Intraday records and minute bars are timed; bars of a day or longer are not.
    match.seconds = -1;
    if (intraday && bars.data() == m_history.records.data()) {
        match.seconds = m_history.seconds[bars.size() - 1];
    } else if (intraday && PeriodMinutes(m_settings.period) > 0) {
        match.seconds = SecondsOfDay(last.time);
    }
    match.close = fields[kCloseField] && last.close != -1.0f && std::isfinite(last.close)
                      ? static_cast<double>(last.close)
                      : kNoValue;
    match.columns.clear();
    for (const ScanColumn& column : m_query.columns) {
        match.columns.push_back(m_evaluator.Value(column.root));
    }
    return Outcome::kMatch;
}

ScanResult RunScan(const ScanDirectory& directory, const ScanQuery& query,
                   const ScanSettings& settings, ScanControl* control, int threads,
                   const std::function<void(int, int)>& progress, int intervalMs) {
    ScanControl own;
    ScanControl& shared = control != nullptr ? *control : own;
    const int total = static_cast<int>(directory.securities.size());
    shared.total = total;
    shared.done = 0;
    threads = std::clamp(threads, 1, std::max(1, total));

    // Each thread takes the next row to scan; its results go to lists of its own, merged in row
    // order at the end.
    std::atomic<int> next{0};
    std::vector<ScanResult> parts(static_cast<std::size_t>(threads));
    std::mutex mutex;
    std::condition_variable finished;
    int running = threads;
    auto work = [&](ScanResult& part) {
        SecurityScanner scanner(query, settings);
        ScanMatch match;
        std::string problem;
        for (;;) {
            if (shared.cancel) {
                part.cancelled = true;
                break;
            }
            const int row = next++;
            if (row >= total) {
                break;
            }
            problem.clear();
            switch (scanner.Scan(directory.directory,
                                 directory.securities[static_cast<std::size_t>(row)], match,
                                 problem)) {
                case SecurityScanner::Outcome::kMatch:
                    match.row = row;
                    part.matches.push_back(match);
                    break;
                case SecurityScanner::Outcome::kFailed:
                    part.failures.push_back({row, problem});
                    break;
                case SecurityScanner::Outcome::kNoMatch:
                    break;
            }
            ++part.scanned;
            ++shared.done;
        }
        const std::lock_guard<std::mutex> lock(mutex);
        --running;
        finished.notify_all();
    };
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) {
        workers.emplace_back(work, std::ref(parts[static_cast<std::size_t>(i)]));
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (running > 0) {
            finished.wait_for(lock, std::chrono::milliseconds(std::max(1, intervalMs)));
            if (progress && running > 0) {
                lock.unlock();
                progress(shared.done, total);
                lock.lock();
            }
        }
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    ScanResult result;
    for (ScanResult& part : parts) {
        result.matches.insert(result.matches.end(), std::make_move_iterator(part.matches.begin()),
                              std::make_move_iterator(part.matches.end()));
        result.failures.insert(result.failures.end(), part.failures.begin(), part.failures.end());
        result.scanned += part.scanned;
        result.cancelled = result.cancelled || part.cancelled;
    }
    std::sort(result.matches.begin(), result.matches.end(),
              [](const ScanMatch& a, const ScanMatch& b) { return a.row < b.row; });
    std::sort(result.failures.begin(), result.failures.end(),
              [](const ScanFailure& a, const ScanFailure& b) { return a.row < b.row; });
    // A scan cancelled after its last security is a whole scan.
    result.cancelled = result.cancelled && result.scanned < total;
    return result;
}
