/*
 * Builds the Tools > Scan window and runs one scan at a time on a QThread. StartScan parses the
 * condition and the columns, copies the period and the optional end date into the scan settings,
 * stores the form in the settings and starts a worker that reads the directory and calls RunScan.
 * The worker writes m_directory, m_result and m_readProblem, which OnScanDone reads after the
 * thread's finished signal. Cancelling sets a flag in the shared ScanControl, whose counters also
 * drive the progress bar. FillTable tags each row with its match index, so selection, CSV and
 * watch-list output follow any sort order. LoadSettings and StoreSettings keep up to ten recent
 * conditions, the columns line by line, the period and the date.
 */
#include "dialogs/scan_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "dialogs/condition_editor.h"
#include "dialogs/run_progress.h"
#include "dialogs/table_values.h"
#include "platform/safe_file.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"
#include "quotes/period_bars.h"
#include "scan/scan_table.h"

namespace {

// The ready examples: a condition, its columns, and the column the table is sorted by, falling,
// after the scan (-1: none).
struct ScanExample {
    const char* title;
    const char* condition;
    const char* columns;
    // An index among the example's own columns, not the table's: FillTable adds kFixedColumns, so
    // 0 sorts the fifth table column.
    int sortColumn;
};
// UseExample maps item i of the examples box to entry i - 1 here and ignores item 0, to which it
// returns the box after each use.
constexpr ScanExample kExamples[] = {
    {"New 52-week high", "high >= highest(high, 260)", "52-week high = highest(high, 260)", -1},
    {"Close crosses above its 50-day average", "cross(close, sma(close, 50))",
     "50-day average = sma(close, 50)", -1},
    {"RSI(14) under 30", "rsi(14) < 30", "RSI = rsi(14)", -1},
    {"Volume above twice its 20-day average", "volume > 2 * sma(volume, 20)",
     "Volume ratio = volume / sma(volume, 20)", -1},
    {"Biggest 5-day gainers", "change(close, 5) > 0", "5-day change % = change(close, 5)", 0},
};

// StoreSettings keeps the condition just run plus the others in box order up to this count, and
// LoadSettings reads this many keys back.
constexpr int kKeptConditions = 10;
// What the settings keep of a condition and of a column: what the language reads, and a label as
// long beside a column's expression.
constexpr int kKeptConditionLength = kMaxScanExpressionLength;
constexpr int kKeptColumnLength = 2 * kMaxScanExpressionLength;
constexpr int kMaxKeptColumns = 1000;  // more read from a file edited by hand are left out
constexpr int kFixedColumns = 4;       // symbol, name, date, close

}  // namespace

// LoadSettings runs last because it fills the widgets that the Create methods make.
CScanDialog::CScanDialog(SettingsStore& settings, std::function<QString()> masterPath,
                         QWidget* parent)
    : QDialog(parent), m_settings(settings), m_masterPath(std::move(masterPath)) {
    setWindowTitle(QStringLiteral("Scan"));
    setObjectName(QStringLiteral("ScanDialog"));
    setSizeGripEnabled(true);

    QLayout* question = CreateQuestion();
    m_message = new ConditionMessage(this);
    m_message->setObjectName(QStringLiteral("scanMessage"));
    QLayout* buttons = CreateButtons();
    CreateTable();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(question);
    layout->addWidget(m_message);
    layout->addLayout(buttons);
    layout->addWidget(m_table, 1);
    resize(760, 560);
    LoadSettings();
}

// What is asked: the condition, the columns, the period and the last date.
QLayout* CScanDialog::CreateQuestion() {
    // Titles in kExamples order, which UseExample relies on through its index minus one.
    QStringList titles;
    for (const ScanExample& example : kExamples) {
        titles << QLatin1String(example.title);
    }
    m_examples = MakeExamplesBox(titles, this);
    m_condition = new ConditionBox(QStringLiteral("close > sma(close, 50) and rsi(14) < 70"), this);
    m_columns = new QPlainTextEdit(this);
    m_columns->setPlaceholderText(
        QStringLiteral("One column a line, label = expression:\n5-day change = change(close, 5)"));
    m_columns->setTabChangesFocus(true);
    // Four text lines tall plus 12 pixels, whatever the font.
    m_columns->setFixedHeight(m_columns->fontMetrics().lineSpacing() * 4 + 12);
    m_period = new QComboBox(this);
    // Every period, intraday minutes included, in the order of their values as View > Period
    // numbers them: an item's index is its period, and the chart's period is found by it.
    for (const ChoiceWords<BarPeriod>& period : PeriodWords()) {
        m_period->addItem(QLatin1String(period.title));
    }
    m_useDate = new QCheckBox(QStringLiteral("On or &before"), this);
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);
    m_date->setDateRange(QDate(1961, 1, 1), QDate(2099, 12, 31));
    // Greyed until On or before is checked; StartScan reads the date only then.
    m_date->setEnabled(false);
    connect(m_useDate, &QCheckBox::toggled, m_date, &QWidget::setEnabled);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Examples:"), m_examples);
    form->addRow(QStringLiteral("C&ondition:"), m_condition);
    form->addRow(QStringLiteral("Col&umns:"), m_columns);
    auto* when = new QHBoxLayout;
    when->addWidget(m_period);
    when->addSpacing(12);
    when->addWidget(m_useDate);
    when->addWidget(m_date);
    when->addStretch(1);
    auto* periodLabel = new QLabel(QStringLiteral("&Period:"), this);
    periodLabel->setBuddy(m_period);
    form->addRow(periodLabel, when);
    // activated fires even when the same item is picked again, so an example can be reapplied
    // after its text was edited.
    connect(m_examples, qOverload<int>(&QComboBox::activated), this, &CScanDialog::UseExample);
    return form;
}

// Scan, Cancel with the progress between them, Save, Make Watch List and Close.
QLayout* CScanDialog::CreateButtons() {
    m_progress = new RunProgressBar(this);

    m_scan = new QPushButton(QStringLiteral("&Scan"), this);
    // The default button, so Enter in the form starts a scan.
    m_scan->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("&Cancel Scan"), this);
    // Cancel, Save and Make Watch List start disabled; SetRunning enables them by the state of the
    // run and the result.
    m_cancel->setEnabled(false);
    m_save = new QPushButton(QStringLiteral("Save as &CSV..."), this);
    m_save->setEnabled(false);
    m_makeList = new QPushButton(QStringLiteral("Make &Watch List..."), this);
    m_makeList->setEnabled(false);
    auto* close = new QPushButton(QStringLiteral("Close"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_scan);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_progress, 1);
    buttons->addStretch(0);
    buttons->addWidget(m_save);
    buttons->addWidget(m_makeList);
    buttons->addWidget(close);
    connect(m_scan, &QPushButton::clicked, this, &CScanDialog::StartScan);
    connect(m_cancel, &QPushButton::clicked, this, &CScanDialog::CancelScan);
    connect(m_save, &QPushButton::clicked, this, &CScanDialog::SaveCsv);
    // The dialog only signals; the receiver reads ResultSymbols to make the list.
    connect(m_makeList, &QPushButton::clicked, this, &CScanDialog::WatchListWanted);
    // Close goes through reject, which cancels and waits for a running scan before closing.
    connect(close, &QPushButton::clicked, this, &CScanDialog::reject);
    return buttons;
}

// The matches, one a row: choosing one charts its security.
void CScanDialog::CreateTable() {
    m_table = new QTableWidget(this);
    // Whole rows, one at a time, read-only, so a selection stands for one match.
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setMinimumHeight(240);

    // A row the user selects is charted; the current row the table takes by itself when it gets
    // the focus is not selected, and charts nothing.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList rows = m_table->selectionModel()->selectedRows();
        // Column 0 holds the symbol item that carries the match index; with no such item nothing
        // is charted.
        const QTableWidgetItem* item = rows.isEmpty() ? nullptr : m_table->item(rows[0].row(), 0);
        if (item != nullptr) {
            // The UserRole set by FillTable maps the row back to its match after any sort, and the
            // match's row gives the directory's row.
            const int match = item->data(Qt::UserRole).toInt();
            emit SecurityChosen(m_result.matches[static_cast<std::size_t>(match)].row);
        }
    });
}

// Sets the cancel flag and waits for the worker, whose lambda captures this, before the members it
// writes are destroyed; OnScanDone will not run now, so the thread is deleted here.
CScanDialog::~CScanDialog() {
    CancelScan();
    if (m_thread != nullptr) {
        m_thread->wait();
        delete m_thread;
    }
}

void CScanDialog::UseExample(int index) {
    // Item 0 of the box is no example; for index 2, kExamples[1] fills the condition and the
    // columns.
    if (index <= 0 || index > static_cast<int>(std::size(kExamples))) {
        return;
    }
    const ScanExample& example = kExamples[index - 1];
    ShowMessage(QString());  // what was said of the text before does not hold for the example
    m_condition->setEditText(QLatin1String(example.condition));
    m_columns->setPlainText(QLatin1String(example.columns));
    // Kept until the next FillTable, which sorts by it once and resets it to -1.
    m_sortColumn = example.sortColumn;
    // Back to item 0, so the box shows no example once the text may be edited.
    m_examples->setCurrentIndex(0);
}

void CScanDialog::StartScan() {
    // Ignored while a scan runs: there is one worker and one set of shared members.
    if (m_thread != nullptr) {
        return;
    }
    const QString condition = m_condition->Condition();
    std::vector<std::string> columns;
    // Blank lines are dropped; the others go untrimmed to ParseScanQuery.
    for (const QString& line : m_columns->toPlainText().split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty()) {
            columns.push_back(line.toStdString());
        }
    }
    // Checked before parsing, so an empty condition gives a note rather than a parse fault.
    if (condition.isEmpty()) {
        m_message->ShowNote(QStringLiteral(
            "Write a condition, such as close > sma(close, 50), or pick a ready example."));
        return;
    }
    std::string error;
    ScanQuery query;
    if (!ParseScanQuery(condition.toStdString(), columns, query, error)) {
        m_message->ShowFault(QString::fromStdString(error));
        return;
    }
    // A missing callback or an empty path stops here, before any member the worker uses is
    // changed.
    const QString master = m_masterPath ? m_masterPath() : QString();
    if (master.isEmpty()) {
        m_message->ShowNote(QStringLiteral("Open a quote directory first."));
        return;
    }
    // From here the members the worker reads are set, and they are left alone until OnScanDone.
    m_query = std::move(query);
    m_scanSettings = {};
    // The box's index is the period value, as CreateQuestion fills it in PeriodWords order.
    m_scanSettings.period = static_cast<BarPeriod>(m_period->currentIndex());
    // Without a callback, drawingsFolder stays empty from the reset above.
    if (m_drawingsFolder) {
        m_scanSettings.drawingsFolder = QFile::encodeName(m_drawingsFolder()).toStdString();
    }
    // Unchecked leaves end at its default from the reset, so each security is scanned at its last
    // bar.
    if (m_useDate->isChecked()) {
        ParseIsoDate(m_date->date().toString(QStringLiteral("yyyy-MM-dd")).toStdString(),
                     m_scanSettings.end);
    }
    // Stored before the run, so a scan that fails or is cancelled still keeps its condition first
    // in the list.
    StoreSettings();
    m_message->ShowNote(QStringLiteral("Scanning..."));
    // Sorting off before clearing, so that while FillTable inserts items the rows do not move
    // under it.
    m_table->setSortingEnabled(false);
    m_table->clear();
    m_table->setRowCount(0);
    // Reset before the worker starts, so the bar begins at 0 of 0 and no earlier Cancel carries
    // over.
    m_control.cancel = false;
    m_control.done = 0;
    m_control.total = 0;
    m_readProblem.clear();
    // Encoded for the filesystem and copied into the lambda, so the worker needs neither the
    // callback nor the Qt string.
    const std::string path = QFile::encodeName(master).toStdString();
    m_thread = QThread::create([this, path] {
        // Reset first, so a failed read leaves no matches from an earlier scan.
        m_result = ScanResult();
        if (ReadScanDirectory(path, m_directory, m_readProblem)) {
            // RunScan gets m_control, whose cancel flag it can see and whose done and total
            // counters the progress bar polls.
            m_result = RunScan(m_directory, m_query, m_scanSettings, &m_control, 2);
        } else {
            // Emptied so that OnScanDone and later saves see no securities of the previous
            // directory.
            m_directory = ScanDirectory();
        }
    });
    // finished is emitted on the worker thread, so the call is queued to this object's thread and
    // OnScanDone runs after the worker's writes.
    connect(m_thread, &QThread::finished, this, &CScanDialog::OnScanDone);
    // Before start, so the buttons and the progress show the run before the worker can finish.
    SetRunning(true);
    m_thread->start();
}

void CScanDialog::ShowMessage(const QString& text, bool textError) {
    // An error in the text is monospaced, so that the caret stands under the place it points at.
    m_message->setFont(textError ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : font());
    // Red for a text error; otherwise the style is cleared, and the tooltip is cleared in both
    // cases, so nothing of an earlier message lingers.
    m_message->setStyleSheet(textError ? QStringLiteral("color: #b00000") : QString());
    m_message->setToolTip(QString());
    m_message->setText(text);
}

void CScanDialog::FollowChartPeriod(BarPeriod period) {
    // A period with no item is ignored, leaving the choice as it was.
    const int index = static_cast<int>(period);
    if (index >= 0 && index < m_period->count()) {
        m_period->setCurrentIndex(index);
    }
}

void CScanDialog::CancelScan() {
    // Only a flag: the worker ends on its own and OnScanDone follows as for a finished run.
    m_control.cancel = true;
}

void CScanDialog::reject() {
    // Waits for the cancelled worker before hiding, so no scan goes on behind a closed dialog;
    // OnScanDone still follows from the queued finished signal.
    if (m_thread != nullptr) {
        CancelScan();
        m_thread->wait();
    }
    QDialog::reject();
}

void CScanDialog::SetRunning(bool running) {
    m_scan->setEnabled(!running);
    m_cancel->setEnabled(running);
    // Save and Make Watch List both need a finished run with at least one match.
    m_save->setEnabled(!running && !m_result.matches.empty());
    m_makeList->setEnabled(m_save->isEnabled());
    if (running) {
        // The counters live in m_control, which the bar reads until Stop.
        m_progress->Start(m_control.done, m_control.total);
    } else {
        m_progress->Stop();
    }
}

void CScanDialog::OnScanDone() {
    // deleteLater rather than delete, because this slot runs from the thread's own finished
    // signal.
    m_thread->deleteLater();
    // Cleared first, so SetRunning, ResultSymbols and StartScan see no run in progress.
    m_thread = nullptr;
    SetRunning(false);
    // A directory that could not be read shows its problem alone, and the table, cleared at the
    // start, stays empty.
    if (!m_readProblem.empty()) {
        m_message->setText(QString::fromStdString(m_readProblem));
        emit ScanFinished();
        return;
    }
    FillTable();
    // For 12 matches of 500 this reads "12 of 500 securities match"; cancelled after 200 it
    // becomes "Cancelled after 200 of 500 securities: 12 match".
    QString text = QStringLiteral("%1 of %2 securities match")
                       .arg(m_result.matches.size())
                       .arg(m_directory.securities.size());
    if (m_result.cancelled) {
        text = QStringLiteral("Cancelled after %1 of %2 securities: %3 match")
                   .arg(m_result.scanned)
                   .arg(m_directory.securities.size())
                   .arg(m_result.matches.size());
    }
    // The securities that could not be read, listed apart with the reason.
    if (!m_result.failures.empty()) {
        text += QStringLiteral("; %1 could not be read:").arg(m_result.failures.size());
        QStringList reasons;
        for (const ScanFailure& failure : m_result.failures) {
            const ScanSecurity& security =
                m_directory.securities[static_cast<std::size_t>(failure.row)];
            reasons << QString::fromStdString(ScanSymbolText(security) + ": " + failure.problem);
        }
        // The tooltip lists every failure; the message shows the first three, and with 5 failures
        // it adds "; ..." after the third.
        m_message->setToolTip(reasons.join(QLatin1Char('\n')));
        text += QLatin1Char(' ') + reasons.mid(0, 3).join(QStringLiteral("; "));
        if (reasons.size() > 3) {
            text += QStringLiteral("; ...");
        }
    } else {
        m_message->setToolTip(QString());
    }
    m_message->setText(text);
    emit ScanFinished();
}

void CScanDialog::FillTable() {
    // The four fixed headers, then one per query column, so user column c lands at table column 4
    // + c.
    QStringList headers = {QStringLiteral("Symbol"), QStringLiteral("Name"), QStringLiteral("Date"),
                           QStringLiteral("Close")};
    for (const ScanColumn& column : m_query.columns) {
        headers << QString::fromStdString(column.label);
    }
    m_table->setColumnCount(static_cast<int>(headers.size()));
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setRowCount(static_cast<int>(m_result.matches.size()));
    for (std::size_t i = 0; i < m_result.matches.size(); ++i) {
        const ScanMatch& match = m_result.matches[i];
        const ScanSecurity& security = m_directory.securities[static_cast<std::size_t>(match.row)];
        const int row = static_cast<int>(i);
        auto* symbol = new QTableWidgetItem(QString::fromStdString(ScanSymbolText(security)));
        symbol->setData(Qt::UserRole, row);  // the match it shows, whatever the order
        m_table->setItem(row, 0, symbol);
        m_table->setItem(row, 1,
                         new QTableWidgetItem(QString::fromStdString(ScanNameText(security))));
        m_table->setItem(
            row, 2, new ValueItem(QString::fromStdString(ScanDateText(match)), ScanDateKey(match)));
        m_table->setItem(
            row, 3, new ValueItem(QString::fromStdString(ScanValueText(match.close)), match.close));
        for (std::size_t c = 0; c < match.columns.size(); ++c) {
            m_table->setItem(row, kFixedColumns + static_cast<int>(c),
                             new ValueItem(ShownValue(match.columns[c]), match.columns[c]));
        }
    }
    // Turned on only after every item is set, so rows do not move during the fill.
    m_table->setSortingEnabled(true);
    // An example's sort applies only if its index names a query column; the 5-day gainers' 0 sorts
    // table column 4, falling.
    if (m_sortColumn >= 0 && m_sortColumn < static_cast<int>(m_query.columns.size())) {
        m_table->sortByColumn(kFixedColumns + m_sortColumn, Qt::DescendingOrder);
    } else {
        m_table->sortByColumn(-1, Qt::AscendingOrder);  // the table's order
        m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    }
    // Used by one scan only; the next shows the result order unless another example sets a column
    // again.
    m_sortColumn = -1;
    m_table->resizeColumnsToContents();
    if (m_table->rowCount() > 0) {
        // No current row: the table would take its first one with the focus, and Down would then
        // pass over it. Down picks the first row.
        m_table->setCurrentIndex(QModelIndex());
        m_table->setFocus();
    }
}

// Reads each row's symbol item as shown and maps its UserRole back to the match, so CSV and watch
// lists follow the user's sort.
std::vector<ScanMatch> CScanDialog::MatchesInTableOrder() const {
    std::vector<ScanMatch> matches;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem* item = m_table->item(row, 0);
        if (item != nullptr) {
            // A row without a symbol item is left out.
            matches.push_back(m_result.matches[item->data(Qt::UserRole).toUInt()]);
        }
    }
    return matches;
}

QStringList CScanDialog::ResultSymbols() const {
    QStringList symbols;
    if (m_thread != nullptr) {
        return symbols;  // the next result is being made
    }
    for (const ScanMatch& match : MatchesInTableOrder()) {
        symbols << QString::fromStdString(
            ScanSymbolText(m_directory.securities[static_cast<std::size_t>(match.row)]));
    }
    return symbols;
}

void CScanDialog::SaveCsv() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Scan as CSV"),
                                                      QStringLiteral("scan.csv"),
                                                      QStringLiteral("CSV file (*.csv)"));
    // An empty path means the file dialog was cancelled, and nothing is written.
    if (path.isEmpty()) {
        return;
    }
    // Built from the matches in the order the table shows.
    const std::string csv = ScanCsv(m_directory, m_query, MatchesInTableOrder());
    QString error;
    // A write error replaces the message under the form; a successful write says nothing.
    if (!WriteFileSafely(path, QByteArray::fromStdString(csv), &error)) {
        m_message->setText(error);
    }
}

void CScanDialog::LoadSettings() {
    const QString section = QLatin1String(SettingsKeys::kScanDialog);
    // Keys numbered 1 to 10; empty ones are skipped, so gaps make no blank items.
    for (int i = 1; i <= kKeptConditions; ++i) {
        const QString condition =
            m_settings.GetString(section, QString::fromLatin1(SettingsKeys::kScanCondition).arg(i),
                                 QString(), kKeptConditionLength);
        if (!condition.isEmpty()) {
            m_condition->addItem(condition);
        }
    }
    // The first kept condition, which StoreSettings writes as the one last run, is shown; -1 if
    // none is kept.
    m_condition->setCurrentIndex(m_condition->count() > 0 ? 0 : -1);
    // The columns one by one; from a file of an earlier version, all in one value.
    const int count = m_settings.GetInt(section, QLatin1String(SettingsKeys::kScanColumnCount), -1);
    // A count key means numbered column keys; without it, the -1 default, the single joined value
    // is read instead.
    if (count >= 0) {
        QStringList columns;
        // Capped by kMaxKeptColumns: a stored count of 5000 reads keys 1 to 1000.
        for (int i = 1; i <= std::min(count, kMaxKeptColumns); ++i) {
            const QString column =
                m_settings.GetString(section, QString::fromLatin1(SettingsKeys::kScanColumn).arg(i),
                                     QString(), kKeptColumnLength);
            if (!column.isEmpty()) {
                columns << column;
            }
        }
        m_columns->setPlainText(columns.join(QLatin1Char('\n')));
    } else {
        m_columns->setPlainText(
            m_settings.GetString(section, QLatin1String(SettingsKeys::kScanColumns), QString()));
    }
    const int period = m_settings.GetInt(section, QLatin1String(SettingsKeys::kScanPeriod), 0);
    // A stored period outside the box's items falls back to item 0.
    m_period->setCurrentIndex(period >= 0 && period < m_period->count() ? period : 0);
    const QDate date = QDate::fromString(
        m_settings.GetString(section, QLatin1String(SettingsKeys::kScanDate), QString()),
        QStringLiteral("yyyy-MM-dd"));
    // An empty or malformed date leaves today's date and the box unchecked.
    if (date.isValid()) {
        m_date->setDate(date);
        m_useDate->setChecked(true);
    }
}

void CScanDialog::StoreSettings() {
    const QString section = QLatin1String(SettingsKeys::kScanDialog);
    // The condition just run first, then the others, each once.
    const QString current = m_condition->currentText().trimmed();
    // The current text first, then box items not yet kept, up to ten: with items A, B, C and B
    // run, this gives B, A, C.
    QStringList kept = {current};
    for (int i = 0; i < m_condition->count() && kept.size() < kKeptConditions; ++i) {
        if (!kept.contains(m_condition->itemText(i))) {
            kept << m_condition->itemText(i);
        }
    }
    // All ten keys are written; value gives an empty string past the end, clearing slots of a
    // longer earlier list, which LoadSettings then skips.
    for (int i = 0; i < kKeptConditions; ++i) {
        m_settings.SetString(section, QString::fromLatin1(SettingsKeys::kScanCondition).arg(i + 1),
                             kept.value(i));
    }
    // Rebuilt from the same list, so the box shows what was stored, with the condition run on top.
    m_condition->clear();
    m_condition->addItems(kept);
    m_condition->setCurrentIndex(0);
    QStringList columns;
    for (const QString& line : m_columns->toPlainText().split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty()) {
            columns << line;
        }
    }
    // Numbered keys past the new count are left as they were; LoadSettings reads only up to the
    // count.
    m_settings.SetInt(section, QLatin1String(SettingsKeys::kScanColumnCount),
                      static_cast<int>(columns.size()));
    for (qsizetype i = 0; i < columns.size(); ++i) {
        m_settings.SetString(section, QString::fromLatin1(SettingsKeys::kScanColumn).arg(i + 1),
                             columns[i]);
    }
    // As earlier versions read them.
    m_settings.SetString(section, QLatin1String(SettingsKeys::kScanColumns),
                         columns.join(QLatin1Char('\n')));
    // Stored as the box index, which is the period value.
    m_settings.SetInt(section, QLatin1String(SettingsKeys::kScanPeriod), m_period->currentIndex());
    // An empty date when unchecked, so LoadSettings leaves the box unchecked.
    m_settings.SetString(
        section, QLatin1String(SettingsKeys::kScanDate),
        m_useDate->isChecked() ? m_date->date().toString(QStringLiteral("yyyy-MM-dd")) : QString());
}
