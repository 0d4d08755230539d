/*
 * Ranks the securities of the quote directory, or of one watch list, by their price change over
 * the checked spans. Start builds the query, replaces m_last with a new Run and hands reading,
 * selecting, scanning and ranking to a worker thread that writes into m_last and reports through
 * m_control; OnRunDone then runs on the dialog's thread and fills the table. The dialog reads the
 * results only while m_thread is null. Each table row carries its match index, so sorting keeps
 * charting, CSV export and watch lists on the right security.
 */
#include "dialogs/relative_strength_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>
#include <cmath>
#include <set>

#include "dialogs/run_progress.h"
#include "dialogs/table_values.h"
#include "lists/watch_lists.h"
#include "platform/safe_file.h"
#include "quotes/text_encoding.h"
#include "scan/scan_rank.h"
#include "scan/scan_table.h"

namespace {

constexpr int kFixedColumns = 4;  // symbol, name, date, close
constexpr const char* kCondition = "close > 0";

// A rank as a whole number; nothing for no value.
QString RankText(double rank) {
    // The cast truncates toward zero; NaN or an infinite value shows an empty cell.
    return std::isfinite(rank) ? QString::number(static_cast<long long>(rank)) : QString();
}

}  // namespace

CRelativeStrengthDialog::CRelativeStrengthDialog(std::function<QString()> masterPath,
                                                 WatchLists& lists, QWidget* parent)
    : QDialog(parent), m_masterPath(std::move(masterPath)), m_lists(lists) {
    setWindowTitle(QStringLiteral("Relative Strength"));
    setObjectName(QStringLiteral("RelativeStrengthDialog"));
    setSizeGripEnabled(true);

    m_source = new QComboBox(this);
    auto* spans = new QHBoxLayout;
    for (std::size_t i = 0; i < kSpans.size(); ++i) {
        m_spans[i] = new QCheckBox(QString::fromLatin1(kSpans[i].title), this);
        m_spans[i]->setChecked(true);
        // Each span gets a checkbox, checked at first, whose tool tip gives its length in bars.
        m_spans[i]->setToolTip(QStringLiteral("The change over the last %1 trading days, "
                                              "change(close, %1)")
                                   .arg(kSpans[i].bars));
        spans->addWidget(m_spans[i]);
    }
    spans->addStretch(1);
    m_useDate = new QCheckBox(QStringLiteral("On or &before"), this);
    // The end date starts as today and is used only while the box beside it is checked, which is
    // also what enables it.
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);
    m_date->setDateRange(QDate(1961, 1, 1), QDate(2099, 12, 31));
    m_date->setEnabled(false);
    connect(m_useDate, &QCheckBox::toggled, m_date, &QWidget::setEnabled);
    auto* end = new QHBoxLayout;
    end->addWidget(new QLabel(QStringLiteral("the newest bar, or"), this));
    end->addWidget(m_useDate);
    end->addWidget(m_date);
    end->addStretch(1);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Securities:"), m_source);
    form->addRow(QStringLiteral("Changes over:"), spans);
    form->addRow(QStringLiteral("To:"), end);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("relativeStrengthMessage"));
    m_message->setWordWrap(true);

    m_progress = new RunProgressBar(this);
    m_run = new QPushButton(QStringLiteral("&Run"), this);
    m_cancel = new QPushButton(QStringLiteral("&Cancel Run"), this);
    m_cancel->setEnabled(false);
    m_save = new QPushButton(QStringLiteral("Save as &CSV..."), this);
    m_save->setEnabled(false);
    m_makeList = new QPushButton(QStringLiteral("Make &Watch List..."), this);
    m_makeList->setEnabled(false);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    // Enter in the table charts the row's security: no button takes it.
    for (QPushButton* button : {m_run, m_cancel, m_save, m_makeList, close}) {
        button->setAutoDefault(false);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_run);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_progress, 1);
    buttons->addStretch(0);
    buttons->addWidget(m_save);
    buttons->addWidget(m_makeList);
    buttons->addWidget(close);
    connect(m_run, &QPushButton::clicked, this, &CRelativeStrengthDialog::Start);
    connect(m_cancel, &QPushButton::clicked, this, &CRelativeStrengthDialog::Cancel);
    connect(m_save, &QPushButton::clicked, this, &CRelativeStrengthDialog::SaveCsv);
    connect(m_makeList, &QPushButton::clicked, this, &CRelativeStrengthDialog::WatchListWanted);
    connect(close, &QPushButton::clicked, this, &CRelativeStrengthDialog::reject);

    m_table = new QTableWidget(this);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->setVisible(false);
    m_table->setMinimumHeight(240);
    connect(m_table, &QTableWidget::activated, this, [this](const QModelIndex& index) {
        const QTableWidgetItem* item = m_table->item(index.row(), 0);
        // Ignored while a run is in progress, since the worker is still writing m_last. The item's
        // user data is its match index; the match's row is a position among the scanned
        // securities, which tableRows maps back to the directory's full table.
        if (item != nullptr && m_thread == nullptr) {
            const ScanMatch& match = m_last.result.matches[item->data(Qt::UserRole).toUInt()];
            emit SecurityChosen(m_last.tableRows[static_cast<std::size_t>(match.row)]);
        }
    });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addLayout(buttons);
    layout->addWidget(m_table, 1);
    resize(1180, 640);  // five spans of three columns each beside the symbol and name
    FillSourceChoice();
    // Any change to the watch lists refreshes the choice at once.
    connect(&m_lists, &WatchLists::Changed, this, &CRelativeStrengthDialog::FillSourceChoice);
}

CRelativeStrengthDialog::~CRelativeStrengthDialog() {
    // The worker's lambda uses this dialog's members, so it is told to stop and waited for before
    // they are destroyed.
    Cancel();
    if (m_thread != nullptr) {
        m_thread->wait();
        delete m_thread;
    }
}

void CRelativeStrengthDialog::FillSourceChoice() {
    const QString current = m_source->currentText();
    m_source->clear();
    m_source->addItem(QStringLiteral("All securities"));
    m_source->addItems(m_lists.Names());
    // The previous choice is kept by its text; if that list is gone, findText's -1 becomes 0, "All
    // securities".
    m_source->setCurrentIndex(std::max(0, m_source->findText(current)));
}

void CRelativeStrengthDialog::showEvent(QShowEvent* event) {
    FillSourceChoice();
    QDialog::showEvent(event);
}

void CRelativeStrengthDialog::Start() {
    // Only one run at a time.
    if (m_thread != nullptr) {
        return;
    }
    std::vector<std::string> columns;
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < kSpans.size(); ++i) {
        if (m_spans[i]->isChecked()) {
            // Each checked span becomes a column "LABEL = change(close, BARS)", and its label is
            // the one ranked.
            columns.push_back(std::string(kSpans[i].label) + " = change(close, " +
                              std::to_string(kSpans[i].bars) + ")");
            labels.emplace_back(kSpans[i].label);
        }
    }
    if (columns.empty()) {
        m_message->setText(QStringLiteral("Choose at least one span."));
        return;
    }
    const QString master = m_masterPath ? m_masterPath() : QString();
    if (master.isEmpty()) {
        m_message->setText(QStringLiteral("Open a quote directory first."));
        return;
    }
    Run run;
    std::string error;
    ScanQuery ranked;
    std::vector<RankedColumn> rankedColumns;
    // AddRankColumns fills `ranked` with the query's columns plus rank columns and describes them
    // in rankedColumns, which the worker ranks with; the scan itself runs with run.query.
    if (!ParseScanQuery(kCondition, columns, run.query, error) ||
        !AddRankColumns(run.query, labels, ranked, rankedColumns, error)) {
        m_message->setText(QString::fromStdString(error));  // never for the columns made above
        return;
    }
    // Each span's change, rank and percentile side by side.
    const std::size_t spanCount = labels.size();
    run.table = ranked;
    run.table.columns.clear();
    for (std::size_t i = 0; i < spanCount; ++i) {
        run.table.columns.push_back(ranked.columns[i]);
        run.table.columns.push_back(ranked.columns[spanCount + 2 * i]);
        run.table.columns.push_back(ranked.columns[spanCount + 2 * i + 1]);
    }
    run.settings.period = BarPeriod::kDaily;  // the spans count trading days
    if (m_useDate->isChecked()) {
        ParseIsoDate(m_date->date().toString(QStringLiteral("yyyy-MM-dd")).toStdString(),
                     run.settings.end);
    }
    // Entry 0 of the choice is "All securities"; -1, an empty choice, also means all.
    run.all = m_source->currentIndex() <= 0;
    if (!run.all) {
        run.listSymbols = m_lists.Symbols(m_source->currentText());
    }
    // m_last is replaced before the thread exists, and the thread works on it in place.
    m_last = std::move(run);
    m_message->setText(QStringLiteral("Running..."));
    // Sorting is off while the table is cleared and later filled, so rows are not re-sorted while
    // FillTable inserts them; FillTable turns it on again.
    m_table->setSortingEnabled(false);
    m_table->clear();
    m_table->setRowCount(0);
    m_control.cancel = false;
    m_control.done = 0;
    m_control.total = 0;
    // The path in the local file-system encoding, as a byte string for the reader.
    const std::string path = QFile::encodeName(master).toStdString();
    // path, rankedColumns and spanCount are captured by value; everything else the worker touches
    // is in m_last and m_control.
    m_thread = QThread::create([this, path, rankedColumns, spanCount] {
        Run& job = m_last;
        ScanDirectory whole;
        // A read failure leaves its text in readProblem and no matches; OnRunDone shows the text.
        if (!ReadScanDirectory(path, whole, job.readProblem)) {
            return;
        }
        job.directory.directory = whole.directory;
        if (job.all) {
            job.directory.securities = whole.securities;
            for (std::size_t row = 0; row < whole.securities.size(); ++row) {
                job.tableRows.push_back(static_cast<int>(row));
            }
        } else {
            // A watch list's securities: the first row of each symbol, each once.
            std::set<std::string> seen;
            for (const std::string& symbol : job.listSymbols) {
                if (!seen.insert(symbol).second) {
                    continue;
                }
                bool found = false;
                for (std::size_t row = 0; row < whole.securities.size() && !found; ++row) {
                    if (whole.securities[row].symbol == symbol) {
                        job.directory.securities.push_back(whole.securities[row]);
                        job.tableRows.push_back(static_cast<int>(row));
                        found = true;
                    }
                }
                job.missing += found ? 0 : 1;
            }
        }
        job.result = RunScan(job.directory, job.query, job.settings, &m_control, 2);
        // Ranks are filled while the match columns still have the layout AddRankColumns gave,
        // which rankedColumns refers to; only then are they reordered like run.table.
        RankMatches(rankedColumns, job.result.matches);
        for (ScanMatch& match : job.result.matches) {
            std::vector<double> sideBySide;
            for (std::size_t i = 0; i < spanCount; ++i) {
                sideBySide.push_back(match.columns[i]);
                sideBySide.push_back(match.columns[spanCount + 2 * i]);
                sideBySide.push_back(match.columns[spanCount + 2 * i + 1]);
            }
            match.columns = std::move(sideBySide);
        }
    });
    // finished is emitted from the worker thread, so OnRunDone is queued to the dialog's thread.
    connect(m_thread, &QThread::finished, this, &CRelativeStrengthDialog::OnRunDone);
    // The buttons and progress bar switch before the start, with the counters reset above.
    SetRunning(true);
    m_thread->start();
}

void CRelativeStrengthDialog::Cancel() {
    m_control.cancel = true;
}

void CRelativeStrengthDialog::reject() {
    if (m_thread != nullptr) {
        Cancel();
        // Closing waits for the cancelled worker so it is not left writing into the dialog.
        m_thread->wait();
    }
    QDialog::reject();
}

void CRelativeStrengthDialog::SetRunning(bool running) {
    m_run->setEnabled(!running);
    m_cancel->setEnabled(running);
    // Save and Make Watch List are available only when idle with at least one match.
    m_save->setEnabled(!running && !m_last.result.matches.empty());
    m_makeList->setEnabled(m_save->isEnabled());
    if (running) {
        m_progress->Start(m_control.done, m_control.total);
    } else {
        m_progress->Stop();
    }
}

void CRelativeStrengthDialog::OnRunDone() {
    // deleteLater because this slot runs from the thread's own finished signal; the null pointer
    // is what marks the dialog idle.
    m_thread->deleteLater();
    m_thread = nullptr;
    SetRunning(false);
    if (!m_last.readProblem.empty()) {
        m_message->setText(QString::fromStdString(m_last.readProblem));
        emit Finished();
        return;
    }
    FillTable();
    const std::size_t count = m_last.directory.securities.size();
    // A cancelled run reports how many securities were scanned before stopping and how many of
    // those were listed.
    QString text = m_last.result.cancelled
                       ? QStringLiteral("Cancelled after %1 of %2 securities: %3 listed")
                             .arg(m_last.result.scanned)
                             .arg(count)
                             .arg(m_last.result.matches.size())
                       : QStringLiteral("%1 of %2 securities listed")
                             .arg(m_last.result.matches.size())
                             .arg(count);
    if (m_last.missing > 0) {
        text += QStringLiteral("; %1 of the list's symbols are not in the directory")
                    .arg(m_last.missing);
    }
    if (!m_last.result.failures.empty()) {
        QStringList reasons;
        for (const ScanFailure& failure : m_last.result.failures) {
            // failure.row indexes the scanned securities, like a match's row.
            const ScanSecurity& security =
                m_last.directory.securities[static_cast<std::size_t>(failure.row)];
            reasons << QString::fromStdString(ScanSymbolText(security) + ": " + failure.problem);
        }
        // The message names the first three unreadable securities and adds "; ..." when there are
        // more, e.g. five failures show three; the tool tip lists them all.
        text += QStringLiteral("; %1 could not be read: ").arg(reasons.size()) +
                reasons.mid(0, 3).join(QStringLiteral("; ")) +
                (reasons.size() > 3 ? QStringLiteral("; ...") : QString());
        m_message->setToolTip(reasons.join(QLatin1Char('\n')));
    } else {
        m_message->setToolTip(QString());
    }
    m_message->setText(text + QStringLiteral(". Double-click a row (or Enter) to chart it."));
    emit Finished();
}

void CRelativeStrengthDialog::FillTable() {
    QStringList headers = {QStringLiteral("Symbol"), QStringLiteral("Name"), QStringLiteral("Date"),
                           QStringLiteral("Close")};
    // Three columns per span, as Start laid them out; each triple's header label comes from its
    // change column.
    const std::size_t spanCount = m_last.table.columns.size() / 3;
    for (std::size_t i = 0; i < spanCount; ++i) {
        const QString label = QString::fromStdString(m_last.table.columns[3 * i].label);
        headers << label + QStringLiteral(" %") << label + QStringLiteral(" rank")
                << label + QStringLiteral(" pctl");
    }
    m_table->setColumnCount(static_cast<int>(headers.size()));
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setRowCount(static_cast<int>(m_last.result.matches.size()));
    for (std::size_t i = 0; i < m_last.result.matches.size(); ++i) {
        const ScanMatch& match = m_last.result.matches[i];
        const ScanSecurity& security =
            m_last.directory.securities[static_cast<std::size_t>(match.row)];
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
            const double value = match.columns[c];
            // In each triple the middle column is the rank, shown whole; the change and percentile
            // go through ShownValue. Each item keeps the number beside its text.
            const QString text = c % 3 == 1 ? RankText(value) : ShownValue(value);
            auto* item = new ValueItem(text, value);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, kFixedColumns + static_cast<int>(c), item);
        }
    }
    // The strongest over the first span first, those without a change for it last.
    m_table->setSortingEnabled(true);
    // Column 4 is the first checked span's change.
    m_table->sortByColumn(kFixedColumns, Qt::DescendingOrder);
    m_table->resizeColumnsToContents();
    if (m_table->rowCount() > 0) {
        // No cell is current after a run; the focus goes to the table so Enter and the arrow keys
        // work there at once.
        m_table->setCurrentIndex(QModelIndex());
        m_table->setFocus();
    }
}

std::vector<ScanMatch> CRelativeStrengthDialog::MatchesInTableOrder() const {
    std::vector<ScanMatch> matches;
    // Walks the rows as shown, after any sorting by the user, and maps each back through its
    // stored match index.
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem* item = m_table->item(row, 0);
        if (item != nullptr) {
            matches.push_back(m_last.result.matches[item->data(Qt::UserRole).toUInt()]);
        }
    }
    return matches;
}

QStringList CRelativeStrengthDialog::ResultSymbols() const {
    QStringList symbols;
    // Empty while a run is writing m_last.
    if (m_thread != nullptr) {
        return symbols;
    }
    for (const ScanMatch& match : MatchesInTableOrder()) {
        symbols << QString::fromStdString(
            ScanSymbolText(m_last.directory.securities[static_cast<std::size_t>(match.row)]));
    }
    return symbols;
}

void CRelativeStrengthDialog::SaveCsv() {
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save Relative Strength as CSV"),
        QStringLiteral("relative-strength.csv"), QStringLiteral("CSV file (*.csv)"));
    if (path.isEmpty()) {
        return;
    }
    // The CSV has run.table's side-by-side columns and the rows in their on-screen order.
    const std::string csv = ScanCsv(m_last.directory, m_last.table, MatchesInTableOrder());
    QString error;
    if (!WriteFileSafely(path, QByteArray::fromStdString(csv), &error)) {
        // A failed write reports in the message line; nothing else changes.
        m_message->setText(error);
    }
}
