// Tools > Scan in the window: the scan off the window's thread, the table and its sorting, the
// chart following the selected row, bad text told with its place, the conditions kept.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/graftondoc.h"
#include "app/mainframe.h"
#include "app/scan_watch_list.h"
#include "app/symbol_list_dock.h"
#include "dialogs/scan_dialog.h"
#include "lists/quote_directory_folder.h"
#include "lists/watch_lists.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"
#include "res/command_ids.h"
#include "tests/support/app_start.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/csv.h"
#include "tests/support/modal.h"
#include "tests/support/recording_notifier.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"
#include "view/graftonview.h"

namespace {

// Four securities of 40 days: closes rising from 10, 20 and 30 (AAA, BBB, DDD) and falling from
// 60 (CCC).
class ScanDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        QuoteDirectoryWriter writer;
        const struct {
            const char* symbol;
            float first;
            float step;
        } securities[] = {{"AAA", 10, 1}, {"BBB", 20, 1}, {"CCC", 60, -1}, {"DDD", 30, 1}};
        for (const auto& s : securities) {
            std::vector<float> closes;
            for (int i = 0; i < 40; ++i) {
                closes.push_back(s.first + s.step * static_cast<float>(i));
            }
            WrittenSecurity security;
            security.symbol = s.symbol;
            security.name = std::string("NAME ") + s.symbol;
            security.bars = BarsWithCloses(closes);
            writer.AddSecurity(security);
        }
        writer.Write(m_quotes.path());
        m_app =
            StartApp(m_config.path(), &m_notifier, QString::fromStdString(m_quotes.File("MASTER")));
        ASSERT_NE(m_app, nullptr);
        m_app->Frame().UpdateCommandUI();
        ASSERT_TRUE(m_app->Frame().Action(ID_TOOLS_SCAN)->isEnabled());
        m_app->Frame().Action(ID_TOOLS_SCAN)->trigger();
        m_dialog = m_app->ScanDialog();
        ASSERT_NE(m_dialog, nullptr);
    }

    // Runs the scan and waits for its table.
    void Scan(const QString& condition, const QString& columns = QString()) {
        m_dialog->Condition()->setEditText(condition);
        m_dialog->Columns()->setPlainText(columns);
        QSignalSpy finished(m_dialog, &CScanDialog::ScanFinished);
        m_dialog->StartScan();
        if (m_dialog->Scanning()) {
            ASSERT_TRUE(finished.wait(10000));
        }
    }

    QStringList Column(int column) const {
        QStringList cells;
        for (int row = 0; row < m_dialog->Table()->rowCount(); ++row) {
            cells << m_dialog->Table()->item(row, column)->text();
        }
        return cells;
    }

    TempDir m_config;
    TempDir m_quotes;
    RecordingNotifier m_notifier;
    std::unique_ptr<CGraftonApp> m_app;
    CScanDialog* m_dialog = nullptr;
};

TEST_F(ScanDialogTest, FillsASortableTableWhoseSelectedRowIsCharted) {
    Scan(QStringLiteral("close > sma(close, 10)"),
         QStringLiteral("gain = change(close, 5)\nfirst = ref(close, 39)"));
    EXPECT_EQ(Column(0), (QStringList{"AAA", "BBB", "DDD"}));
    EXPECT_EQ(Column(3), (QStringList{"49", "59", "69"}));
    EXPECT_EQ(m_dialog->Table()->horizontalHeaderItem(4)->text(), "gain");
    EXPECT_EQ(m_dialog->Message()->text(), "3 of 4 securities match");
    // By a column, falling: the smallest rise in percent comes last.
    m_dialog->Table()->sortByColumn(4, Qt::DescendingOrder);
    EXPECT_EQ(m_dialog->ResultSymbols(), (QStringList{"AAA", "BBB", "DDD"}));
    m_dialog->Table()->sortByColumn(5, Qt::DescendingOrder);
    EXPECT_EQ(m_dialog->ResultSymbols(), (QStringList{"DDD", "BBB", "AAA"}));
    // Selecting a row charts its security; the arrow keys browse.
    m_dialog->Table()->setFocus();
    m_dialog->Table()->setCurrentCell(0, 0);
    EXPECT_EQ(m_app->Document().Bars().GetCurrentIndex(), 3);
    QTest::keyClick(m_dialog->Table(), Qt::Key_Down);
    EXPECT_EQ(m_app->Document().Bars().GetCurrentIndex(), 1);
}

// line("NAME") reads each security's drawings from the user's data folder for the directory: a
// security whose close is above its line R1 matches, one below it or without drawings does not.
TEST_F(ScanDialogTest, LineReadsEachSecuritysDrawings) {
    const std::string folder = DrawingsFolder(QString::fromStdString(m_config.path() + "/data"),
                                              QString::fromStdString(m_quotes.path()))
                                   .toStdString();
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/AAA.txt") << "horizontal 35 name=R1\n";
    std::ofstream(folder + "/BBB.txt") << "horizontal 70 name=R1\n";
    Scan("close > line(\"R1\")", "r1 = line(\"R1\")");
    EXPECT_EQ(m_dialog->ResultSymbols(), (QStringList{"AAA"}));
}

TEST_F(ScanDialogTest, TheResultBecomesAWatchListInTheOrderShown) {
    EXPECT_FALSE(m_dialog->MakeWatchListButton()->isEnabled());
    Scan(QStringLiteral("close > sma(close, 10)"), QStringLiteral("gain = change(close, 5)"));
    EXPECT_TRUE(m_dialog->MakeWatchListButton()->isEnabled());
    m_dialog->Table()->sortByColumn(4, Qt::AscendingOrder);
    m_app->SymbolList().Filter()->setText(QStringLiteral("zz"));

    QString error;
    ASSERT_TRUE(MakeWatchListFromScan(*m_dialog, m_app->Lists(), m_app->SymbolList(),
                                      QStringLiteral("Risers"), &error))
        << error.toStdString();
    EXPECT_EQ(m_app->Lists().Symbols(QStringLiteral("Risers")),
              (std::vector<std::string>{"DDD", "BBB", "AAA"}));
    EXPECT_TRUE(m_app->SymbolList().isVisibleTo(&m_app->Frame()));
    EXPECT_EQ(m_app->SymbolList().CurrentList(), "Risers");
    EXPECT_EQ(m_app->SymbolList().Filter()->text(), "");  // a filter would hide the new list

    // A name already taken is refused with the reason, and the list is left as it was.
    EXPECT_FALSE(MakeWatchListFromScan(*m_dialog, m_app->Lists(), m_app->SymbolList(),
                                       QStringLiteral("Risers"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(m_app->Lists().Symbols(QStringLiteral("Risers")).size(), 3u);

    // The list shown, with the new list on show, after a restart.
    m_dialog = nullptr;
    m_app.reset();
    m_app = StartApp(m_config.path(), &m_notifier, QString::fromStdString(m_quotes.File("MASTER")));
    ASSERT_NE(m_app, nullptr);
    EXPECT_FALSE(m_app->SymbolList().isHidden());
    EXPECT_EQ(m_app->SymbolList().CurrentList(), "Risers");
}

TEST_F(ScanDialogTest, ABadConditionIsToldWithItsPlaceAndNothingRuns) {
    Scan(QStringLiteral("close > 1"));
    ASSERT_EQ(m_dialog->Table()->rowCount(), 4);
    Scan(QStringLiteral("close > sma(close 10)"));
    EXPECT_FALSE(m_dialog->Scanning());
    EXPECT_EQ(m_dialog->Message()->text(),
              "bad condition: expected ',' or ')' at column 19\n  close > sma(close 10)\n"
              "                    ^");
    EXPECT_EQ(m_dialog->Table()->rowCount(), 4);  // the last result stays
    // No condition at all is asked for, not told as a fault at column 1.
    Scan(QStringLiteral("  "));
    EXPECT_FALSE(m_dialog->Scanning());
    EXPECT_TRUE(m_dialog->Message()->text().startsWith("Write a condition"));
    EXPECT_EQ(m_dialog->Table()->rowCount(), 4);
}

TEST_F(ScanDialogTest, ASecurityThatCannotBeReadIsNamedApartWithTheReason) {
    std::filesystem::remove(m_quotes.File("F3.DAT"));
    Scan(QStringLiteral("close > 0"));
    EXPECT_EQ(Column(0), (QStringList{"AAA", "BBB", "DDD"}));
    EXPECT_EQ(m_dialog->Message()->text(),
              QString::fromStdString("3 of 4 securities match; 1 could not be read: CCC: " +
                                     m_quotes.File("F3.DAT") + ": No such file or directory"));
}

TEST_F(ScanDialogTest, AnExampleFillsTheFormAndSortsItsColumnAndConditionsAreKept) {
    const int gainers = m_dialog->Examples()->findText(QStringLiteral("Biggest 5-day gainers"));
    ASSERT_GT(gainers, 0);
    m_dialog->Examples()->setCurrentIndex(gainers);
    emit m_dialog->Examples()->activated(gainers);
    EXPECT_EQ(m_dialog->Condition()->currentText(), "change(close, 5) > 0");
    QSignalSpy finished(m_dialog, &CScanDialog::ScanFinished);
    m_dialog->StartScan();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(m_dialog->ResultSymbols(), (QStringList{"AAA", "BBB", "DDD"}));
    Scan(QStringLiteral("close < 100"));
    SettingsStore& settings = m_app->Settings();
    const QString section = QLatin1String(SettingsKeys::kScanDialog);
    EXPECT_EQ(settings.GetString(section, QStringLiteral("Condition1"), {}), "close < 100");
    EXPECT_EQ(settings.GetString(section, QStringLiteral("Condition2"), {}),
              "change(close, 5) > 0");
    // A dialog made again offers them, the last first.
    CScanDialog again(settings, [] { return QString(); });
    ASSERT_EQ(again.Condition()->count(), 2);
    EXPECT_EQ(again.Condition()->currentText(), "close < 100");
}

TEST_F(ScanDialogTest, AnExampleClearsTheLastErrorAndAScanChartsNothingBeforeARowIsPicked) {
    Scan(QStringLiteral("close > sma(close 10)"));
    ASSERT_TRUE(m_dialog->Message()->text().startsWith("bad condition"));
    const int example = m_dialog->Examples()->findText(QStringLiteral("RSI(14) under 30"));
    m_dialog->Examples()->setCurrentIndex(example);
    emit m_dialog->Examples()->activated(example);
    EXPECT_EQ(m_dialog->Message()->text(), "");

    // DDD on show; the scan's first row, AAA, is charted only once picked.
    m_app->Document().ShowRow(3);
    m_dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dialog));
    QSignalSpy chosen(m_dialog, &CScanDialog::SecurityChosen);
    Scan(QStringLiteral("close > 0"));
    QApplication::processEvents();
    ASSERT_EQ(m_dialog->Table()->rowCount(), 4);
    EXPECT_TRUE(m_dialog->Table()->hasFocus());
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(m_app->Document().Bars().GetCurrentIndex(), 3);
    QTest::keyClick(m_dialog->Table(), Qt::Key_Down);  // the first row, then the second
    EXPECT_EQ(m_app->Document().Bars().GetCurrentIndex(), 0);
    QTest::keyClick(m_dialog->Table(), Qt::Key_Down);
    EXPECT_EQ(m_app->Document().Bars().GetCurrentIndex(), 1);
}

TEST_F(ScanDialogTest, ItsPeriodStartsAtTheChartsAndLongTextsAreKept) {
    EXPECT_EQ(m_dialog->Period()->currentText(), "As stored");
    m_dialog->close();
    m_app->View().SetPeriod(BarPeriod::kWeekly);
    m_app->Frame().Action(ID_TOOLS_SCAN)->trigger();
    EXPECT_EQ(m_dialog->Period()->currentText(), "Weekly");
    // Changed in the open dialog, it stays.
    m_dialog->Period()->setCurrentIndex(static_cast<int>(BarPeriod::kMonthly));
    m_app->Frame().Action(ID_TOOLS_SCAN)->trigger();
    EXPECT_EQ(m_dialog->Period()->currentText(), "Monthly");

    // A condition and columns as long as the language takes, far past the store's old 259.
    QString condition = QStringLiteral("close > 0");
    while (condition.size() < 900) {
        condition += QStringLiteral(" and close > 0");
    }
    QString longColumn = QStringLiteral("long = close");
    while (longColumn.size() < 700) {
        longColumn += QStringLiteral(" + 0");
    }
    const QString otherColumn = QString(longColumn).replace(0, 4, QStringLiteral("other"));
    const QString columns = longColumn + QStringLiteral("\nshort = close\n") + otherColumn;
    Scan(condition, columns);
    ASSERT_EQ(m_dialog->Table()->columnCount(), 7) << m_dialog->Message()->text().toStdString();
    CScanDialog again(m_app->Settings(), [] { return QString(); });
    EXPECT_EQ(again.Condition()->currentText(), condition);
    EXPECT_EQ(again.Columns()->toPlainText(), columns);
}

// Save as CSV writes the table in the order it shows, as --scan writes it: a header as wide as the
// rows, read back by Python's csv module too.
TEST_F(ScanDialogTest, SaveAsCsvWritesTheTableInTheOrderShown) {
    Scan(QStringLiteral("close > sma(close, 10)"), QStringLiteral("gain = change(close, 5)"));
    m_dialog->Table()->sortByColumn(4, Qt::AscendingOrder);
    TempDir out;
    const QString folder = QString::fromStdString(out.path());
    WhenModalAppears<QFileDialog>([folder](QFileDialog* dialog) {
        dialog->setDirectory(folder);
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("risers.csv");
        static_cast<QDialog*>(dialog)->accept();  // as the Save button does
    });
    m_dialog->SaveCsv();
    const std::vector<CsvRecord> records =
        ExpectCsvTable(out.File("risers.csv"), {"symbol", "name", "date", "close", "gain"});
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[1], (CsvRecord{"DDD", "NAME DDD", "2001-02-10", "69", "7.8125"}));
    EXPECT_EQ(records[3][0], "AAA");
}

}  // namespace
