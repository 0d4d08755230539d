// Tools > Relative Strength in the window, on the sample directory: its ranks and percentiles are
// the scan's --rank figures, it sorts, its CSV reads back in the order shown, its rows become a
// watch list and a row is charted with Enter.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <map>

#include "app/graftondoc.h"
#include "app/mainframe.h"
#include "app/scan_watch_list.h"
#include "app/symbol_list_dock.h"
#include "chart/bars.h"
#include "dialogs/relative_strength_dialog.h"
#include "lists/watch_lists.h"
#include "res/command_ids.h"
#include "tests/support/app_start.h"
#include "tests/support/csv.h"
#include "tests/support/grafton_run.h"
#include "tests/support/modal.h"
#include "tests/support/recording_notifier.h"
#include "tests/support/temp_dir.h"
#include "tools/sample_quotes.h"

namespace {

// Span columns start after these four, three per span (%, rank, pctl); with 1w first, 1m's three
// columns are at 4+3, 4+4 and 4+5.
constexpr int kFixedColumns = 4;  // symbol, name, date, close

// A missing name is recorded as a non-fatal failure, and 0 is returned so the caller can still
// index the record and go on.
std::size_t ColumnOf(const CsvRecord& header, const std::string& name) {
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] == name) {
            return i;
        }
    }
    ADD_FAILURE() << "no column " << name;
    return 0;
}

class RelativeStrengthDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteSampleQuoteDirectory(m_quotes.path());
        m_app =
            StartApp(m_config.path(), &m_notifier, QString::fromStdString(m_quotes.File("MASTER")));
        ASSERT_NE(m_app, nullptr);
        // The command's enabled state is refreshed before it is checked, so isEnabled reflects the
        // directory that was just opened.
        m_app->Frame().UpdateCommandUI();
        QAction* command = m_app->Frame().Action(ID_TOOLS_RELATIVE_STRENGTH);
        ASSERT_TRUE(command->isEnabled());
        command->trigger();
        m_dialog = m_app->RelativeStrengthDialog();
        ASSERT_NE(m_dialog, nullptr);
        ASSERT_TRUE(m_dialog->isVisible());
    }

    // The spy is created before Start so that it catches Finished however soon it is emitted; when
    // Start leaves nothing running, there is nothing to wait for.
    void Run() {
        QSignalSpy finished(m_dialog, &CRelativeStrengthDialog::Finished);
        m_dialog->Start();
        if (m_dialog->Running()) {
            ASSERT_TRUE(finished.wait(20000));
        }
    }

    // Reads the cells in the table's current row order, so after a sort this is the order on
    // screen.
    QStringList Column(int column) const {
        QStringList cells;
        for (int row = 0; row < m_dialog->Table()->rowCount(); ++row) {
            cells << m_dialog->Table()->item(row, column)->text();
        }
        return cells;
    }

    // The modal hook fills in the save dialog's folder and file name and accepts it; the CSV is
    // read back and its header checked before the TempDir is removed on return.
    std::vector<CsvRecord> SaveAndRead(const CsvRecord& header) {
        TempDir out;
        const QString folder = QString::fromStdString(out.path());
        WhenModalAppears<QFileDialog>([folder](QFileDialog* dialog) {
            dialog->setDirectory(folder);
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("rs.csv");
            static_cast<QDialog*>(dialog)->accept();
        });
        m_dialog->SaveCsv();
        return ExpectCsvTable(out.File("rs.csv"), header);
    }

    TempDir m_config;
    TempDir m_quotes;
    RecordingNotifier m_notifier;
    std::unique_ptr<CGraftonApp> m_app;
    CRelativeStrengthDialog* m_dialog = nullptr;
};

TEST_F(RelativeStrengthDialogTest, RanksAsTheScanDoesSortsSavesAndCharts) {
    // A fixed end date makes the window and the command-line scan rank the same last day.
    m_dialog->UseEndDate()->setChecked(true);
    m_dialog->EndDate()->setDate(QDate(2015, 6, 30));
    Run();
    QTableWidget* table = m_dialog->Table();
    ASSERT_GT(table->rowCount(), 10);
    EXPECT_EQ(table->horizontalHeaderItem(kFixedColumns + 3)->text(), "1m %");
    EXPECT_EQ(table->horizontalHeaderItem(kFixedColumns + 4)->text(), "1m rank");
    EXPECT_EQ(table->horizontalHeaderItem(kFixedColumns + 5)->text(), "1m pctl");

    // The command line's figures for the month, by symbol.
    const GraftonRun scan = Grafton(
        "--scan 'close > 0' --period daily --end 2015-06-30 --column 1m='change(close,21)' "
        "--rank 1m '" +
        m_quotes.File("MASTER") + "'");
    ASSERT_EQ(scan.status, 0) << scan.err;
    const std::vector<CsvRecord> cli = CsvRecords(scan.out);
    // The extra record is the header line, so there is one CSV record per table row.
    ASSERT_EQ(cli.size(), static_cast<std::size_t>(table->rowCount()) + 1);
    std::map<std::string, std::pair<std::string, std::string>> cliRanks;
    for (std::size_t row = 1; row < cli.size(); ++row) {
        cliRanks[cli[row][0]] = {cli[row][ColumnOf(cli[0], "1m_rank")],
                                 cli[row][ColumnOf(cli[0], "1m_pct")]};
    }
    // The window's rank, as shown, for every row.
    for (int row = 0; row < table->rowCount(); ++row) {
        const std::string symbol = table->item(row, 0)->text().toStdString();
        ASSERT_TRUE(cliRanks.count(symbol)) << symbol;
        EXPECT_EQ(table->item(row, kFixedColumns + 4)->text().toStdString(), cliRanks[symbol].first)
            << symbol;
    }

    // Sorted by the month's change, falling: its ranks rise from 1, with no value last.
    table->sortByColumn(kFixedColumns + 3, Qt::DescendingOrder);
    // Empty rank cells are securities with no value for the month; they are skipped, and the ranks
    // that are present must not fall going down the table.
    const QStringList ranks = Column(kFixedColumns + 4);
    EXPECT_EQ(ranks.front(), "1");
    double last = 0;
    for (const QString& rank : ranks) {
        if (!rank.isEmpty()) {
            EXPECT_GE(rank.toDouble(), last);
            last = rank.toDouble();
        }
    }

    // The CSV: the table in the order shown, each span's figures as --rank writes them.
    CsvRecord header = {"symbol", "name", "date", "close"};
    // Five spans of three columns after the four fixed ones give a 19-column header.
    for (const char* span : {"1w", "1m", "3m", "6m", "12m"}) {
        header.insert(header.end(),
                      {span, std::string(span) + "_rank", std::string(span) + "_pct"});
    }
    const std::vector<CsvRecord> saved = SaveAndRead(header);
    ASSERT_EQ(saved.size(), static_cast<std::size_t>(table->rowCount()) + 1);
    const QStringList shown = m_dialog->ResultSymbols();
    for (std::size_t row = 1; row < saved.size(); ++row) {
        const std::string& symbol = saved[row][0];
        // The saved row order must be the sorted order shown, not the order the scan produced.
        EXPECT_EQ(symbol, shown[static_cast<int>(row - 1)].toStdString());
        EXPECT_EQ(saved[row][ColumnOf(header, "1m_rank")], cliRanks[symbol].first) << symbol;
        EXPECT_EQ(saved[row][ColumnOf(header, "1m_pct")], cliRanks[symbol].second) << symbol;
        // The dates are ISO text, so comparing the strings orders them as dates.
        EXPECT_LE(saved[row][2], "2015-06-30");
    }

    // The rows, in that order, as a watch list.
    QString error;
    ASSERT_TRUE(MakeWatchListOfSymbols(m_dialog->ResultSymbols(), m_app->Lists(),
                                       m_app->SymbolList(), QStringLiteral("Strong"), &error))
        << error.toStdString();
    EXPECT_EQ(m_app->Lists().Symbols(QStringLiteral("Strong")).size(),
              static_cast<std::size_t>(shown.size()));
    EXPECT_EQ(m_app->Lists().Symbols(QStringLiteral("Strong")).front(),
              shown.front().toStdString());

    // Enter on a row charts its security.
    table->setFocus();
    // Row 2 is chosen after the sort; the security's symbol as stored in the bars is trimmed
    // before it is compared with the cell.
    table->setCurrentCell(2, 0);
    QTest::keyClick(table, Qt::Key_Return);
    const CBars& bars = m_app->Document().Bars();
    EXPECT_EQ(QString::fromLatin1(bars.GetSymbol(bars.GetCurrentIndex())).trimmed(),
              table->item(2, 0)->text());
}

// A watch list's securities alone, ranked among themselves; a symbol the directory lacks is told.
TEST_F(RelativeStrengthDialogTest, AWatchListIsRankedAmongItself) {
    const std::vector<SampleSecurity> sample = SampleSecurities();
    std::vector<std::string> symbols;
    for (const SampleSecurity& security : sample) {
        // The first three securities with no subdirectory go into the list, then NOSUCH, which the
        // directory lacks.
        if (security.subdirectory.empty() && symbols.size() < 3) {
            symbols.push_back(security.tableSymbol);
        }
    }
    symbols.push_back("NOSUCH");
    ASSERT_TRUE(m_app->Lists().Create(QStringLiteral("Three"), symbols));
    const int index = m_dialog->Source()->findText(QStringLiteral("Three"));
    ASSERT_GT(index, 0);
    m_dialog->Source()->setCurrentIndex(index);
    // Only span 1 stays checked, so the table has the fixed columns plus one span's three, and its
    // rank column is kFixedColumns + 1.
    for (std::size_t span = 0; span < CRelativeStrengthDialog::kSpans.size(); ++span) {
        m_dialog->SpanBox(span)->setChecked(span == 1);
    }
    Run();
    EXPECT_EQ(m_dialog->Table()->rowCount(), 3);
    EXPECT_EQ(m_dialog->Table()->columnCount(), kFixedColumns + 3);
    // Ranks are sorted before comparing because the row order depends on the sample data; three
    // ranked rows must hold ranks 1 to 3, and NOSUCH gets no row.
    QStringList ranks = Column(kFixedColumns + 1);
    ranks.sort();
    EXPECT_EQ(ranks, (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(m_dialog->Message()->text().contains(
        QStringLiteral("1 of the list's symbols are not in the directory")))
        << m_dialog->Message()->text().toStdString();
}

}  // namespace
