// View > Compare in the window: adding and removing compared securities, the pinned base that
// holds while the chart scrolls, and the comparison kept for the directory across a restart.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>

#include "app/compare_commands.h"
#include "app/graftonapp.h"
#include "app/graftondoc.h"
#include "app/mainframe.h"
#include "app/symbol_list_dock.h"
#include "chart/bar_description.h"
#include "chart/bars.h"
#include "chart/chart_navigator.h"
#include "chart/chart_scene.h"
#include "paint/chart_painting.h"
#include "res/command_ids.h"
#include "tests/support/app_start.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/recording_notifier.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"
#include "view/graftonview.h"

namespace {

// Fixture with three securities: AAA with 1500 bars, on show at start, BBB with 1400 bars and
// prices of its own, and CCC with 900 bars. The two securities to be compared cover shorter spans
// than the one on show.
class CompareWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        QuoteDirectoryWriter writer;
        writer.AddSecurity(SimpleSecurity("AAA", "FIRST", 1500));
        WrittenSecurity other = SimpleSecurity("BBB", "SECOND", 1400);
        // BBB's closes repeat every 97 bars in steps of 0.25 from 40, with the high and low one
        // point either side. For example, bar 100 closes at 40 + 3 × 0.25 = 40.75. Its percent
        // read-out therefore changes from bar to bar.
        for (std::size_t i = 0; i < other.bars.size(); ++i) {
            QuoteBar& bar = other.bars[i];
            bar.close = bar.open = 40.0f + static_cast<float>(i % 97) * 0.25f;
            bar.high = bar.close + 1.0f;
            bar.low = bar.close - 1.0f;
        }
        writer.AddSecurity(other);
        writer.AddSecurity(SimpleSecurity("CCC", "THIRD", 900));
        writer.Write(m_quotes.path());
    }
    void TearDown() override { m_app.reset(); }
    void Start() {
        // Resets first, so a second Start within a test shuts the previous application down before
        // the next one opens the same settings folder.
        m_app.reset();
        m_app =
            StartApp(m_config.path(), &m_notifier, QString::fromStdString(m_quotes.File("MASTER")));
        ASSERT_NE(m_app, nullptr);
        QApplication::processEvents();
    }
    // Refreshes the command states before asserting that the action is enabled, so a disabled
    // command fails the test instead of being triggered silently. processEvents then lets the
    // command's queued updates run.
    void Trigger(int id) {
        m_app->Frame().UpdateCommandUI();
        QAction* action = m_app->Frame().Action(id);
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
        QApplication::processEvents();
    }
    // Builds the picture the navigator gives for the view's current layout size, the same size the
    // scene checks below use.
    ChartPicture Picture() {
        CGraftonView& view = m_app->View();
        return view.Navigator().Picture(ChartSize(view.LayoutSize()), false);
    }
    // What the read-out says of BBB at the newest bar dated on or before `date`.
    std::string ReadoutOfB(DayNumber date) {
        // Walks back from the newest bar until one is dated on or before `date`, stopping at bar 0
        // if none is. The text returned starts at the first "BBB" in the bar's description, or is
        // empty when BBB is absent.
        const ChartPicture picture = Picture();
        int bar = picture.bars->Count() - 1;
        while (bar > 0 && picture.bars->rows[static_cast<std::size_t>(bar)].date > date) {
            --bar;
        }
        const std::string readout = DescribeBar(picture, bar);
        const std::size_t at = readout.find("BBB");
        return at == std::string::npos ? std::string() : readout.substr(at);
    }

    TempDir m_quotes;
    TempDir m_config;
    RecordingNotifier m_notifier;
    std::unique_ptr<CGraftonApp> m_app;
};

// Follows one comparison through its life: adding by symbol, refusing repeats and unknown symbols,
// a pinned base that survives scrolling, unpinning, removal through the frame's signal, and
// clearing.
TEST_F(CompareWindowTest, AddPinScrollRemove) {
    Start();
    CompareCommands& compare = m_app->Compare();
    m_app->Frame().UpdateCommandUI();
    EXPECT_FALSE(m_app->Frame().Action(ID_VIEW_COMPARE_CLEAR)->isEnabled());

    ASSERT_TRUE(m_app->CompareWith(QStringLiteral("bbb")));  // any letter case
    EXPECT_EQ(compare.Symbols(), std::vector<std::string>{"BBB"});
    std::string why;
    EXPECT_FALSE(compare.Add("BBB", why));
    EXPECT_NE(why.find("compared already"), std::string::npos) << why;
    EXPECT_FALSE(compare.Add("AAA", why));
    EXPECT_NE(why.find("on show"), std::string::npos) << why;
    // ZZZ is not in the directory, so Add refuses it.
    EXPECT_FALSE(compare.Add("ZZZ", why));
    {
        // While a comparison is present the scene draws in percent, yet the user's chosen scale in
        // the looks stays linear, so clearing can restore it.
        const ChartPicture picture = Picture();
        ASSERT_TRUE(picture.bars->comparison.has_value());
        const QSize layout = m_app->View().LayoutSize();
        const ChartScene scene(picture, ChartSize(layout), ChartSize(layout));
        EXPECT_EQ(scene.Scale(), PriceScale::kPercent);
        EXPECT_EQ(picture.looks.scale, PriceScale::kLinear);  // the user's own, kept
    }

    // Pinned at the first bar in view (the mouse is not over the chart).
    Trigger(ID_VIEW_COMPARE_PIN);
    const DayNumber pinned = compare.PinnedBase();
    ASSERT_NE(pinned, 0);
    // A date that stays among the bars shown (those through the newest in view) while scrolling.
    const ChartPicture pinnedPicture = Picture();
    // The bar 400 back from the newest stays on the chart while scrolling back and forth, so its
    // read-out can be compared before and after.
    const DayNumber date =
        pinnedPicture.bars->rows[static_cast<std::size_t>(pinnedPicture.bars->Count() - 400)].date;
    const std::string before = ReadoutOfB(date);
    ASSERT_NE(before.find('%'), std::string::npos) << before;
    // Back, forward, back leaves the chart scrolled back by one step in all, which
    // BarsBehindNewest confirms.
    Trigger(ID_VIEW_SCROLL_BACK);
    Trigger(ID_VIEW_SCROLL_FORWARD);
    Trigger(ID_VIEW_SCROLL_BACK);
    EXPECT_GT(m_app->View().Navigator().BarsBehindNewest(), 0);  // it did scroll
    EXPECT_EQ(Picture().bars->comparison->pinnedDate, pinned);
    EXPECT_EQ(ReadoutOfB(date), before);  // the line has not moved

    // Unpinned, the base follows the first bar in view again.
    Trigger(ID_VIEW_COMPARE_UNPIN);
    EXPECT_EQ(compare.PinnedBase(), 0);
    EXPECT_EQ(Picture().bars->comparison->pinnedDate, 0);

    ASSERT_TRUE(m_app->CompareWith(QStringLiteral("CCC")));
    // Emitting the frame's signal with index 0 removes the first compared symbol, BBB, leaving
    // only CCC.
    emit m_app->Frame().CompareRemoveChosen(0);
    QApplication::processEvents();
    EXPECT_EQ(compare.Symbols(), std::vector<std::string>{"CCC"});
    Trigger(ID_VIEW_COMPARE_CLEAR);
    EXPECT_TRUE(compare.Symbols().empty());
    // With the comparison cleared, the scene returns to the linear scale kept in the looks.
    const ChartPicture picture = Picture();
    EXPECT_FALSE(picture.bars->comparison.has_value());
    const QSize layout = m_app->View().LayoutSize();
    EXPECT_EQ(ChartScene(picture, ChartSize(layout), ChartSize(layout)).Scale(),
              PriceScale::kLinear);
}

// Ctrl+click in the symbol list compares the row's security and leaves the one on show.
TEST_F(CompareWindowTest, CtrlClickInTheSymbolListCompares) {
    Start();
    SymbolListDock& list = m_app->SymbolList();
    list.show();
    QApplication::processEvents();
    SymbolTableView* table = list.Table();
    QModelIndex row;
    // Scans every proxy row for CCC, because the list's sorting decides where it sits. The
    // Ctrl+click then lands in the centre of that row's rectangle.
    for (int i = 0; i < list.Proxy().rowCount(); ++i) {
        if (list.Proxy().index(i, 0).data().toString() == QStringLiteral("CCC")) {
            row = list.Proxy().index(i, 0);
        }
    }
    ASSERT_TRUE(row.isValid());
    // Taken before the click, so the check afterwards proves the security on show did not change.
    const int shown = m_app->Document().Bars().GetCurrentIndex();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      table->visualRect(row).center());
    QApplication::processEvents();
    EXPECT_EQ(m_app->Compare().Symbols(), std::vector<std::string>{"CCC"});
    EXPECT_EQ(m_app->Document().Bars().GetCurrentIndex(), shown);
}

// Two symbols and a pin date are set, then the application is destroyed and restarted on the same
// directory and settings folder. The restored comparison must list both symbols in their order,
// keep the pin and draw two overlays.
TEST_F(CompareWindowTest, TheDirectoryKeepsItsComparisonAcrossARestart) {
    Start();
    ASSERT_TRUE(m_app->CompareWith(QStringLiteral("BBB")));
    ASSERT_TRUE(m_app->CompareWith(QStringLiteral("CCC")));
    m_app->Compare().Pin(PackDate(2001, 3, 1));
    m_app.reset();

    Start();
    EXPECT_EQ(m_app->Compare().Symbols(), (std::vector<std::string>{"BBB", "CCC"}));
    EXPECT_EQ(m_app->Compare().PinnedBase(), PackDate(2001, 3, 1));
    ASSERT_TRUE(Picture().bars->comparison.has_value());
    EXPECT_EQ(Picture().bars->comparison->overlays.size(), 2u);
}

}  // namespace
