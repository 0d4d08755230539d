#pragma once

#include <QAbstractTableModel>
#include <QEvent>
#include <QSortFilterProxyModel>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quotes/security_pass.h"
#include "quotes/security_table.h"
#include "symbols/last_values.h"
#include "symbols/symbol_pattern.h"

// A quote directory's symbol table as the symbol list takes it: the directory and, in table
// order, each security's symbol and name as stored (Windows-1252) with the entry it stands for,
// whose file its last values are read from.
struct SymbolTable {
    using Entry = SecurityRow;
    std::string directory;
    std::vector<Entry> entries;
};

// The rows of the symbol list: the symbol table in table order (the order Next and Previous
// walk), or the symbols of a watch list in the order they were added, with the last values of
// each security's data file. The values are read in the background, in one pass over the table
// on both cores (quotes/security_pass.h), after the rows are shown; the cells fill in as they come.
// Qt Core only: how a cell looks beyond its text is its CellTone, which the window turns into
// colours and fonts.
class SymbolListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        kSymbolColumn,
        kNameColumn,
        kLastDateColumn,
        kLastCloseColumn,
        kChangeColumn,
        kBarsColumn,
        kColumnCount
    };
    static constexpr int kReadThreads = kPassThreads;

    explicit SymbolListModel(QObject* parent = nullptr);
    ~SymbolListModel() override;

    // What a cell says beyond its text, under kToneRole (none for a plain cell): a watch list's
    // symbol that is not in the directory, or a change up or down.
    enum class CellTone { kMissing = 1, kRise, kFall };
    static constexpr int kToneRole = Qt::UserRole;

    // The rows of `table`; every data file is read again.
    void SetTable(SymbolTable table);
    // The table the rows stand for.
    const SymbolTable& Table() const { return m_table; }
    // The symbols of a watch list instead of the whole table (null: the whole table again). A
    // symbol stands for the first table row with exactly that symbol, or, when none has it, for
    // the one row whose symbol equals it ignoring case; a symbol of no row stays, greyed.
    void ShowList(const std::vector<std::string>* symbols);
    bool ShowingList() const { return m_showingList; }

    // The table row a row stands for; -1 for a watch list's symbol that is not in the directory.
    int TableRow(int row) const;
    // The first row that stands for `tableRow`; -1 when none does.
    int RowOfTableRow(int tableRow) const;
    // The symbol and the name of a row as stored (Windows-1252).
    const std::string& Symbol(int row) const;
    const std::string& Name(int row) const;
    // The last values of a table row; null until they have been read.
    const LastValues* Values(int tableRow) const;

    // Looks at every data file again and reads those that changed since they were read.
    void RefreshChanged();
    // Reads the data file of one table row again.
    void Refresh(int tableRow);
    // Some row's last date carries a time of day (intraday records).
    bool HasTimes() const;
    // A reading is under way.
    bool Reading() const { return m_remaining > 0; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Orders rows `a` and `b` by `column`: negative, zero or positive. Empty cells compare as
    // `emptyOrder` says (-1: before any value, +1: after).
    int Compare(int a, int b, int column, int emptyOrder) const;

    static constexpr const char* kMissingText = "not in this directory";

protected:
    bool event(QEvent* event) override;

signals:
    // A reading has ended: every row it was to read has its values.
    void LastValuesRead();

private:
    struct Row {
        std::string symbol;
        std::string name;
        int tableRow = -1;
    };
    struct Pass;
    // Reads the table rows `rows` in the background; `onlyChanged`: only those whose data file
    // is not the one their values were read from.
    void StartPass(std::vector<int> rows, bool onlyChanged);
    // Gives up the reading under way; its threads end by themselves.
    void CancelPass();
    void LaunchReaders(Pass& pass);
    // Lets go of the readings given up whose threads have ended.
    void ForgetEndedPasses();
    static constexpr QEvent::Type kStartReadingEvent = static_cast<QEvent::Type>(QEvent::User + 20);
    // Values read by a reading thread: `taken` rows looked at, `batch` those read.
    void Take(unsigned generation, int taken, const std::vector<std::pair<int, LastValues>>& batch);
    void RebuildRows();
    QString DisplayText(const Row& row, int column) const;

    SymbolTable m_table;
    std::vector<std::optional<LastValues>> m_values;  // per table row
    std::vector<Row> m_rows;                          // what is shown
    std::optional<std::vector<std::string>> m_list;
    bool m_showingList = false;
    std::unique_ptr<Pass> m_pass;
    std::vector<std::unique_ptr<Pass>> m_givenUp;
    unsigned m_generation = 0;
    int m_remaining = 0;
};

// The symbol list as shown: the rows the filter keeps, sorted by the column whose header was
// clicked (table order until then). Empty cells sort after the values either way.
class SymbolListProxy : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit SymbolListProxy(SymbolListModel& model, QObject* parent = nullptr);

    // Keeps the rows whose symbol or name contains `text`, ignoring case; '*' and '?' are
    // wildcards.
    void SetFilterText(const QString& text);
    const QString& FilterText() const { return m_filterText; }

    // The proxy row of the model's row `row`, -1 when it is filtered out.
    int ProxyRow(int row) const;
    int SourceRow(int proxyRow) const;

    // The filter text as a pattern over Windows-1252 text: a character the code page lacks
    // matches nothing.
    static SymbolPattern PatternOf(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    SymbolListModel& m_model;
    QString m_filterText;
    SymbolPattern m_pattern;
};
