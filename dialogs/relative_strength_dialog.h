#pragma once

#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

#include "scan/scan_engine.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;
class QThread;
class RunProgressBar;
class WatchLists;

// Tools > Relative Strength: every security of the open directory, or of a watch list, with its
// % change over chosen spans of trading days to an end date, and per span its rank (1 for the
// highest, equal changes sharing the best rank) and percentile. The table is a scan: the
// condition close > 0, a column change(close, N) per span at the daily period, ranked as
// --scan ... --rank ranks them, so that the window and the command line always agree. It sorts
// by any column, is saved as CSV, becomes a watch list in the order shown, and a row
// double-clicked (or Enter) is charted.
class CRelativeStrengthDialog : public QDialog {
    Q_OBJECT

public:
    // A span: its label (the column of the scan and the CSV), its title and its trading days.
    struct Span {
        const char* label;
        const char* title;
        int bars;
    };
    static constexpr std::array<Span, 5> kSpans = {{{"1w", "1 week", 5},
                                                    {"1m", "1 month", 21},
                                                    {"3m", "3 months", 63},
                                                    {"6m", "6 months", 126},
                                                    {"12m", "12 months", 252}}};

    // `masterPath` gives the MASTER file of the directory open when a run starts.
    CRelativeStrengthDialog(std::function<QString()> masterPath, WatchLists& lists,
                            QWidget* parent = nullptr);
    ~CRelativeStrengthDialog() override;

    // The symbols of the table in the order shown (for a watch list); none while it runs.
    QStringList ResultSymbols() const;

    // The parts, for tests.
    QComboBox* Source() const { return m_source; }
    QCheckBox* SpanBox(std::size_t span) const { return m_spans[span]; }
    QCheckBox* UseEndDate() const { return m_useDate; }
    QDateEdit* EndDate() const { return m_date; }
    QTableWidget* Table() const { return m_table; }
    QLabel* Message() const { return m_message; }
    QPushButton* MakeWatchListButton() const { return m_makeList; }
    bool Running() const { return m_thread != nullptr; }

public slots:
    // Reads the spans, the securities and the date and starts the run.
    void Start();
    void Cancel();
    // Saves the table, in its order, as CSV (asks where).
    void SaveCsv();

signals:
    // The row of the directory's table whose security the activated row shows.
    void SecurityChosen(int row);
    // A run has ended and its table is filled (or it failed, or was cancelled).
    void Finished();
    // The user asked for the table as a watch list (ResultSymbols gives its symbols).
    void WatchListWanted();

protected:
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    void FillSourceChoice();
    void OnRunDone();
    void FillTable();
    void SetRunning(bool running);
    std::vector<ScanMatch> MatchesInTableOrder() const;

    std::function<QString()> m_masterPath;
    WatchLists& m_lists;
    QComboBox* m_source = nullptr;
    std::array<QCheckBox*, kSpans.size()> m_spans{};
    QCheckBox* m_useDate = nullptr;
    QDateEdit* m_date = nullptr;
    QLabel* m_message = nullptr;
    RunProgressBar* m_progress = nullptr;
    QPushButton* m_run = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_makeList = nullptr;
    QTableWidget* m_table = nullptr;

    // The run in flight or last made: what the worker thread reads and writes.
    struct Run {
        std::vector<std::string> listSymbols;  // empty: every security
        bool all = true;
        ScanQuery query;  // the spans' change columns
        ScanQuery table;  // per span its change, rank and percentile, as the table and CSV show
        ScanSettings settings;
        ScanDirectory directory;     // of the securities run (a watch list's only)
        std::vector<int> tableRows;  // per security run, its row in the directory's table
        int missing = 0;             // symbols of the list the directory lacks
        ScanResult result;
        std::string readProblem;
    };
    Run m_last;
    ScanControl m_control;
    QThread* m_thread = nullptr;
};
