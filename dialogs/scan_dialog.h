#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

#include "dialogs/condition_editor.h"
#include "scan/scan_engine.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLayout;
class QPlainTextEdit;
class RunProgressBar;
class QPushButton;
class QTableWidget;
class QThread;
class SettingsStore;

// Tools > Scan: a condition and optional columns evaluated for every security of the open
// directory at a period, on its last bar or its last bar on or before a date. The scan runs on
// two threads away from the window, with its progress and a Cancel; the matches fill a table
// (symbol, name, date, close, the columns) that sorts by any column, charts the security of the
// selected row in the main window (the arrow keys browse) and can be saved as CSV. The last
// conditions, the columns, the period and the date are kept in the settings.
class CScanDialog : public QDialog {
    Q_OBJECT

public:
    // `masterPath` gives the MASTER file of the directory open when a scan starts.
    CScanDialog(SettingsStore& settings, std::function<QString()> masterPath,
                QWidget* parent = nullptr);
    ~CScanDialog() override;

    // The symbols of the result, in the order the table shows them (for a watch list); none
    // while a scan runs.
    QStringList ResultSymbols() const;
    // Where line("NAME") reads each security's drawings: the folder of the open directory's
    // drawings files, asked when a scan starts.
    void SetDrawingsFolder(std::function<QString()> folder) {
        m_drawingsFolder = std::move(folder);
    }
    // The period of the chart, which the scan takes when the dialog is opened.
    void FollowChartPeriod(BarPeriod period);

    // The parts, for tests.
    QComboBox* Condition() const { return m_condition; }
    QPlainTextEdit* Columns() const { return m_columns; }
    QComboBox* Period() const { return m_period; }
    QTableWidget* Table() const { return m_table; }
    QLabel* Message() const { return m_message; }
    QComboBox* Examples() const { return m_examples; }
    QPushButton* MakeWatchListButton() const { return m_makeList; }
    bool Scanning() const { return m_thread != nullptr; }

public slots:
    // Reads the condition and the columns and, when they are good, starts the scan.
    void StartScan();
    void CancelScan();
    // Saves the table, in its order, as CSV (asks where).
    void SaveCsv();

signals:
    // The row of the directory's table whose security the selected row shows.
    void SecurityChosen(int row);
    // A scan has ended and its table is filled (or it failed, or was cancelled).
    void ScanFinished();
    // The user asked for the result as a watch list (ResultSymbols gives its symbols).
    void WatchListWanted();

protected:
    void reject() override;

private:
    QLayout* CreateQuestion();
    QLayout* CreateButtons();
    void CreateTable();
    void UseExample(int index);
    // Says `text` under the form; `textError`: an error in the condition or a column, with a caret.
    void ShowMessage(const QString& text, bool textError = false);
    void OnScanDone();
    void FillTable();
    void SetRunning(bool running);
    void LoadSettings();
    void StoreSettings();
    std::vector<ScanMatch> MatchesInTableOrder() const;

    SettingsStore& m_settings;
    std::function<QString()> m_masterPath;
    QComboBox* m_examples = nullptr;
    ConditionBox* m_condition = nullptr;
    QPlainTextEdit* m_columns = nullptr;
    QComboBox* m_period = nullptr;
    QCheckBox* m_useDate = nullptr;
    QDateEdit* m_date = nullptr;
    ConditionMessage* m_message = nullptr;
    RunProgressBar* m_progress = nullptr;
    QPushButton* m_scan = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_makeList = nullptr;
    QTableWidget* m_table = nullptr;

    // The scan in flight or last made: what the worker thread reads and writes.
    ScanQuery m_query;
    ScanDirectory m_directory;
    ScanSettings m_scanSettings;
    std::function<QString()> m_drawingsFolder;
    ScanControl m_control;
    ScanResult m_result;
    std::string m_readProblem;
    QThread* m_thread = nullptr;
    int m_sortColumn = -1;  // of the example that asks for one, after the scan
};
