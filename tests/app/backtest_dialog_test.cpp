// Tools > Backtest in the window: the security on show tested to the reference engine's results,
// its equity and drawdown panes and the arrows at the fills on its chart, a trade chosen brought
// into view, a run on every security or a watch list whose rows chart their securities, the
// results saved as CSV, the settings kept, and a bad condition told at its column.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <cstdlib>

#include "app/graftondoc.h"
#include "backtest/backtest_output.h"
#include "chart/bars.h"
#include "chart/chart_backtest.h"
#include "chart/chart_drawing.h"
#include "chart/chart_scene.h"
#include "chart/shown_bars.h"
#include "dialogs/backtest_dialog.h"
#include "lists/watch_lists.h"
#include "paint/chart_painting.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"
#include "res/command_ids.h"
#include "tests/backtest/backtest_fixture.h"
#include "tests/backtest/goog_csv.h"
#include "tests/backtest/goog_reference.h"
#include "tests/support/app_start.h"
#include "tests/support/csv.h"
#include "tests/support/recording_notifier.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"
#include "view/graftonview.h"

namespace {

// A number shown or written against the reference's float32 value, to 1e-8 relative; anything
// else (a date, "3116 days") by its leading text.
void ExpectReference(const std::string& got, const std::string& want, const std::string& what) {
    char* end = nullptr;
    const double number = std::strtod(want.c_str(), &end);
    if (*end != '\0' || want.find('-', 1) != std::string::npos) {
        EXPECT_EQ(got.substr(0, want.size()), want) << what;
        return;
    }
    EXPECT_NEAR(std::strtod(got.c_str(), nullptr), number, std::abs(number) * 1e-8)
        << what << ": " << got;
}

// GOOG from goog.csv (row 0), ZIG (120 weekdays of a zigzag) and CLOSES (its dates and closes
// only: it cannot be tested), with Tools > Backtest open on GOOG.
class BacktestDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<GoogRow> goog = ReadGoog(GRAFTON_GOOG_CSV);
        if (goog.empty()) {
            GTEST_SKIP() << "no reference data at " << GRAFTON_GOOG_CSV;
        }
        QuoteDirectoryWriter writer;
        writer.AddSecurity(GoogSecurity(goog));
        for (const auto& [symbol, recordLength] : {std::pair("ZIG", 24), {"CLOSES", 8}}) {
            WrittenSecurity security;
            security.symbol = symbol;
            security.name = std::string(symbol) + ", INC";
            security.recordLength = recordLength;
            security.bars = ZigzagQuotes();
            writer.AddSecurity(security);
        }
        writer.Write(m_quotes.path());
        m_app =
            StartApp(m_config.path(), &m_notifier, QString::fromStdString(m_quotes.File("MASTER")));
        ASSERT_NE(m_app, nullptr);
        m_app->Frame().UpdateCommandUI();
        ASSERT_TRUE(m_app->Frame().Action(ID_TOOLS_BACKTEST)->isEnabled());
        m_app->Frame().Action(ID_TOOLS_BACKTEST)->trigger();
        m_dialog = m_app->BacktestDialog();
        ASSERT_NE(m_dialog, nullptr);
        ASSERT_TRUE(m_dialog->isVisible());
    }

    void Write(BacktestSignal signal, const QString& condition) {
        m_dialog->Condition(signal)->setEditText(condition);
    }

    // Picks the ready example titled `title`, as a user does.
    void PickExample(const QString& title) {
        const int index = m_dialog->Examples()->findText(title);
        ASSERT_GT(index, 0) << title.toStdString();
        m_dialog->Examples()->setCurrentIndex(index);
        emit m_dialog->Examples()->activated(index);
    }

    // The moving-average cross of the reference's first case, run on the security on show.
    void RunCross() {
        PickExample(QStringLiteral("Moving-average cross 10/30, long and short"));
        m_dialog->Run();
    }

    // Runs on the list chosen (its index in the choice; 0 is every security) and waits for it.
    void RunOnList(int choice) {
        m_dialog->ListChoice()->setCurrentIndex(choice);
        QSignalSpy finished(m_dialog, &CBacktestDialog::RunFinished);
        m_dialog->RunOnList();
        ASSERT_TRUE(m_dialog->Running());
        ASSERT_TRUE(finished.wait(20000));
    }

    QStringList Column(const QTableWidget& table, int column) const {
        QStringList cells;
        for (int row = 0; row < table.rowCount(); ++row) {
            const QTableWidgetItem* item = table.item(row, column);
            cells << (item != nullptr ? item->text() : QString());
        }
        return cells;
    }

    BacktestResults& Results() const { return *m_dialog->Results(); }
    const CBars& Bars() const { return m_app->Document().Bars(); }

    // What the chart shows now, and the bars in its view.
    struct ChartNow {
        ChartPicture picture;
        int first = 0;
        int last = -1;
    };
    ChartNow Chart() {
        ChartNow now;
        now.picture = m_app->View().ShownPicture();
        const ChartScene scene(now.picture, ChartSize(m_app->View().LayoutSize()),
                               ChartSize(m_app->View().size()));
        if (scene.HasBars()) {
            now.first = scene.Layout().first;
            now.last = scene.Layout().last;
        }
        return now;
    }

    TempDir m_config;
    TempDir m_quotes;
    RecordingNotifier m_notifier;
    std::unique_ptr<CGraftonApp> m_app;
    CBacktestDialog* m_dialog = nullptr;
};

TEST_F(BacktestDialogTest, RunTestsTheSecurityOnShowToTheReferenceAndChartsItsEquityAndFills) {
    RunCross();
    EXPECT_EQ(m_dialog->Message()->text(), "GOOG: 66 trades, a return of 414.23 %");
    EXPECT_EQ(Results().Heading()->text(),
              "GOOG  GOOGLE: bars as stored from 2004-08-19 to 2013-03-01, filled at the next "
              "bar's open");

    // Every statistic by its name, in the reference's order, to its float32 value.
    const std::vector<CsvRecord> lines = CsvRecords(Results().StatisticsCsv());
    ASSERT_EQ(lines.size(), kGoogCase1Statistics.size() + 1);
    ASSERT_EQ(Results().Statistics()->rowCount(), static_cast<int>(kGoogCase1Statistics.size()));
    for (std::size_t i = 0; i < kGoogCase1Statistics.size(); ++i) {
        const GoogStatistic& want = kGoogCase1Statistics[i];
        EXPECT_EQ(Results().Statistics()->item(static_cast<int>(i), 0)->text(), want.name);
        ExpectReference(lines[i + 1][1], want.float32, want.name);
    }
    EXPECT_EQ(Results().Statistics()->item(20, 1)->text(), "66");  // # Trades

    // The trades: sides, sizes and prices as the reference traded them.
    const QTableWidget& trades = *Results().Trades();
    ASSERT_EQ(trades.rowCount(), kGoogCase1Trades);
    for (const GoogTrade& want : kGoogCase1TradesFloat32) {
        const int row = want.index;
        const bool isLong = want.size[0] != '-';
        EXPECT_EQ(trades.item(row, 1)->text(), isLong ? "Long" : "Short") << row;
        EXPECT_EQ(trades.item(row, 2)->text(), QString::fromLatin1(want.size)) << row;
        EXPECT_EQ(trades.item(row, 3)->text(), want.entryTime) << row;
        EXPECT_EQ(trades.item(row, 5)->text(), want.exitTime) << row;
    }

    // Its chart: the equity and drawdown panes under the price, and an arrow at every fill, on the
    // bar it was filled on (the bar after the signal) at the price it was filled at.
    ASSERT_NE(Bars().BacktestOnShow(), nullptr);
    const ChartNow chart = Chart();
    ASSERT_NE(chart.picture.bars, nullptr);
    const ShownBars& shown = *chart.picture.bars;
    ASSERT_EQ(shown.Count(), 2148);
    ASSERT_EQ(shown.panes.size(), 2u);
    EXPECT_STREQ(shown.panes[0].title, "Equity");
    EXPECT_STREQ(shown.panes[1].title, "Drawdown %");
    // Every trade but the last is closed by the next one's opening: one arrow at the reversal.
    ASSERT_EQ(shown.fills.size(), static_cast<std::size_t>(kGoogCase1Trades) + 1);
    const GoogTrade& first = kGoogCase1TradesFloat32[0];
    EXPECT_EQ(shown.fills[0].bar, first.entryBar);
    EXPECT_FALSE(shown.fills[0].buy);  // a short sale
    EXPECT_NEAR(shown.fills[0].price, std::strtod(first.entryPrice, nullptr), 1e-9);
    EXPECT_EQ(shown.fills[1].bar, first.exitBar);
    EXPECT_TRUE(shown.fills[1].buy);  // covered and bought
    EXPECT_NEAR(shown.fills[1].price, std::strtod(first.exitPrice, nullptr), 1e-9);

    // The result is the window's while the dialog is open.
    m_dialog->close();
    EXPECT_EQ(Bars().BacktestOnShow(), nullptr);
    m_app->Frame().Action(ID_TOOLS_BACKTEST)->trigger();
    EXPECT_NE(Bars().BacktestOnShow(), nullptr);
}

TEST_F(BacktestDialogTest, ATradeChosenIsChartedWithItsDatesInView) {
    RunCross();
    QTableWidget& trades = *Results().Trades();
    // Sorted by its profit, falling: the best trade first.
    trades.sortByColumn(7, Qt::DescendingOrder);
    const int best = trades.item(0, 0)->text().toInt() - 1;
    for (int row = 1; row < trades.rowCount(); ++row) {
        ASSERT_FALSE(*trades.item(row - 1, 7) < *trades.item(row, 7)) << row;
    }
    const std::vector<CsvRecord> traded = CsvRecords(Results().TradesCsv());
    const int entry = std::atoi(traded.at(static_cast<std::size_t>(best) + 1)[1].c_str());
    const int exit = std::atoi(traded.at(static_cast<std::size_t>(best) + 1)[2].c_str());

    // Another security on show first: the trade brings its own back.
    m_app->Document().ShowRow(1);
    ASSERT_EQ(Bars().GetCurrentIndex(), 1);
    trades.setCurrentCell(0, 3);
    EXPECT_EQ(Bars().GetCurrentIndex(), 0);
    ChartNow chart = Chart();
    EXPECT_LE(chart.first, entry);
    EXPECT_GE(chart.last, exit);

    // The next trade down the list, as the arrow keys browse.
    trades.setFocus();
    QTest::keyClick(&trades, Qt::Key_Down);
    const int next = trades.item(1, 0)->text().toInt() - 1;
    chart = Chart();
    EXPECT_LE(chart.first, std::atoi(traded.at(static_cast<std::size_t>(next) + 1)[1].c_str()));
    EXPECT_GE(chart.last, std::atoi(traded.at(static_cast<std::size_t>(next) + 1)[2].c_str()));
}

TEST_F(BacktestDialogTest, RunOnListTestsEverySecurityOrAWatchListAndARowChartsItsBacktest) {
    // Run with the focus in the trades (Alt+L does not take it away), on another security.
    RunCross();
    m_app->Document().ShowRow(2);
    QApplication::setActiveWindow(m_dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dialog));
    Results().Tabs()->setCurrentWidget(Results().Trades());
    Results().Trades()->setFocus();
    RunOnList(0);
    EXPECT_EQ(Column(*Results().List(), 0), (QStringList{"GOOG", "ZIG"}));
    const QString summary =
        "2 of 3 securities tested; 1 could not be: CLOSES: the records hold no open: a backtest "
        "needs the open, high, low and close of every bar";
    EXPECT_EQ(m_dialog->Message()->text(), summary);
    // The table came to the front with the focus; nothing is charted until a row is chosen.
    EXPECT_EQ(Results().Tabs()->currentWidget(), Results().List());
    EXPECT_EQ(Bars().GetCurrentIndex(), 2);
    EXPECT_EQ(Results().Heading()->text(),
              "every security: bars as stored, filled at the next bar's open");
    const CsvRecord header = CsvCells(BacktestTableHeader());
    const auto column = [&header](const char* name) {
        return static_cast<int>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    EXPECT_EQ(Results().List()->item(0, column("# Trades"))->text(), "66");

    // Sorted by the return, rising, and saved in that order.
    Results().List()->sortByColumn(column("Return [%]"), Qt::AscendingOrder);
    const QStringList sorted = Column(*Results().List(), 0);
    TempDir out;
    ASSERT_TRUE(m_dialog->SaveList(QString::fromStdString(out.File("list.csv"))));
    const std::vector<CsvRecord> saved = ExpectCsvTable(out.File("list.csv"), header);
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(QString::fromStdString(saved[1][0]), sorted[0]);
    EXPECT_EQ(QString::fromStdString(saved[2][0]), sorted[1]);
    EXPECT_EQ(saved[sorted[0] == "GOOG" ? 1 : 2][1], "GOOGLE");

    // A row chosen charts its security with its own backtest.
    const int zig = static_cast<int>(sorted.indexOf(QStringLiteral("ZIG")));
    Results().List()->setCurrentCell(zig, 0);
    EXPECT_EQ(Bars().GetCurrentIndex(), 1);
    ASSERT_NE(Bars().BacktestOnShow(), nullptr);
    EXPECT_EQ(Bars().BacktestOnShow()->symbol, "ZIG");
    EXPECT_TRUE(Results().Heading()->text().startsWith("ZIG  ZIG, INC: "));
    EXPECT_EQ(Results().Tabs()->currentWidget(), Results().List());  // browsing goes on
    EXPECT_EQ(m_dialog->Message()->text(), summary);

    // A watch list, in its order, a symbol the directory lacks told apart.
    ASSERT_TRUE(m_app->Lists().Create(QStringLiteral("Mine"), {"ZIG", "GONE", "GOOG"}));
    const int mine = m_dialog->ListChoice()->findText(QStringLiteral("Mine"));
    ASSERT_GT(mine, 0);
    RunOnList(mine);
    EXPECT_EQ(Column(*Results().List(), 0), (QStringList{"ZIG", "GOOG"}));
    EXPECT_EQ(m_dialog->Message()->text(),
              "2 of 3 securities tested; 1 could not be: GONE: the symbol is not in the "
              "directory");
    EXPECT_TRUE(Results().Heading()->text().startsWith("Mine: "));
    // The list chosen is kept.
    EXPECT_EQ(m_app->Settings().GetString(QLatin1String(SettingsKeys::kBacktestDialog),
                                          QLatin1String(SettingsKeys::kBacktestList), {}),
              "Mine");
}

TEST_F(BacktestDialogTest, TheResultsAreSavedAsCsvAsTheCommandLineWritesThem) {
    TempDir out;
    const auto path = [&out](const char* name) { return QString::fromStdString(out.File(name)); };
    // Nothing to save yet: told, and no file.
    EXPECT_FALSE(m_dialog->SaveTrades(path("none.csv")));
    EXPECT_TRUE(m_dialog->Message()->text().startsWith("Run a backtest first"));
    EXPECT_FALSE(QFile::exists(path("none.csv")));
    EXPECT_FALSE(m_dialog->SaveList(path("none.csv")));
    EXPECT_TRUE(m_dialog->Message()->text().startsWith("Run on List first"));

    RunCross();
    ASSERT_TRUE(m_dialog->SaveStatistics(path("statistics.csv")));
    ASSERT_TRUE(m_dialog->SaveTrades(path("trades.csv")));
    ASSERT_TRUE(m_dialog->SaveEquity(path("equity.csv")));
    const std::vector<CsvRecord> statistics =
        ExpectCsvTable(out.File("statistics.csv"), {"statistic", "value"});
    EXPECT_EQ(statistics.size(), kGoogCase1Statistics.size() + 1);
    const std::vector<CsvRecord> trades =
        ExpectCsvTable(out.File("trades.csv"), CsvCells(kBacktestTradesHeader));
    ASSERT_EQ(trades.size(), static_cast<std::size_t>(kGoogCase1Trades) + 1);
    const GoogTrade& last = kGoogCase1TradesFloat32.back();
    EXPECT_EQ(trades.back()[0], last.size);
    EXPECT_EQ(trades.back()[1], std::to_string(last.entryBar));
    ExpectReference(trades.back()[4], last.exitPrice, "the last exit price");
    const std::vector<CsvRecord> equity =
        ExpectCsvTable(out.File("equity.csv"), CsvCells(kBacktestEquityHeader));
    ASSERT_EQ(equity.size(), 2149u);
    EXPECT_EQ(equity.back()[1], statistics[5][1]);  // Equity Final [$]

    // A folder that cannot be written: told, and false.
    EXPECT_FALSE(m_dialog->SaveTrades(path("no/such/folder/trades.csv")));
    EXPECT_FALSE(m_dialog->Message()->text().isEmpty());
}

TEST_F(BacktestDialogTest, TheConditionsAndSettingsAreKeptForTheNextDialog) {
    Write(BacktestSignal::kBuy, QStringLiteral("rsi(14) < 30"));
    Write(BacktestSignal::kSell, QStringLiteral("rsi(14) > 70"));
    m_dialog->Cash()->setValue(25000);
    m_dialog->CommissionPercent()->setValue(0.2);
    m_dialog->SpreadPercent()->setValue(0.05);
    m_dialog->Fill()->setCurrentIndex(1);
    m_dialog->Run();
    ASSERT_NE(Results().Shown(), nullptr);
    EXPECT_EQ(Results().Shown()->settings.commission, 0.002);
    EXPECT_EQ(Results().Shown()->settings.fill, BacktestFill::kClose);
    EXPECT_TRUE(Results().Heading()->text().endsWith("filled at the signal bar's close"));
    Write(BacktestSignal::kBuy, QStringLiteral("close > sma(close, 50)"));
    m_dialog->Run();

    CBacktestDialog again(m_app->Settings(), {}, m_app->Lists());
    EXPECT_EQ(again.Condition(BacktestSignal::kBuy)->currentText(), "close > sma(close, 50)");
    ASSERT_EQ(again.Condition(BacktestSignal::kBuy)->count(), 2);
    EXPECT_EQ(again.Condition(BacktestSignal::kBuy)->itemText(1), "rsi(14) < 30");
    EXPECT_EQ(again.Condition(BacktestSignal::kSell)->currentText(), "rsi(14) > 70");
    EXPECT_EQ(again.Condition(BacktestSignal::kShort)->currentText(), "");
    EXPECT_EQ(again.Cash()->value(), 25000);
    EXPECT_EQ(again.CommissionPercent()->value(), 0.2);
    EXPECT_EQ(again.SpreadPercent()->value(), 0.05);
    EXPECT_EQ(again.Fill()->currentIndex(), 1);
}

TEST_F(BacktestDialogTest, ABadConditionIsToldAtItsColumnAndNothingRuns) {
    RunCross();
    const QString shown = Results().Heading()->text();
    const struct {
        const char* name;
        BacktestSignal signal;  // the condition written
        const char* text;
        const char* message;
        int cursor;  // in that condition's field; -1: none
    } cases[] = {
        {"a fault in the cover condition", BacktestSignal::kCover, "rsi(14 < 30",
         "bad cover condition: expected ')' to close rsi's arguments at column 12\n"
         "  rsi(14 < 30\n"
         "             ^",
         11},
        {"a fault in the buy condition", BacktestSignal::kBuy, "close > sma(close 10)",
         "bad buy condition: expected ',' or ')' at column 19\n"
         "  close > sma(close 10)\n"
         "                    ^",
         18},
    };
    for (const auto& test : cases) {
        RunCross();
        Write(test.signal, QString::fromLatin1(test.text));
        m_dialog->Run();
        EXPECT_EQ(m_dialog->Message()->text(), test.message) << test.name;
        EXPECT_EQ(m_dialog->Condition(test.signal)->lineEdit()->cursorPosition(), test.cursor)
            << test.name;
        EXPECT_EQ(Results().Heading()->text(), shown) << test.name;  // the last result stays
        m_dialog->RunOnList();
        EXPECT_FALSE(m_dialog->Running()) << test.name;
        EXPECT_EQ(m_dialog->Message()->text(), test.message) << test.name;
    }

    // Neither buy nor short: asked for, not told as a fault.
    for (const BacktestSignal signal : {BacktestSignal::kBuy, BacktestSignal::kShort}) {
        Write(signal, QStringLiteral("  "));
    }
    m_dialog->Run();
    EXPECT_TRUE(m_dialog->Message()->text().startsWith("Write a buy or a short condition"));
    EXPECT_EQ(Results().Heading()->text(), shown);
}

}  // namespace
