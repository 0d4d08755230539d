/*
 * Holds one security table and the loaded price series of its current row, and tells listeners
 * when the shown security changes. Loading goes through LoadCurrentSymbol, which allocates the
 * series and two moving-average columns on first use, reads the current row, computes the averages
 * and calls SecurityMoved. The row-selection methods set m_currentIndex and then call it. State
 * changes call Changed, and Shown rebuilds its cached ShownBars only while m_shownStale is set.
 * The attached backtest, drawings and comparison are stored as given and handed out only while
 * they match the current directory, and for the first two also the row and symbol.
 */
#include "chart/bars.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "chart/chart_backtest.h"
#include "chart/chart_comparison.h"
#include "chart/security_drawings.h"
#include "platform/notifier.h"
#include "quotes/moving_average.h"
#include "quotes/period_bars.h"
#include "quotes/series_reader.h"
#include "quotes/text_encoding.h"

CBars::CBars(Notifier* notifier) : m_notifier(notifier) {
    // Runs the full Reset, so a new engine starts with no table, no series and default options.
    Reset();
}

CBars::~CBars() {
    FreeSeries();
}

// SecurityMoved comes last because it builds its key from m_directory, m_currentIndex and
// m_rowCount, which must already be cleared.
void CBars::Reset() {
    FreeSeries();
    ClearTable();
    m_masterPath.clear();
    m_directory.clear();
    m_pathAccepted = 0;
    m_rowCount = 0;
    m_currentIndex = 0;
    m_options = ViewOptions{};
    SecurityMoved();
}

void CBars::ClearTable() {
    m_table.clear();
}

int CBars::AllocSeries(int rows) {
    // Each failed allocation frees the ones that succeeded before it, so on failure nothing stays
    // allocated. Returns 0 on success and 100 on failure.
    if (AllocPriceSeries(m_series, rows) == kQuoteOk) {
        if (AllocColumn(m_ma1, rows) == kQuoteOk) {
            if (AllocColumn(m_ma2, rows) == kQuoteOk) {
                m_seriesLoaded = 1;
                return 0;
            }
            FreeColumn(m_ma1);
        }
        FreePriceSeries(m_series);
    }
    return 100;
}

int CBars::FreeSeries() {
    // With nothing loaded this returns 0 and skips Changed, so calling it twice is harmless.
    if (!m_seriesLoaded) {
        return 0;
    }
    const int status = FreePriceSeries(m_series);
    FreeColumn(m_ma1);
    FreeColumn(m_ma2);
    m_seriesLoaded = 0;
    Changed();
    return status;
}

const char* CBars::GetSymbol(int index) const {
    // Returns null for an index outside 0 to m_rowCount - 1.
    return index >= 0 && index < m_rowCount
               ? m_table[static_cast<std::size_t>(index)].symbol.c_str()
               : nullptr;
}

const char* CBars::GetName(int index) const {
    return index >= 0 && index < m_rowCount ? m_table[static_cast<std::size_t>(index)].name.c_str()
                                            : nullptr;
}

int CBars::LoadCurrentSymbol() {
    // An empty table has no current row to load.
    if (m_rowCount <= 0 || m_currentIndex < 0 || m_currentIndex >= m_rowCount) {
        FreeSeries();
        SecurityMoved();
        return 1;
    }
    // The series is allocated once at kSeriesCapacity and reused for every later row.
    if (!m_seriesLoaded && AllocSeries(kSeriesCapacity) != 0) {
        SecurityMoved();
        return 1;
    }
    const SecurityRow& row = m_table[static_cast<std::size_t>(m_currentIndex)];
    // Cleared first so that m_lastProblem holds only this read's detail.
    m_lastProblem.clear();
    m_lastReadStatus =
        ReadPriceSeries(m_series, m_directory, row, -1, kSeriesCapacity, &m_lastProblem);
    if (m_lastReadStatus != kQuoteOk) {
        Notify("Read failed for symbol " + Windows1252ToUtf8(row.symbol), m_lastProblem);
        // A failed read drops the series, so the previous row's prices are not left shown.
        FreeSeries();
        SecurityMoved();
        return 1;
    }
    ComputeAverages();
    SecurityMoved();
    return 0;
}

namespace {

// Keeps an engine quiet while it lives: its messages go nowhere.
class Silenced {
public:
    // Clears the notifier for the object's lifetime, and the destructor sets `restore` back on
    // every return path.
    explicit Silenced(CBars& bars, Notifier* restore) : m_bars(bars), m_restore(restore) {
        m_bars.SetNotifier(nullptr);
    }
    ~Silenced() { m_bars.SetNotifier(m_restore); }
    Silenced(const Silenced&) = delete;
    Silenced& operator=(const Silenced&) = delete;

private:
    CBars& m_bars;
    Notifier* m_restore;
};

}  // namespace

bool CBars::RefreshTable() {
    const Silenced quiet(*this, m_notifier);
    // Copies kept so that a failed re-read, or one that finds no rows, leaves the old table in
    // place.
    const std::vector<SecurityRow> table = m_table;
    const int rows = m_rowCount;
    const bool hadRow = m_currentIndex < m_rowCount;
    const std::string current = hadRow ? GetSymbol(m_currentIndex) : "";
    const std::string currentFile =
        hadRow ? RowFileName(m_table[static_cast<std::size_t>(m_currentIndex)]) : "";
    // A table read again because the directory changed is repaired in memory only: MASTER is
    // being written by someone else right now.
    const bool repairWritten = std::exchange(m_repairWritten, false);
    // m_repairWritten is switched off only for this read and then set back to its earlier value.
    const int failed = ReadMaster();
    m_repairWritten = repairWritten;
    if (failed != 0 || m_rowCount == 0) {
        m_table = table;
        m_rowCount = rows;
        return false;
    }
    // The same security is the row of the same symbol and file; else the first of the symbol.
    int index = -1;
    // The first pass needs both symbol and file name to match, so a daily and a weekly file of one
    // symbol stay apart. It is skipped when there was no current file.
    for (int row = 0; row < m_rowCount && index < 0 && !currentFile.empty(); ++row) {
        if (current == GetSymbol(row) &&
            RowFileName(m_table[static_cast<std::size_t>(row)]) == currentFile) {
            index = row;
        }
    }
    for (int row = 0; row < m_rowCount && index < 0; ++row) {
        if (current == GetSymbol(row)) {
            index = row;
        }
    }
    if (index < 0) {
        // With no match the position is kept, clamped to the new last row, so row 9 in a table now
        // of 5 rows becomes row 4.
        index = std::min(m_currentIndex, m_rowCount - 1);
    }
    m_currentIndex = index;
    if (!RefreshCurrentSymbol()) {
        SecurityMoved();  // another row may be current, though its file could not be read
    }
    return true;
}

bool CBars::RefreshCurrentSymbol() {
    const Silenced quiet(*this, m_notifier);
    if (!m_seriesLoaded) {
        // With nothing loaded this falls back to a full load, which allocates and announces.
        return LoadCurrentSymbol() == 0;
    }
    // A chart whose row has gone has nothing to reload.
    if (m_currentIndex < 0 || m_currentIndex >= m_rowCount) {
        return false;
    }
    // Reads into a separate series, so a failed read leaves the shown one intact.
    PriceSeries fresh;
    if (AllocPriceSeries(fresh, kSeriesCapacity) != kQuoteOk) {
        return false;
    }
    const bool read =
        ReadPriceSeries(fresh, m_directory, m_table[static_cast<std::size_t>(m_currentIndex)], -1,
                        kSeriesCapacity) == kQuoteOk;
    if (read) {
        // The swap puts the old series into `fresh`, which is freed below on either path.
        std::swap(m_series, fresh);
        ComputeAverages();
    }
    FreePriceSeries(fresh);
    if (read) {
        SecurityMoved();
    }
    return read;
}

int CBars::SearchSetSymbolIndex(const char* symbol) {
    // The first matching row wins. A null symbol or no match falls through to the failure notice.
    // The result is 0 once a row is found, whether or not its file loads.
    for (int i = 0; symbol != nullptr && i < m_rowCount; ++i) {
        if (std::strcmp(GetSymbol(i), symbol) == 0) {
            m_currentIndex = i;
            LoadCurrentSymbol();
            return 0;
        }
    }
    m_lastProblem = NoSuchSecurityProblem(m_directory, symbol != nullptr ? symbol : "");
    Notify("Failure in SearchSetSymbolIndex", m_lastProblem);
    return 1;
}

int CBars::LoadRow(int row) {
    // An out-of-range row returns 1 and leaves the current row and series as they were.
    if (row < 0 || row >= m_rowCount) {
        return 1;
    }
    m_currentIndex = row;
    LoadCurrentSymbol();
    return 0;
}

int CBars::MoveSymbolIndex(int delta) {
    int clamped = 0;
    long index = static_cast<long>(m_currentIndex) + delta;
    // Clamped at both ends, and the clamp is reported: index 3 with delta -5 gives row 0 and
    // returns 1.
    if (index < 0) {
        index = 0;
        clamped = 1;
    }
    if (index > m_rowCount - 1) {
        index = m_rowCount - 1;
        clamped = 1;
    }
    // Guards the empty table, where m_rowCount - 1 is -1.
    m_currentIndex = index < 0 ? 0 : static_cast<int>(index);
    LoadCurrentSymbol();
    return clamped;
}

void CBars::SetBacktest(std::shared_ptr<const ChartBacktest> backtest) {
    m_backtest = std::move(backtest);
    Changed();
}

std::shared_ptr<const ChartBacktest> CBars::BacktestOnShow() const {
    // The backtest is shown only with a series loaded, the path accepted, and the same directory,
    // row index and symbol it was made for. Otherwise it is kept but not shown.
    if (m_backtest == nullptr || !m_seriesLoaded || !m_pathAccepted ||
        m_backtest->directory != m_directory || m_backtest->row != m_currentIndex ||
        m_backtest->symbol != GetSymbol(m_currentIndex)) {
        return nullptr;
    }
    return m_backtest;
}

void CBars::SetDrawings(std::shared_ptr<const SecurityDrawings> drawings) {
    m_drawings = std::move(drawings);
    Changed();
}

std::shared_ptr<const SecurityDrawings> CBars::DrawingsOnShow() const {
    if (m_drawings == nullptr || !m_seriesLoaded || !m_pathAccepted ||
        m_drawings->directory != m_directory || m_drawings->row != m_currentIndex ||
        m_drawings->symbol != GetSymbol(m_currentIndex) || m_drawings->set.Count() == 0) {
        return nullptr;
    }
    return m_drawings;
}

void CBars::SetComparison(std::shared_ptr<const ChartComparisonSet> comparison) {
    m_comparison = std::move(comparison);
    Changed();
}

std::shared_ptr<const ChartComparisonSet> CBars::ComparisonOnShow() const {
    // A comparison needs only the same directory, not the same row.
    if (m_comparison == nullptr || m_comparison->securities.empty() || !m_seriesLoaded ||
        !m_pathAccepted || m_comparison->directory != m_directory) {
        return nullptr;
    }
    return m_comparison;
}

void CBars::SetViewOptions(const ViewOptions& options) {
    m_options = options;
    // The averages are recomputed only with a series loaded; otherwise ComputeAverages picks up
    // the new lengths at the next load.
    if (m_seriesLoaded) {
        ComputeAverages();
    }
    Changed();
}

void CBars::SetMA1Length(int length) {
    m_options.ma1Length = length;
    if (m_seriesLoaded) {
        // Recomputes only this average from the closes; m_ma2 is left as it was.
        MovingAverage(m_series.close, m_ma1, length, 0);
    }
    Changed();
}

void CBars::SetMA2Length(int length) {
    m_options.ma2Length = length;
    if (m_seriesLoaded) {
        MovingAverage(m_series.close, m_ma2, length, 0);
    }
    Changed();
}

void CBars::ComputeAverages() {
    MovingAverage(m_series.close, m_ma1, m_options.ma1Length, 0);
    MovingAverage(m_series.close, m_ma2, m_options.ma2Length, 0);
    Changed();
}

const ShownBars* CBars::Shown() const {
    if (!m_seriesLoaded) {
        return nullptr;
    }
    // Rebuilt only when stale: each row is copied out of the column series into m_rows, and the
    // overlays are added anew.
    if (m_shownStale) {
        const int count = m_series.rowCount;
        m_rows.resize(static_cast<std::size_t>(std::max(count, 0)));
        for (int i = 0; i < count; ++i) {
            m_rows[static_cast<std::size_t>(i)] = {
                m_series.date[i], m_series.time[i],  m_series.open[i],   m_series.high[i],
                m_series.low[i],  m_series.close[i], m_series.volume[i], m_series.openInterest[i]};
        }
        m_shown = ShownBars();
        m_shown.rows = m_rows;
        // Seconds are cut to the row count, in case the seconds column is longer than the rows.
        m_shown.seconds = std::span<const std::int32_t>(m_series.seconds)
                              .first(std::min(m_series.seconds.size(), m_rows.size()));
        DescribeFrom(m_series, m_shown);
        // Intraday charts tick by day and others by month, and only intraday charts get a stored
        // interval name.
        m_shown.ticks = m_shown.intraday ? PeriodTicks::kDays : PeriodTicks::kMonths;
        m_shown.storedInterval =
            m_shown.intraday ? IntervalName(StoredIntervalMinutes(m_shown.rows)) : "";
        // Views each average column over exactly the series' row count.
        const auto column = [count](const SeriesColumn<float>& average) {
            return std::span<const float>(average.data, static_cast<std::size_t>(count));
        };
        // MA1 is pushed before MA2, which fixes their order among the overlays and so in the
        // read-out.
        if (m_options.showMA1) {
            m_shown.overlays.push_back(AverageOverlay(column(m_ma1), m_options.ma1Length,
                                                      ChartColorIndex::MovingAverage1, "MA1"));
        }
        if (m_options.showMA2) {
            m_shown.overlays.push_back(AverageOverlay(column(m_ma2), m_options.ma2Length,
                                                      ChartColorIndex::MovingAverage2, "MA2"));
        }
        m_shownStale = false;
    }
    return &m_shown;
}

int CBars::AddSecurityListener(SecurityListener listener) {
    // Ids rise from m_nextListener and are not handed out again, so removing by id cannot hit a
    // newer listener.
    m_listeners.emplace_back(m_nextListener, std::move(listener));
    return m_nextListener++;
}

void CBars::RemoveSecurityListener(int id) {
    // An unknown id removes nothing.
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

void CBars::SecurityMoved() {
    Changed();
    // Rows of one symbol (a daily and a weekly file) are other securities.
    const bool onRow = m_currentIndex >= 0 && m_currentIndex < m_rowCount;
    // The key joins directory, symbol and file name with newlines. With no current row it is the
    // directory and a newline.
    std::string security = onRow
                               ? m_directory + '\n' + GetSymbol(m_currentIndex) + '\n' +
                                     RowFileName(m_table[static_cast<std::size_t>(m_currentIndex)])
                               : m_directory + '\n';
    // A key equal to the last one announced means the same security was reloaded; any other key
    // means another security.
    const SecurityChange change =
        security == m_announced ? SecurityChange::kReloaded : SecurityChange::kAnother;
    m_announced = std::move(security);
    // A copy: a listener may add or remove listeners.
    const auto listeners = m_listeners;
    for (const auto& entry : listeners) {
        entry.second(change);
    }
}

void CBars::Notify(const std::string& text, const std::string& detail) const {
    // Without a notifier, as while Silenced, the message is dropped.
    if (m_notifier != nullptr) {
        m_notifier->ShowDetailedMessage(text, MessageIcon::kError, detail);
    }
}
