// Tools > Backtest's Run on List: every security of the directory or of a watch list tested on
// two threads away from the window, with its progress and a Cancel, then a row each in the table,
// and a row chosen there charted with its own backtest.

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QThread>

#include "dialogs/backtest_dialog.h"
#include "dialogs/run_progress.h"
#include "lists/watch_lists.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"
#include "quotes/text_encoding.h"
#include "scan/scan_table.h"

// Reads and checks the form through ReadRun, which turns a run away while another is on, and then
// needs an open directory. It builds a fresh ListRun and starts one worker thread. That thread
// reads the directory, picks the rows and runs BacktestRows with two threads of its own. OnRunDone
// takes over on the window thread when it finishes.
void CBacktestDialog::RunOnList() {
    BacktestRule rule;
    BacktestSettings settings;
    BacktestTarget target;
    if (!ReadRun(rule, settings, target)) {
        return;
    }
    if (target.masterPath.isEmpty()) {
        m_message->ShowNote(QStringLiteral("Open a quote directory first."));
        return;
    }
    StoreSettings();
    // A new ListRun for every run; the one whose table is on show stays in m_listShown, so a row
    // chosen there is still tested with its own rule while this one runs.
    m_listRun = std::make_unique<ListRun>();
    ListRun& run = *m_listRun;
    run.rule = std::move(rule);
    run.settings = settings;
    run.target = target;
    // Index 0 is "All securities", as FillListChoice puts it first; -1, an empty box, also counts
    // as every security.
    run.all = m_listChoice->currentIndex() <= 0;
    run.listName = run.all ? QStringLiteral("every security") : m_listChoice->currentText();
    if (!run.all) {
        run.symbols = m_lists.Symbols(m_listChoice->currentText());
    }
    // The control is shared with the worker: the cancel flag is cleared so an earlier Cancel does
    // not stop this run, and done and total feed the progress bar.
    m_control.cancel = false;
    m_control.done = 0;
    m_control.total = 0;
    m_message->setToolTip(QString());
    m_message->ShowNote(QStringLiteral("Testing..."));
    // The path is converted here and captured by value; run and control are captured by reference
    // and left to the worker until the thread finishes.
    const std::string master = QFile::encodeName(target.masterPath).toStdString();
    m_thread = QThread::create([&run, &control = m_control, master] {
        // On failure readProblem says why and rows stays empty; OnRunDone shows it and keeps the
        // old table.
        if (!ReadScanDirectory(master, run.directory, run.readProblem)) {
            return;
        }
        if (run.all) {
            for (std::size_t row = 0; row < run.directory.securities.size(); ++row) {
                run.rows.push_back(static_cast<int>(row));
            }
        } else {
            // OnRunDone reads run.symbols at the same index as run.rows, taking a negative row as
            // a symbol the directory lacks.
            run.rows = RowsOfSymbols(run.directory, run.symbols);
        }
        // The outcomes come back one per entry of run.rows, in the same order.
        run.result = BacktestRows(run.rule, run.settings, run.directory, run.rows,
                                  {run.target.period, 0, 0}, &control, 2);
    });
    // finished comes from the worker thread; with this as the context OnRunDone runs queued on the
    // window thread.
    connect(m_thread, &QThread::finished, this, &CBacktestDialog::OnRunDone);
    SetRunning(true);
    m_thread->start();
}

// Only raises the flag; the worker stops when BacktestRows sees it, and OnRunDone then reports the
// run as cancelled.
void CBacktestDialog::CancelRun() {
    m_control.cancel = true;
}

// Each button is enabled before it takes the focus, since a disabled widget cannot take it. The
// lines after the branches then set the final state of all three.
void CBacktestDialog::SetRunning(bool running) {
    // The focus on the button to press next: Cancel Run while it runs, Run on List again after.
    if (running) {
        m_cancel->setEnabled(true);
        m_cancel->setFocus();
    } else {
        m_run->setEnabled(true);
        m_runList->setEnabled(true);
        if (m_cancel->hasFocus()) {
            m_runList->setFocus();
        }
    }
    m_run->setEnabled(!running);
    m_runList->setEnabled(!running);
    m_cancel->setEnabled(running);
    if (running) {
        m_progress->Start(m_control.done, m_control.total);
    } else {
        m_progress->Stop();
    }
}

// deleteLater because this slot runs from the thread's own finished signal. Clearing m_thread
// makes Running() false, so ReadRun accepts the next run.
void CBacktestDialog::OnRunDone() {
    m_thread->deleteLater();
    m_thread = nullptr;
    SetRunning(false);
    std::unique_ptr<ListRun> run = std::move(m_listRun);
    // Returns before m_listShown and the table are touched, so the last good run's table stays
    // usable.
    if (!run->readProblem.empty()) {
        // The table of the last run that read its directory stays, with what it was run with.
        m_message->ShowNote(QString::fromStdString(run->readProblem));
        emit RunFinished();
        return;
    }
    std::vector<BacktestListRow> rows;
    QStringList failures;
    for (std::size_t i = 0; i < run->rows.size(); ++i) {
        BacktestListRow row;
        row.row = run->rows[i];
        row.outcome = run->result.outcomes[i];
        if (row.row >= 0) {
            const ScanSecurity& security =
                run->directory.securities[static_cast<std::size_t>(row.row)];
            row.symbol = ScanSymbolText(security);
            row.name = ScanNameText(security);
        } else {
            // A watch-list symbol missing from the directory: only its stored symbol, with no
            // name.
            row.symbol = Windows1252ToUtf8(run->symbols[i]);
        }
        // A failed outcome with no problem text is not counted or listed here.
        if (!row.outcome.ok && !row.outcome.problem.empty()) {
            failures << QString::fromStdString(row.symbol + ": " + row.outcome.problem);
        }
        rows.push_back(std::move(row));
    }
    const int count = static_cast<int>(run->rows.size());
    // For example, 10 rows with 2 failures gives "8 of 10 securities tested".
    const int tested = count - static_cast<int>(failures.size());
    QString text =
        run->result.cancelled
            ? QStringLiteral("Cancelled after %1 of %2 securities").arg(run->result.done).arg(count)
            : QStringLiteral("%1 of %2 securities tested").arg(tested).arg(count);
    if (!failures.isEmpty()) {
        // For example, 5 failures gives "; 5 could not be: " with the first three and "; ...". The
        // tooltip holds all five.
        text += QStringLiteral("; %1 could not be: ").arg(failures.size()) +
                failures.mid(0, 3).join(QStringLiteral("; "));
        if (failures.size() > 3) {
            text += QStringLiteral("; ...");
        }
    }
    m_message->setToolTip(failures.join(QLatin1Char('\n')));
    m_message->ShowNote(text);
    const QString heading = QStringLiteral("%1: %2, %3")
                                .arg(run->listName, BacktestPeriodText(run->target.period),
                                     QLatin1String(BacktestFillLabel(run->settings.fill)));
    // m_listShown is replaced only by a run that read its directory.
    m_listShown = std::move(run);
    m_results->ShowList(std::move(rows), heading);
    emit RunFinished();
}

// index is a position in ListRows, the rows that succeeded, as carried in each row's first cell.
// SameDirectory stops a row being charted against another directory the window has since opened.
void CBacktestDialog::OnListRowChosen(int index) {
    // The security charted, with its own backtest on show, made with the rule the list was run
    // with.
    const std::vector<BacktestListRow>& rows = m_results->ListRows();
    if (m_listShown == nullptr || index < 0 || index >= static_cast<int>(rows.size()) ||
        !SameDirectory(m_listShown->directory.directory)) {
        return;
    }
    const int row = rows[static_cast<std::size_t>(index)].row;
    const ScanSecurity& security = m_listShown->directory.securities[static_cast<std::size_t>(row)];
    BacktestTarget target = m_listShown->target;
    target.row = row;
    // symbol stays as stored and name is UTF-8, the forms BacktestTarget holds.
    target.symbol = security.symbol;
    target.name = ScanNameText(security);
    // The run's summary stays in the message line; the heading names the security.
    if (RunSecurity(m_listShown->rule, m_listShown->settings, target, false)) {
        emit SecurityChosen(row);
    }
}

// After the refill, count() > 1 means at least one watch list exists. The current choice is then
// kept by name; otherwise the stored one is used. A name no longer found gives -1, and so index 0,
// every security.
void CBacktestDialog::FillListChoice() {
    const QString current = m_listChoice->currentText();
    const QString stored = m_settings.GetString(QLatin1String(SettingsKeys::kBacktestDialog),
                                                QLatin1String(SettingsKeys::kBacktestList), {});
    m_listChoice->clear();
    m_listChoice->addItem(QStringLiteral("All securities"));
    m_listChoice->addItems(m_lists.Names());
    const int kept =
        m_listChoice->findText(m_listChoice->count() > 1 && !current.isEmpty() ? current : stored);
    m_listChoice->setCurrentIndex(std::max(0, kept));
}
