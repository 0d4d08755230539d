// The symbol list beside the chart: its rows and last values, the filter, sorting, following the
// security on show, charting a chosen row, the settings, and the watch lists.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/graftondoc.h"
#include "app/styled_symbol_list_model.h"
#include "app/symbol_list_dock.h"
#include "chart/bars.h"
#include "dialogs/gotodlg.h"
#include "dialogs/sshowdlg.h"
#include "lists/watch_lists.h"
#include "res/command_ids.h"
#include "tests/app/symbol_list_window.h"
#include "tests/support/app_start.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/modal.h"
#include "tests/support/recording_notifier.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"
#include "view/graftonview.h"

#include <QDir>
#include <QListWidget>

namespace {

// Reads the file in binary mode, so the "\n" line endings the watch-list tests expect are compared
// byte for byte, without any text-mode translation.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Six securities with distinct last values, one in XMASTER and one whose data file is gone:
//   table order  GC, si, XAU, HG, BAD, XM
//   records      2, 4, 3, 5, -, 6        last close 11, 4, 12, 5, -, 6
//   change %     +10, 0, -20, +25, -, +20
class SymbolListModelTest : public ::testing::Test {
protected:
    // The change figures in the class comment are the last close against the one before it: GC (11
    // - 10) / 10 = +10 %, XAU (12 - 15) / 15 = -20 %, HG (5 - 4) / 4 = +25 %, si 4 against 4 = 0
    // %.
    void SetUp() override {
        QuoteDirectoryWriter writer;
        // Each security starts from one bar and then has its bars replaced, so its record count is
        // the number of closes given. The lambda passes on what AddSecurity returns, which names
        // the data file removed below.
        auto add = [&writer](const char* symbol, const char* name, std::vector<float> closes) {
            WrittenSecurity security = SimpleSecurity(symbol, name, 1);
            security.bars = BarsWithCloses(closes);
            return writer.AddSecurity(security);
        };
        add("GC", "GOLD", {10, 11});
        // The name is written as raw bytes; the test below expects the model to show it as the
        // Unicode É.
        add("si", "CAF\xC9 NOIR", {4, 4, 4, 4});  // É in Windows-1252
        add("XAU", "GOLD SPOT", {20, 15, 12});
        add("HG", "COPPER", {1, 2, 3, 4, 5});
        const int bad = add("BAD", "BROKEN", {1, 2});
        WrittenSecurity extended = SimpleSecurity("XM", "IN XMASTER", 6);
        // XM goes in through the extended table, which puts it after the five ordinary securities
        // in table order.
        writer.AddExtendedSecurity(extended);
        writer.Write(m_quotes.path());
        // BAD keeps its MASTER entry but loses its data file, which gives a row with nothing to
        // read. The tests expect empty value cells and the open error in the tooltip.
        std::remove(m_quotes.File("F" + std::to_string(bad) + ".DAT").c_str());
        m_bars.SetMasterPath(m_quotes.File("MASTER").c_str());
        // A nonzero result stops SetUp here, so no test runs on a half-read table.
        ASSERT_EQ(m_bars.ReadMaster(), 0);
        ReadTable();
    }
    // The spy is created before SetTable so no emission is missed. wait() then runs the event loop
    // for up to five seconds until the last values have been read.
    void ReadTable() {
        QSignalSpy read(&m_model, &SymbolListModel::LastValuesRead);
        m_model.SetTable(m_bars);
        ASSERT_TRUE(read.wait(5000));
    }
    // Finds the first row whose symbol matches exactly, case included. An absent symbol gives "<no
    // row>" rather than an empty string, so it can never pass as one of BAD's empty cells.
    QString Cell(const std::string& symbol, int column, int role = Qt::DisplayRole) {
        for (int row = 0; row < m_model.rowCount(); ++row) {
            if (m_model.Symbol(row) == symbol) {
                return m_model.data(m_model.index(row, column), role).toString();
            }
        }
        return QStringLiteral("<no row>");
    }
    TempDir m_quotes;
    CBars m_bars;
    StyledSymbolListModel m_model;
    // Members are built in declaration order. m_model therefore exists before the proxy built on
    // it and is destroyed after it.
    SymbolListProxy m_proxy{m_model};
};

TEST_F(SymbolListModelTest, RowsComeInTableOrderAndTheirLastValuesFillIn) {
    EXPECT_EQ(Shown(m_proxy, m_model),
              (std::vector<std::string>{"GC", "si", "XAU", "HG", "BAD", "XM"}));
    EXPECT_EQ(Cell("si", SymbolListModel::kNameColumn), QString::fromUtf8("CAF\u00C9 NOIR"));
    EXPECT_EQ(Cell("GC", SymbolListModel::kLastDateColumn), "2001-01-03");
    EXPECT_EQ(Cell("GC", SymbolListModel::kLastCloseColumn), "11.00");
    // (11 - 10) / 10 gives +10.00 %, with an explicit plus sign and a space before the percent
    // sign.
    EXPECT_EQ(Cell("GC", SymbolListModel::kChangeColumn), "+10.00 %");
    EXPECT_EQ(Cell("XAU", SymbolListModel::kChangeColumn), "-20.00 %");
    // A zero change is shown without a sign.
    EXPECT_EQ(Cell("si", SymbolListModel::kChangeColumn), "0.00 %");
    // XM's six records come from its extended entry.
    EXPECT_EQ(Cell("XM", SymbolListModel::kBarsColumn), "6");
    // The unreadable file: empty cells, the reason in the tooltip.
    for (int column = SymbolListModel::kLastDateColumn; column < SymbolListModel::kColumnCount;
         ++column) {
        // Every value column of the row without a file is empty, and each carries the open error
        // as its tooltip.
        EXPECT_EQ(Cell("BAD", column), "") << column;
        EXPECT_TRUE(Cell("BAD", column, Qt::ToolTipRole).contains("No such file or directory"))
            << Cell("BAD", column, Qt::ToolTipRole).toStdString();
    }
    // A row that was read has no tooltip on its values.
    EXPECT_EQ(Cell("GC", SymbolListModel::kLastCloseColumn, Qt::ToolTipRole), "");
}

// Each row's last values come from its own file, also where rows share a symbol or differ from
// each other in case only.
TEST(SymbolListNamesakesTest, EachRowShowsItsOwnSecuritysValues) {
    TempDir quotes;
    WriteNamesakeDirectory(quotes.path());
    CBars bars;
    bars.SetMasterPath(quotes.File("MASTER").c_str());
    ASSERT_EQ(bars.ReadMaster(), 0);
    StyledSymbolListModel model;
    QSignalSpy read(&model, &SymbolListModel::LastValuesRead);
    model.SetTable(bars);
    ASSERT_TRUE(read.wait(5000));
    // Model rows are matched to Namesakes() by position, so the model must keep the order of the
    // directory's table.
    ASSERT_EQ(model.rowCount(), static_cast<int>(Namesakes().size()));
    for (int row = 0; row < model.rowCount(); ++row) {
        const Namesake& meant = Namesakes()[static_cast<std::size_t>(row)];
        // Values are looked up by table row, not by symbol. That is what keeps rows that share a
        // symbol apart.
        const LastValues* values = model.Values(model.TableRow(row));
        // Asserted before values is dereferenced below.
        ASSERT_NE(values, nullptr) << meant.name;
        EXPECT_EQ(values->close, meant.close) << meant.name;
        EXPECT_EQ(values->records, meant.bars) << meant.name;
    }
}

// Symbols sort without regard to case (si falls between HG and XAU). In the value columns BAD has
// no value and ends up last in both directions: closes ascend si 4, HG 5, XM 6, GC 11, XAU 12;
// changes ascend XAU -20, si 0, GC +10, XM +20, HG +25.
TEST_F(SymbolListModelTest, EachColumnSortsBothWaysWithEmptyCellsLast) {
    using Symbols = std::vector<std::string>;
    const struct {
        int column;
        Symbols ascending;
        Symbols descending;
    } cases[] = {
        {SymbolListModel::kSymbolColumn,
         {"BAD", "GC", "HG", "si", "XAU", "XM"},
         {"XM", "XAU", "si", "HG", "GC", "BAD"}},
        {SymbolListModel::kNameColumn,
         {"BAD", "si", "HG", "GC", "XAU", "XM"},
         {"XM", "XAU", "GC", "HG", "si", "BAD"}},
        {SymbolListModel::kLastDateColumn,
         {"GC", "XAU", "si", "HG", "XM", "BAD"},
         {"XM", "HG", "si", "XAU", "GC", "BAD"}},
        {SymbolListModel::kLastCloseColumn,
         {"si", "HG", "XM", "GC", "XAU", "BAD"},
         {"XAU", "GC", "XM", "HG", "si", "BAD"}},
        {SymbolListModel::kChangeColumn,
         {"XAU", "si", "GC", "XM", "HG", "BAD"},
         {"HG", "XM", "GC", "si", "XAU", "BAD"}},
        {SymbolListModel::kBarsColumn,
         {"GC", "XAU", "si", "HG", "XM", "BAD"},
         {"XM", "HG", "si", "XAU", "GC", "BAD"}},
    };
    for (const auto& c : cases) {
        m_proxy.sort(c.column, Qt::AscendingOrder);
        EXPECT_EQ(Shown(m_proxy, m_model), c.ascending) << "column " << c.column;
        m_proxy.sort(c.column, Qt::DescendingOrder);
        EXPECT_EQ(Shown(m_proxy, m_model), c.descending) << "column " << c.column;
    }
    // A sort column of -1 drops the sort, and the rows go back to table order.
    m_proxy.sort(-1);
    EXPECT_EQ(Shown(m_proxy, m_model), (Symbols{"GC", "si", "XAU", "HG", "BAD", "XM"}));
}

// The filter matches text anywhere in the symbol or name, without regard to case. "*" stands for
// any run of characters and "?" for one. "c*r" keeps CAFÉ NOIR and COPPER, while "x?" matches XAU
// and XM by symbol.
TEST_F(SymbolListModelTest, FilterKeepsRowsWhoseSymbolOrNameContainsTheText) {
    using Symbols = std::vector<std::string>;
    const struct {
        const char* text;  // UTF-8, as typed
        Symbols kept;
    } cases[] = {
        {"", {"GC", "si", "XAU", "HG", "BAD", "XM"}},
        {"gold", {"GC", "XAU"}},
        {"GOLD ?POT", {"XAU"}},
        {"c*r", {"si", "HG"}},
        {"x?", {"XAU", "XM"}},
        {"caf\u00e9", {"si"}},  // é typed, É stored
        {"CAF\u00c9", {"si"}},  // as stored
        {"cafe", {}},           // an accent is not dropped
        {"\u0142", {}},         // ł: not in Windows-1252, matches nothing (not "?")
        {"SI", {"si"}},
    };
    for (const auto& c : cases) {
        // The case texts are UTF-8 literals, so they are decoded as UTF-8 before they reach the
        // filter.
        m_proxy.SetFilterText(QString::fromUtf8(c.text));
        EXPECT_EQ(Shown(m_proxy, m_model), c.kept) << c.text;
    }
}

// In a watch list, rows follow the list, duplicates included. TableRow maps a list row to its
// table row, or to -1 when the symbol is absent. "gc" and "GC" both find table row 0, and
// RowOfTableRow returns the first list row with that table row, which is 2.
TEST_F(SymbolListModelTest, AWatchListKeepsItsOrderAndGreysSymbolsNotInTheDirectory) {
    const std::vector<std::string> list = {"HG", "ZZZ", "gc", "GC"};
    // The model is given a pointer to the list; the local list outlives every use of it in this
    // test.
    m_model.ShowList(&list);
    ASSERT_EQ(m_model.rowCount(), 4);
    EXPECT_EQ(m_model.TableRow(0), 3);
    EXPECT_EQ(m_model.TableRow(1), -1);
    EXPECT_EQ(m_model.TableRow(2), 0);  // another letter case finds the one row that matches
    EXPECT_EQ(m_model.TableRow(3), 0);
    EXPECT_EQ(m_model.RowOfTableRow(0), 2);
    const QModelIndex missing = m_model.index(1, SymbolListModel::kSymbolColumn);
    EXPECT_EQ(m_model.data(missing).toString(), "ZZZ");
    EXPECT_EQ(m_model.data(missing, Qt::ToolTipRole).toString(), "not in this directory");
    // A symbol that is not in the directory is drawn in grey (112, 112, 112) and italic.
    EXPECT_EQ(m_model.data(missing, Qt::ForegroundRole).value<QBrush>().color(),
              QColor(112, 112, 112));  // greyed
    EXPECT_TRUE(m_model.data(missing, Qt::FontRole).value<QFont>().italic());
    // A found row has no foreground of its own, so the view's default colour applies.
    EXPECT_FALSE(m_model.data(m_model.index(0, 0), Qt::ForegroundRole).isValid());
    EXPECT_EQ(m_model.data(m_model.index(0, SymbolListModel::kBarsColumn)).toString(), "5");
    // A null list goes back to the whole table of six rows.
    m_model.ShowList(nullptr);
    EXPECT_EQ(m_model.rowCount(), 6);
}

TEST_F(SymbolListModelTest, AChangedDataFileIsReadAgain) {
    // GC was the first security written, so its data file is F1.DAT both here and in the main
    // directory.
    QuoteDirectoryWriter writer;  // GC's file gets a third record
    WrittenSecurity gc = SimpleSecurity("GC", "GOLD", 1);
    gc.bars = BarsWithCloses({10, 11, 22});
    writer.AddSecurity(gc);
    std::filesystem::create_directory(m_quotes.path() + "/gc");
    // The file is written in a subdirectory and then renamed over the old one, so the old file is
    // replaced in a single step.
    writer.Write(m_quotes.path() + "/gc");  // written aside, then put in place
    std::rename((m_quotes.path() + "/gc/F1.DAT").c_str(), m_quotes.File("F1.DAT").c_str());
    QSignalSpy read(&m_model, &SymbolListModel::LastValuesRead);
    // Only files that have changed are read again. HG's count, unchanged below, shows the other
    // rows keep their values.
    m_model.RefreshChanged();
    ASSERT_TRUE(read.wait(5000));
    EXPECT_EQ(Cell("GC", SymbolListModel::kBarsColumn), "3");
    // The new last close 22 against 11 gives (22 - 11) / 11 = +100 %.
    EXPECT_EQ(Cell("GC", SymbolListModel::kChangeColumn), "+100.00 %");
    EXPECT_EQ(Cell("HG", SymbolListModel::kBarsColumn), "5");
}

// The command is Ctrl+L and the dock opens on the left. The chart's layout then loses exactly the
// dock's width and keeps its height.
TEST_F(SymbolListWindowTest, HiddenAtFirstThenToggledByItsCommand) {
    Start();
    QAction* toggle = m_app->Frame().Action(ID_VIEW_SYMBOL_LIST);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
    EXPECT_TRUE(Dock().isHidden());
    const QSize whole = m_app->View().LayoutSize();
    EXPECT_EQ(whole, m_app->Frame().ChartLayoutSize());
    toggle->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(Dock().isHidden());
    EXPECT_EQ(m_app->Frame().dockWidgetArea(&Dock()), Qt::LeftDockWidgetArea);
    // The chart is laid out beside the list, not under it.
    EXPECT_EQ(m_app->View().LayoutSize(), whole - QSize(Dock().width(), 0));
    toggle->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(Dock().isHidden());
    EXPECT_EQ(m_app->View().LayoutSize(), whole);
}

// In a small window the list beside the chart leaves the chart at least half the width, whether
// it shows first in the small window or the window shrinks with it on show.
TEST_F(SymbolListWindowTest, TheChartKeepsAtLeastHalfASmallWindow) {
    Start();
    // The window is shrunk before the list is first shown, then grown and shrunk again with the
    // list on show. Each time the view must keep at least half the frame width, e.g. 210 of 420
    // pixels.
    m_app->Frame().resize(420, 320);
    QApplication::processEvents();
    ShowList();
    QApplication::processEvents();
    EXPECT_GE(m_app->View().width(), m_app->Frame().width() / 2);
    EXPECT_GT(Dock().width(), 0);
    m_app->Frame().resize(1000, 700);
    QApplication::processEvents();
    m_app->Frame().resize(420, 320);
    QApplication::processEvents();
    EXPECT_GE(m_app->View().width(), m_app->Frame().width() / 2);
}

TEST_F(SymbolListWindowTest, SelectionFollowsTheSecurityOnShowWhateverMovedIt) {
    Start();
    ShowList();
    EXPECT_EQ(Selected(), "AAA");
    m_app->Frame().Action(ID_SELECT_NEXT)->trigger();
    EXPECT_EQ(Selected(), "BBB");
    // GoTo's rows are zero-based, so row 3 is the fourth security, DDD.
    WhenModalAppears<CGoToDialog>([](CGoToDialog* dialog) {
        dialog->List()->setCurrentRow(3);
        dialog->findChild<QPushButton*>("okButton")->click();
    });
    m_app->Frame().Action(ID_SELECT_GOTO)->trigger();
    EXPECT_EQ(OnShow(), "DDD");
    EXPECT_EQ(Selected(), "DDD");
    // Sorted the other way round, the same security stays selected.
    Dock().Table()->sortByColumn(SymbolListModel::kSymbolColumn, Qt::DescendingOrder);
    EXPECT_EQ(Selected(), "DDD");
    // Sorted in descending order, the rows are EEE, DDD, ..., so DDD stays selected at row 1.
    EXPECT_EQ(Dock().Table()->currentIndex().row(), 1);
    // Filtered out, nothing is selected; back in, it is again. Neither moves the chart.
    Dock().Filter()->setText(QStringLiteral("name b"));
    EXPECT_EQ(Selected(), "");
    EXPECT_EQ(OnShow(), "DDD");
    Dock().Filter()->clear();
    EXPECT_EQ(Selected(), "DDD");
}

TEST_F(SymbolListWindowTest, ChoosingARowChartsItOnceByClickOrKey) {
    Start();
    ShowList();
    SymbolTableView* table = Dock().Table();
    table->sortByColumn(SymbolListModel::kSymbolColumn, Qt::DescendingOrder);  // EEE ... AAA
    QSignalSpy changes(&m_app->Document(), &CGraftonDoc::CurrentSecurityChanged);
    // With the rows in descending order, the third visible row is CCC.
    const QRect third = table->visualRect(Dock().Proxy().index(2, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(OnShow(), "CCC");
    EXPECT_EQ(Selected(), "CCC");
    EXPECT_EQ(changes.count(), 1);  // one load, no echo from the selection following it

    ASSERT_TRUE(table->hasFocus());
    // The list's own keys walk the list as shown, not the table's order.
    const struct {
        Qt::Key key;
        const char* onShow;
    } keys[] = {{Qt::Key_Down, "BBB"}, {Qt::Key_Up, "CCC"},       {Qt::Key_End, "AAA"},
                {Qt::Key_Home, "EEE"}, {Qt::Key_PageDown, "AAA"}, {Qt::Key_PageUp, "EEE"}};
    for (const auto& k : keys) {
        // The count is cleared before each key so that exactly one load is checked per key.
        changes.clear();
        // Down, Up, Home and End move through the rows as they are shown, EEE down to AAA. With
        // five rows, PageDown and PageUp reach the ends.
        Key(table, k.key);
        EXPECT_EQ(OnShow(), k.onShow) << k.key;
        EXPECT_EQ(Selected(), k.onShow) << k.key;
        EXPECT_EQ(changes.count(), 1) << k.key;
    }
    // Left and Right stay Previous and Next, which walk the rows as shown too.
    QApplication::processEvents();  // the window's commands are enabled for the row on show
    // After PageUp has put EEE on show, Next goes to the next shown row, DDD, not to the next row
    // in table order.
    Key(table, Qt::Key_Right);
    EXPECT_EQ(OnShow(), "DDD");
    EXPECT_EQ(Selected(), "DDD");
}

TEST_F(SymbolListWindowTest, TheFilterIsReachedByKeysAndLeftByDownAndEscape) {
    Start();
    ShowList();
    m_app->Frame().Action(ID_SELECT_NEXT)->trigger();  // BBB
    QLineEdit* filter = Dock().Filter();
    m_app->Frame().Action(ID_SYMBOL_FILTER)->trigger();
    EXPECT_TRUE(filter->hasFocus());
    // "d*" matches only DDD: it is the only name or symbol with a d, so a single row remains.
    QTest::keyClicks(filter, QStringLiteral("d*"));
    EXPECT_EQ(Dock().Proxy().rowCount(), 1);
    EXPECT_EQ(OnShow(), "BBB");  // typing charts nothing
    // Down from the filter moves focus to the table and charts its first row.
    Key(filter, Qt::Key_Down);
    EXPECT_EQ(OnShow(), "DDD");
    EXPECT_TRUE(Dock().Table()->hasFocus());
    // Escape in the table clears the filter and brings all five rows back. The selection stays on
    // DDD.
    Key(Dock().Table(), Qt::Key_Escape);
    EXPECT_EQ(filter->text(), "");
    EXPECT_EQ(Dock().Proxy().rowCount(), 5);
    EXPECT_EQ(Selected(), "DDD");

    // "/" reaches the filter from the chart too; Escape there clears it.
    m_app->View().setFocus();
    Key(&m_app->View(), Qt::Key_Slash);
    EXPECT_TRUE(filter->hasFocus());
    QTest::keyClicks(filter, QStringLiteral("zz"));
    Key(filter, Qt::Key_Escape);
    EXPECT_EQ(filter->text(), "");
}

TEST_F(SymbolListWindowTest, ListSortAndTheWatchListOnShowSurviveARestart) {
    Start();
    ShowList();
    Dock().Table()->sortByColumn(SymbolListModel::kNameColumn, Qt::DescendingOrder);
    ASSERT_TRUE(m_app->Lists().Create(QStringLiteral("Metals"), {"CCC", "AAA"}));
    Dock().ListChoice()->setCurrentIndex(Dock().ListChoice()->findText(QStringLiteral("Metals")));
    // The app is destroyed here, so the next Start is a new run that must restore the dock, sort
    // and list from saved settings.
    m_app.reset();

    Start();
    EXPECT_FALSE(Dock().isHidden());
    EXPECT_EQ(Dock().Table()->header()->sortIndicatorSection(), SymbolListModel::kNameColumn);
    EXPECT_EQ(Dock().Table()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(m_app->Lists().Symbols(QStringLiteral("Metals")),
              (std::vector<std::string>{"CCC", "AAA"}));
    EXPECT_EQ(Dock().CurrentList(), "Metals");
    ShowList();
    EXPECT_EQ(Shown(Dock().Proxy(), Dock().Model()), (std::vector<std::string>{"CCC", "AAA"}));

    // All securities chosen again: all of them after the next start.
    Dock().ListChoice()->setCurrentIndex(0);
    m_app.reset();
    Start();
    EXPECT_EQ(Dock().CurrentList(), "");
    // The name sort chosen in the first run still applies, so all securities come back in
    // descending order.
    EXPECT_EQ(Shown(Dock().Proxy(), Dock().Model()),
              (std::vector<std::string>{"EEE", "DDD", "CCC", "BBB", "AAA"}));
}

TEST_F(SymbolListWindowTest, AddAndRemoveChangeTheListOnShow) {
    Start();
    ShowList();
    // Add is disabled while all securities are shown, since there is no list to add to.
    EXPECT_FALSE(m_app->Frame().Action(ID_WATCH_LIST_ADD)->isEnabled());  // all securities
    ASSERT_TRUE(m_app->Lists().Create(QStringLiteral("Mine"), {"EEE"}));
    Dock().ShowList(QStringLiteral("Mine"));
    // MoveBy(1) moves from AAA to BBB.
    m_app->View().MoveBy(1);  // BBB, which the list does not hold
    ASSERT_TRUE(m_app->Frame().Action(ID_WATCH_LIST_ADD)->isEnabled());
    m_app->Frame().Action(ID_WATCH_LIST_ADD)->trigger();
    // The second Add leaves the list unchanged, because a list holds each symbol only once.
    m_app->Frame().Action(ID_WATCH_LIST_ADD)->trigger();  // once is enough
    EXPECT_EQ(m_app->Lists().Symbols(QStringLiteral("Mine")),
              (std::vector<std::string>{"EEE", "BBB"}));
    EXPECT_EQ(Selected(), "BBB");
    // Delete in the table removes the selected row's symbol from the list on show.
    Key(Dock().Table(), Qt::Key_Delete);
    EXPECT_EQ(m_app->Lists().Symbols(QStringLiteral("Mine")), (std::vector<std::string>{"EEE"}));
    // None of these steps produced a message.
    EXPECT_TRUE(m_notifier.messages.empty());
}

TEST_F(SymbolListWindowTest, SlideShowPlaysTheWatchListOnShow) {
    Start();
    ShowList();
    ASSERT_TRUE(m_app->Lists().Create(QStringLiteral("Show"), {"DDD", "ZZZ", "BBB"}));
    Dock().ShowList(QStringLiteral("Show"));
    int beeps = 0;
    // The beep is replaced with a counter, so the end of the show can be counted.
    CSlideShowWnd::s_beep = [&beeps] { ++beeps; };
    WhenModalAppears<CSlideShowDialog>([](CSlideShowDialog* dialog) { dialog->accept(); });
    m_app->Frame().Action(ID_VIEW_SLIDESHOW)->trigger();
    // A QPointer becomes null if the window deletes itself.
    QPointer<CSlideShowWnd> show;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<CSlideShowWnd*>(widget)) {
            show = found;
        }
    }
    ASSERT_TRUE(show);
    EXPECT_EQ(OnShow(), "DDD");
    show->OnTimer();
    // The timer skips ZZZ, which has no row in the directory, and goes straight to BBB.
    EXPECT_EQ(OnShow(), "BBB");  // ZZZ is not in the directory
    EXPECT_EQ(beeps, 0);
    show->OnTimer();
    // At the end of the list the next tick beeps once and stays on the last security; once events
    // have run, the show is no longer active.
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(OnShow(), "BBB");
    QApplication::processEvents();
    EXPECT_FALSE(m_app->View().SlideShowActive());

    // All securities on show: the whole table, from the first row, as always.
    Dock().ShowList(QString());
    WhenModalAppears<CSlideShowDialog>([](CSlideShowDialog* dialog) { dialog->accept(); });
    m_app->Frame().Action(ID_VIEW_SLIDESHOW)->trigger();
    EXPECT_EQ(OnShow(), "AAA");
    // Any slide show window left open is closed, so none outlives the test.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<CSlideShowWnd*>(widget)) {
            found->close();
        }
    }
    QApplication::processEvents();
}

TEST_F(SymbolListWindowTest, AFileChangedInTheDirectoryIsReadAgainWithoutAMessage) {
    Start();
    ShowList();
    // A download puts a longer BBB in place, and CCC's file goes missing.
    std::filesystem::create_directory(m_quotes.File("new"));
    QuoteDirectoryWriter writer;
    writer.AddSecurity(SimpleSecurity("AAA", "NAME AAA", 1));
    writer.AddSecurity(SimpleSecurity("BBB", "NAME BBB", 45));
    // This directory holds only AAA and BBB, so BBB's file is F2.DAT here as well.
    writer.Write(m_quotes.File("new"));
    // The spy is set up before the files change. The model notices the change on its own, with no
    // refresh call.
    QSignalSpy read(&Dock().Model(), &SymbolListModel::LastValuesRead);
    std::rename(m_quotes.File("new/F2.DAT").c_str(), m_quotes.File("F2.DAT").c_str());
    std::rename(m_quotes.File("F3.DAT").c_str(), m_quotes.File("new/F3.DAT").c_str());
    ASSERT_TRUE(read.wait(5000));
    const SymbolListModel& model = Dock().Model();
    // Row 1 is BBB, now with 45 records. Row 2 is CCC, whose file has moved, so its cell is empty
    // and its tooltip names F3.DAT. DDD in row 3 keeps its 30.
    EXPECT_EQ(model.data(model.index(1, SymbolListModel::kBarsColumn)).toString(), "45");
    EXPECT_EQ(model.data(model.index(2, SymbolListModel::kBarsColumn)).toString(), "");
    EXPECT_TRUE(model.data(model.index(2, SymbolListModel::kBarsColumn), Qt::ToolTipRole)
                    .toString()
                    .contains("F3.DAT"));
    EXPECT_EQ(model.data(model.index(3, SymbolListModel::kBarsColumn)).toString(), "30");
    EXPECT_TRUE(m_notifier.messages.empty());
}

// Watch list files: where they are, what they hold, and import and export.
class WatchListFilesTest : public ::testing::Test {
protected:
    // Lists are stored under the data directory and kept separately for each quote directory;
    // SetDirectory picks which quote directory's lists are shown.
    void SetUp() override { m_lists.SetDirectory(Q(m_quotes.path())); }
    TempDir m_data;
    TempDir m_quotes;
    // m_data is declared before m_lists, so its path exists when m_lists is built from it.
    WatchLists m_lists{Q(m_data.path())};
};

TEST_F(WatchListFilesTest, ListsAreTextFilesOfTheirDirectory) {
    const QString odd = QStringLiteral("Gold/Silver: 50% \u00e9t\u00e9");
    // Even with slashes, a colon and accents, the name must give one file. The repeated GC is
    // dropped, as the read-back below shows.
    ASSERT_TRUE(m_lists.Create(odd, {"GC", "SI", "GC"}));
    ASSERT_TRUE(m_lists.Create(QStringLiteral("Grains"), {}));
    QString error;
    // Names are compared without regard to case, so "grains" clashes with "Grains".
    EXPECT_FALSE(m_lists.Create(QStringLiteral("grains"), {}, &error));
    EXPECT_TRUE(error.contains("already")) << error.toStdString();
    // A name of blanks only is refused.
    EXPECT_FALSE(m_lists.Create(QStringLiteral("  "), {}, &error));

    const QStringList files = QDir(m_lists.Folder()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 2) << files.join(',').toStdString();
    EXPECT_TRUE(m_lists.Folder().startsWith(Q(m_data.path()) + "/Watch Lists/"));
    for (const QString& file : files) {
        EXPECT_TRUE(file.endsWith(".txt")) << file.toStdString();
    }

    // A second instance on the same data directory reads the same names, in the same order, from
    // the files.
    WatchLists again{Q(m_data.path())};
    again.SetDirectory(Q(m_quotes.path()));
    EXPECT_EQ(again.Names(), (QStringList{odd, QStringLiteral("Grains")}));
    EXPECT_EQ(again.Symbols(odd), (std::vector<std::string>{"GC", "SI"}));

    TempDir other;
    // Another quote directory has no lists of its own.
    again.SetDirectory(Q(other.path()));
    EXPECT_TRUE(again.Names().isEmpty());

    ASSERT_TRUE(m_lists.Rename(odd, QStringLiteral("Metals")));
    ASSERT_TRUE(m_lists.Remove(QStringLiteral("Grains")));
    EXPECT_EQ(QDir(m_lists.Folder()).entryList(QDir::Files), QStringList{"Metals.txt"});
    // Each symbol is on a line of its own, and the last line also ends with "\n".
    EXPECT_EQ(ReadAll(m_lists.Folder().toStdString() + "/Metals.txt"), "GC\nSI\n");
}

TEST_F(WatchListFilesTest, ImportAndExportRoundTrip) {
    TempDir files;
    const std::string csv = files.File("metals.csv");
    // The file has a UTF-8 byte-order mark, a header, CRLF line ends, blank lines and a quoted,
    // padded symbol. Only the symbols from the first column are kept, in order. GONE is kept even
    // though it is not in the directory.
    WriteFileBytes(csv,
                   "\xEF\xBB\xBFSymbol,Name\r\n\r\nGC,Gold\r\n  \"SI\" ,Silver\r\n\r\nGONE,x\r\n");
    QString name;
    QString error;
    ASSERT_TRUE(m_lists.Import(Q(csv), &name, &error)) << error.toStdString();
    // The list is named after the file without its extension. Importing the same file again gives
    // "metals (2)".
    EXPECT_EQ(name, "metals");
    EXPECT_EQ(m_lists.Symbols(name), (std::vector<std::string>{"GC", "SI", "GONE"}));
    // The error pointer may be left out.
    ASSERT_TRUE(m_lists.Import(Q(csv), &name));
    EXPECT_EQ(name, "metals (2)");

    const std::string exported = files.File("out.txt");
    // Export is static and writes plain lines; importing the exported file gives back the same
    // three symbols.
    ASSERT_TRUE(WatchLists::Export(m_lists.Symbols(name), Q(exported)));
    EXPECT_EQ(ReadAll(exported), "GC\nSI\nGONE\n");
    ASSERT_TRUE(m_lists.Import(Q(exported), &name));
    EXPECT_EQ(m_lists.Symbols(name), (std::vector<std::string>{"GC", "SI", "GONE"}));

    // A missing file and a missing target folder each fail and fill in the error.
    EXPECT_FALSE(m_lists.Import(Q(files.File("none.txt")), &name, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(WatchLists::Export({"GC"}, Q(files.File("no/such/folder.txt")), &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
