/*
 * Holds the symbol list's rows and fills their value cells from background reading passes.
 * SetTable, RefreshChanged and Refresh build a Pass through StartPass, which posts a low-priority
 * event; event then launches the SecurityPass threads. The threads hand batches back through
 * queued calls to Take on the model's thread. Take stores the values per table row, signals
 * dataChanged and, once every row has been accounted for, emits LastValuesRead. A generation
 * counter, bumped by each CancelPass, lets Take drop batches from passes given up, which wait in
 * m_givenUp until their threads end.
 */
#include "lists/symbol_list_model.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <cmath>

#include "platform/quote_text.h"
#include "quotes/ascii_case.h"
#include "quotes/dates.h"
#include "quotes/price_text.h"
#include "quotes/text_encoding.h"

namespace {

// Values are handed to the window in batches: often enough for the cells to fill in as they
// come, seldom enough that the window is not kept busy by them.
constexpr std::size_t kBatchSize = 48;

// Indexed by Column, so its order must follow the enum.
const char* const kHeaders[SymbolListModel::kColumnCount] = {"Symbol",     "Name",     "Last Date",
                                                             "Last Close", "Change %", "Bars"};

// Cuts trailing spaces only. For example, "ACME  " gives "ACME", and an empty or all-blank name
// gives an empty view.
std::string_view WithoutTrailingBlanks(std::string_view text) {
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// A three-way result built from operator< alone. On the pairs built in Compare, it orders by the
// first member, then by the second.
template <typename T>
int Order(const T& a, const T& b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

}  // namespace

// One reading of data files: which table rows, and the pass that reads them.
struct SymbolListModel::Pass {
    // Copy of m_generation taken at StartPass; Take ignores any batch whose generation no longer
    // matches.
    unsigned generation = 0;
    // The threads read this copy and the securities copy rather than m_table, which SetTable may
    // replace.
    std::string directory;
    // Table rows to read; index i here matches securities[i] and previous[i].
    std::vector<int> rows;
    std::vector<SecurityRow> securities;
    // For a reading of changed files only: the values each row has, null where it has none.
    std::vector<std::shared_ptr<const LastValues>> previous;
    // Last, so that it ends (its threads waited for) before the rest goes.
    std::unique_ptr<SecurityPass> reading;
};

SymbolListModel::SymbolListModel(QObject* parent) : QAbstractTableModel(parent) {}

// CancelPass parks a running pass in m_givenUp, so the clear below is where every remaining pass
// ends.
SymbolListModel::~SymbolListModel() {
    CancelPass();
    m_givenUp.clear();  // waits for the threads
}

// Cancelling first bumps the generation, so no batch from the old table is written into m_values
// after it is resized. All values are dropped, and every row is read with onlyChanged false.
void SymbolListModel::SetTable(SymbolTable table) {
    CancelPass();
    m_table = std::move(table);
    m_values.assign(m_table.entries.size(), std::nullopt);
    RebuildRows();
    std::vector<int> rows(m_table.entries.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = static_cast<int>(i);
    }
    StartPass(std::move(rows), false);
}

// The symbols are copied, so the caller's vector need not outlive the call. Values already read
// stay, since they are kept per table row.
void SymbolListModel::ShowList(const std::vector<std::string>* symbols) {
    m_showingList = symbols != nullptr;
    m_list = symbols != nullptr ? std::optional<std::vector<std::string>>(*symbols) : std::nullopt;
    RebuildRows();
}

// Resets the whole model, because rows may be added, removed or reordered. Each list symbol is
// found by a linear scan of the table.
void SymbolListModel::RebuildRows() {
    beginResetModel();
    const std::vector<SymbolTable::Entry>& table = m_table.entries;
    auto rowOf = [&table](int tableRow) {
        const SymbolTable::Entry& entry = table[static_cast<std::size_t>(tableRow)];
        return Row{entry.symbol, entry.name, tableRow};
    };
    m_rows.clear();
    if (!m_list) {
        m_rows.reserve(table.size());
        for (std::size_t tableRow = 0; tableRow < table.size(); ++tableRow) {
            m_rows.push_back(rowOf(static_cast<int>(tableRow)));
        }
    } else {
        m_rows.reserve(m_list->size());
        for (const std::string& symbol : *m_list) {
            int tableRow = -1;
            for (std::size_t i = 0; i < table.size(); ++i) {
                if (table[i].symbol == symbol) {
                    tableRow = static_cast<int>(i);
                    break;
                }
            }
            if (tableRow < 0) {
                // A list typed or imported in another letter case: the one row that matches.
                int only = -1;
                for (std::size_t i = 0; i < table.size(); ++i) {
                    if (EqualsIgnoringAsciiCase(table[i].symbol, symbol)) {
                        // Several case-insensitive matches are accepted only when they spell the
                        // symbol identically, and then the first one is kept. For example, "ibm"
                        // against table rows "IBM" and "Ibm" gives -1, while two rows of "IBM"
                        // give the first.
                        if (only >= 0 &&
                            table[static_cast<std::size_t>(only)].symbol != table[i].symbol) {
                            only = -1;
                            break;
                        }
                        if (only < 0) {
                            only = static_cast<int>(i);
                        }
                    }
                }
                tableRow = only;
            }
            // A symbol found in no table row keeps its text, with an empty name and table row -1,
            // which data shows as missing.
            m_rows.push_back(tableRow >= 0 ? rowOf(tableRow) : Row{symbol, "", -1});
        }
    }
    endResetModel();
}

int SymbolListModel::TableRow(int row) const {
    return row >= 0 && row < static_cast<int>(m_rows.size())
               ? m_rows[static_cast<std::size_t>(row)].tableRow
               : -1;
}

// Without a list, model rows and table rows are the same index; with one, the rows are scanned.
int SymbolListModel::RowOfTableRow(int tableRow) const {
    if (tableRow < 0) {
        return -1;
    }
    if (!m_list) {
        return tableRow < static_cast<int>(m_rows.size()) ? tableRow : -1;
    }
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].tableRow == tableRow) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

// No bounds check: `row` must be a valid model row.
const std::string& SymbolListModel::Symbol(int row) const {
    return m_rows[static_cast<std::size_t>(row)].symbol;
}

const std::string& SymbolListModel::Name(int row) const {
    return m_rows[static_cast<std::size_t>(row)].name;
}

// Null for any index out of range, including the -1 of a missing symbol, and for rows not yet read
// or cleared by Refresh.
const LastValues* SymbolListModel::Values(int tableRow) const {
    if (tableRow < 0 || tableRow >= static_cast<int>(m_values.size())) {
        return nullptr;
    }
    const std::optional<LastValues>& values = m_values[static_cast<std::size_t>(tableRow)];
    return values ? &*values : nullptr;
}

// Uses the same condition under which DisplayText appends a clock time to the date.
bool SymbolListModel::HasTimes() const {
    return std::any_of(m_values.begin(), m_values.end(), [](const auto& values) {
        return values && values->read && values->date != 0 && values->seconds >= 0;
    });
}

// A launched pass cannot be destroyed here, because its threads still refer to it, so it is
// cancelled and parked in m_givenUp instead; a pass not yet launched is simply dropped. The
// generation bump makes Take discard batches already queued, and an m_remaining of 0 makes Reading
// false.
void SymbolListModel::CancelPass() {
    ForgetEndedPasses();
    if (m_pass) {
        if (m_pass->reading) {
            m_pass->reading->Cancel();
            m_givenUp.push_back(std::move(m_pass));
        }
        m_pass.reset();
    }
    ++m_generation;
    m_remaining = 0;
}

// Drops passes that never launched or whose SecurityPass reports Finished. It runs on each cancel
// and at the end of each reading, so m_givenUp stays short.
void SymbolListModel::ForgetEndedPasses() {
    std::erase_if(m_givenUp, [](const std::unique_ptr<Pass>& pass) {
        return pass->reading == nullptr || pass->reading->Finished();
    });
}

void SymbolListModel::RefreshChanged() {
    std::vector<int> rows(m_table.entries.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = static_cast<int>(i);
    }
    StartPass(std::move(rows), true);
}

// The cleared row has no previous values in the pass that follows, so it is read unconditionally,
// while the other rows are read only if they changed.
void SymbolListModel::Refresh(int tableRow) {
    if (tableRow >= 0 && tableRow < static_cast<int>(m_values.size())) {
        m_values[static_cast<std::size_t>(tableRow)].reset();
    }
    RefreshChanged();  // a reading under way is taken up again, not lost
}

// CancelPass runs first, so the new pass takes the generation it has just bumped. previous is
// filled only when onlyChanged is set; LaunchReaders treats an empty previous as "read every row".
void SymbolListModel::StartPass(std::vector<int> rows, bool onlyChanged) {
    CancelPass();
    auto pass = std::make_unique<Pass>();
    pass->generation = m_generation;
    pass->directory = m_table.directory;
    pass->securities.reserve(rows.size());
    for (const int row : rows) {
        pass->securities.push_back(m_table.entries[static_cast<std::size_t>(row)]);
        if (onlyChanged) {
            const std::optional<LastValues>& values = m_values[static_cast<std::size_t>(row)];
            pass->previous.push_back(values ? std::make_shared<const LastValues>(*values)
                                            : nullptr);
        }
    }
    pass->rows = std::move(rows);
    m_remaining = static_cast<int>(pass->rows.size());
    m_pass = std::move(pass);
    // With no rows, the end signal is still sent, queued so that it arrives after the caller
    // returns, like the end of a real reading. No start event is posted, so this pass never
    // launches.
    if (m_remaining == 0) {
        QMetaObject::invokeMethod(
            this, [this] { emit LastValuesRead(); }, Qt::QueuedConnection);
        return;
    }
    // The reading starts once the window has drawn what it was asked to draw (the list of
    // rows): an event of the same low priority as a repaint, posted after it.
    QCoreApplication::postEvent(this, new QEvent(kStartReadingEvent), Qt::LowEventPriority);
}

// Several start events may be queued when passes start in quick succession. The check on reading
// lets only the first one launch the current pass; the rest do nothing.
bool SymbolListModel::event(QEvent* event) {
    if (event->type() != kStartReadingEvent) {
        return QAbstractTableModel::event(event);
    }
    if (m_pass && !m_pass->reading) {
        LaunchReaders(*m_pass);
    }
    return true;
}

void SymbolListModel::LaunchReaders(Pass& pass) {
    // The pass outlives its threads: it waits for them before it goes.
    pass.reading = std::make_unique<SecurityPass>(
        static_cast<int>(pass.rows.size()),
        [this, &pass](PassRows& rows) {
            std::vector<std::pair<int, LastValues>> batch;
            int taken = 0;  // rows looked at since the last batch, changed or not
            // Captures the generation by value, because the pass may be gone by the time the
            // queued call runs. The moved-from batch is cleared so it can be reused.
            auto hand = [this, &pass, &batch, &taken] {
                QMetaObject::invokeMethod(
                    this,
                    [this, generation = pass.generation, taken, values = std::move(batch)]() {
                        Take(generation, taken, values);
                    },
                    Qt::QueuedConnection);
                batch.clear();
                taken = 0;
            };
            // Rows skipped as still current count in taken but not in the batch, so Take lowers
            // m_remaining by every row looked at.
            for (int i = 0; rows.Next(i);) {
                ++taken;
                const auto at = static_cast<std::size_t>(i);
                const LastValues* previous =
                    pass.previous.empty() ? nullptr : pass.previous[at].get();
                if (previous != nullptr && StillCurrent(*previous)) {
                    continue;
                }
                batch.emplace_back(
                    pass.rows[at],
                    ReadLastValues(pass.directory, pass.securities[at],
                                   previous != nullptr ? previous->dataFile : std::string()));
                if (batch.size() == kBatchSize) {
                    hand();
                }
            }
            // Flushes the rows left since the last full batch. For example, 100 changed rows on
            // one thread are handed over as 48, 48 and 4. The flush is skipped when cancelled,
            // since Take would drop those batches anyway.
            if (taken > 0 && !rows.Cancelled()) {
                hand();
            }
        },
        kReadThreads);
}

void SymbolListModel::Take(unsigned generation, int taken,
                           const std::vector<std::pair<int, LastValues>>& batch) {
    if (generation != m_generation) {
        return;  // a reading given up for a newer one
    }
    // first starts past every row so that std::min works; for example, table rows 7, 3 and 12 in
    // one batch mark rows 3 to 12. Under a list, rows do not follow table order and one table row
    // may back several rows, so every row is marked instead.
    int first = static_cast<int>(m_rows.size());
    int last = -1;
    for (const auto& [tableRow, values] : batch) {
        m_values[static_cast<std::size_t>(tableRow)] = values;
        if (!m_list) {
            first = std::min(first, tableRow);
            last = std::max(last, tableRow);
        }
    }
    if (m_list && !batch.empty()) {
        first = 0;
        last = static_cast<int>(m_rows.size()) - 1;
    }
    if (last >= first && last >= 0) {
        // Only the value columns are marked, since a reading never changes symbol or name.
        emit dataChanged(index(first, kLastDateColumn), index(last, kBarsColumn));
    }
    // The reading is over once the taken counts add up to the pass's row count. The pass then goes
    // to m_givenUp rather than being destroyed, because this call may run before its threads
    // return.
    m_remaining -= taken;
    if (m_remaining <= 0) {
        m_remaining = 0;
        // The threads of the pass are ending: it waits for them among those given up.
        if (m_pass) {
            m_givenUp.push_back(std::move(m_pass));
        }
        ForgetEndedPasses();
        emit LastValuesRead();
    }
}

int SymbolListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int SymbolListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

// Symbol and name come from the row itself, so they show even for missing rows; the other columns
// stay empty until values are read.
QString SymbolListModel::DisplayText(const Row& row, int column) const {
    switch (column) {
        case kSymbolColumn:
            return FromWindows1252(row.symbol);
        case kNameColumn:
            return FromWindows1252(WithoutTrailingBlanks(row.name));
        default:
            break;
    }
    const LastValues* values = Values(row.tableRow);
    if (values == nullptr || !values->read) {
        return {};
    }
    switch (column) {
        case kLastDateColumn: {
            if (values->date == 0) {
                return {};
            }
            std::string text = IsoDate(values->date);
            if (values->seconds >= 0) {
                text += ' ' + ClockTime(values->seconds, false);
            }
            return QString::fromStdString(text);
        }
        case kLastCloseColumn:
            return values->close ? QString::fromStdString(PriceReadout(*values->close)) : QString();
        case kChangeColumn: {
            const std::optional<double> change = values->ChangePercent();
            if (!change) {
                return {};
            }
            // No "-0.00 %": a change too small to show is none.
            const double shown = std::abs(*change) < 0.005 ? 0.0 : *change;
            // For example, 1.234 gives "+1.23 %", -2.5 gives "-2.50 %" with its sign from
            // QString::number, and -0.004 gives "0.00 %".
            return (shown > 0 ? QStringLiteral("+") : QString()) + QString::number(shown, 'f', 2) +
                   QStringLiteral(" %");
        }
        case kBarsColumn:
            return QString::number(values->records);
        default:
            return {};
    }
}

QVariant SymbolListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size())) {
        return {};
    }
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            return DisplayText(row, column);
        // Tooltip order: the missing-row text, then any reading problem, then the name repeated on
        // the name column.
        case Qt::ToolTipRole: {
            if (row.tableRow < 0) {
                return QString::fromLatin1(kMissingText);
            }
            const LastValues* values = Values(row.tableRow);
            if (values != nullptr && !values->problem.empty()) {
                return QString::fromStdString(values->problem);
            }
            return column == kNameColumn ? DisplayText(row, column) : QVariant();
        }
        // A missing row is toned in every column; only the change column can show a rise or a
        // fall.
        case kToneRole: {
            if (row.tableRow < 0) {
                return static_cast<int>(CellTone::kMissing);
            }
            if (column == kChangeColumn) {
                const LastValues* values = Values(row.tableRow);
                const std::optional<double> change =
                    values != nullptr ? values->ChangePercent() : std::nullopt;
                // A change too small to show ("0.00 %") is no rise or fall.
                if (change && std::abs(*change) >= 0.005) {
                    return static_cast<int>(*change > 0 ? CellTone::kRise : CellTone::kFall);
                }
            }
            return {};
        }
        // Close, change and bars, the columns from kLastCloseColumn on, are right-aligned;
        // headerData uses the same split.
        case Qt::TextAlignmentRole:
            return column >= kLastCloseColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                              : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant SymbolListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return QString::fromLatin1(kHeaders[section]);
    }
    if (role == Qt::TextAlignmentRole) {
        return section >= kLastCloseColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                           : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

// `a` and `b` are model rows, which is what the proxy passes.
int SymbolListModel::Compare(int a, int b, int column, int emptyOrder) const {
    const Row& rowA = m_rows[static_cast<std::size_t>(a)];
    const Row& rowB = m_rows[static_cast<std::size_t>(b)];
    if (column == kSymbolColumn) {
        return CompareIgnoringAsciiCase(rowA.symbol, rowB.symbol);
    }
    if (column == kNameColumn) {
        return CompareIgnoringAsciiCase(WithoutTrailingBlanks(rowA.name),
                                        WithoutTrailingBlanks(rowB.name));
    }
    // The value of a cell as a pair that orders it; none for an empty cell.
    auto key = [this, column](const Row& row) -> std::optional<std::pair<double, double>> {
        const LastValues* values = Values(row.tableRow);
        if (values == nullptr || !values->read) {
            return std::nullopt;
        }
        switch (column) {
            case kLastDateColumn:
                if (values->date == 0) {
                    return std::nullopt;
                }
                // Date first, then seconds, so records of one date order by time.
                return std::pair<double, double>(values->date, values->seconds);
            case kLastCloseColumn:
                if (!values->close) {
                    return std::nullopt;
                }
                return std::pair<double, double>(*values->close, 0);
            case kChangeColumn: {
                const std::optional<double> change = values->ChangePercent();
                if (!change) {
                    return std::nullopt;
                }
                return std::pair<double, double>(*change, 0);
            }
            case kBarsColumn:
                return std::pair<double, double>(values->records, 0);
            default:
                return std::nullopt;
        }
    };
    const auto keyA = key(rowA);
    const auto keyB = key(rowB);
    if (!keyA || !keyB) {
        // With an emptyOrder of 1, empties go after: A with a value against an empty B gives -1.
        // Two empty cells compare equal and leave the tie to the caller.
        return keyA ? -emptyOrder : keyB ? emptyOrder : 0;
    }
    return Order(*keyA, *keyB);
}

// Dynamic sort and filter make the proxy re-sort and re-filter as Take's dataChanged arrives.
SymbolListProxy::SymbolListProxy(SymbolListModel& model, QObject* parent)
    : QSortFilterProxyModel(parent), m_model(model) {
    setSourceModel(&model);
    setDynamicSortFilter(true);
}

SymbolPattern SymbolListProxy::PatternOf(const QString& text) {
    std::vector<int> elements;
    elements.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        if (c == QLatin1Char('*')) {
            elements.push_back(SymbolPattern::kAnyRun);
        } else if (c == QLatin1Char('?')) {
            elements.push_back(SymbolPattern::kAnyOne);
        } else {
            const unsigned char byte = Windows1252Byte(c.unicode());
            // A typed '?' is handled above, so a '?' byte here can only come from the conversion,
            // and it becomes kNoMatch.
            elements.push_back(byte == '?' ? SymbolPattern::kNoMatch : static_cast<int>(byte));
        }
    }
    return SymbolPattern(std::move(elements));
}

void SymbolListProxy::SetFilterText(const QString& text) {
    // Unchanged text returns early, so the filter is not rerun needlessly.
    if (text == m_filterText) {
        return;
    }
    m_filterText = text;
    m_pattern = PatternOf(text);
    invalidateFilter();
}

int SymbolListProxy::ProxyRow(int row) const {
    if (row < 0) {
        return -1;
    }
    const QModelIndex shown = mapFromSource(m_model.index(row, 0));
    return shown.isValid() ? shown.row() : -1;
}

// Gives -1 when proxyRow lies outside the proxy's rows, because the index is then invalid.
int SymbolListProxy::SourceRow(int proxyRow) const {
    const QModelIndex source = mapToSource(index(proxyRow, 0));
    return source.isValid() ? source.row() : -1;
}

bool SymbolListProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    return m_pattern.Matches(m_model.Symbol(sourceRow), m_model.Name(sourceRow));
}

bool SymbolListProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    // In descending order Qt reverses the outcome of lessThan. So emptyOrder is flipped to -1 to
    // keep empty cells last, and the tie rule is reversed so table order survives the reversal.
    const bool ascending = sortOrder() == Qt::AscendingOrder;
    // Empty cells last in either order: the descending sort asks the other way round.
    const int order = m_model.Compare(left.row(), right.row(), left.column(), ascending ? 1 : -1);
    if (order != 0) {
        return order < 0;
    }
    // Equal cells keep their table order in either direction.
    return ascending ? left.row() < right.row() : left.row() > right.row();
}
