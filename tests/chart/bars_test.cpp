/*
 * Tests the CBars chart engine against quote directories that QuoteDirectoryWriter writes into a
 * temporary directory. They cover the defaults of a fresh engine, loading the security at the
 * current row with its two moving averages, moving and searching among rows, failures reported
 * through a RecordingNotifier, and Reset. Each fixture sets the MASTER path, then calls
 * ReadMaster, and only then loads a row, since loading, moving and searching all work on the table
 * that ReadMaster filled. The last test walks a directory of namesake symbols and checks that each
 * row loads its own file, after RefreshTable and through a ChartNavigator's weekly history too.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "chart/bars.h"
#include "chart/chart_navigator.h"
#include "quotes/moving_average.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/recording_notifier.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

namespace {

// A default-constructed engine has no table and no series, and its view settings start at bar
// space 4 with averages of 10 and 20, every layer shown and bad data not hidden.
TEST(BarsTest, ResetState) {
    CBars bars;
    EXPECT_EQ(bars.GetSymbolCount(), 0);
    // Asking for row 0 of an empty table yields a null pointer rather than failing.
    EXPECT_EQ(bars.GetSymbol(0), nullptr);
    EXPECT_EQ(bars.HasNextSymbol(), 0);
    EXPECT_EQ(bars.HasPreviousSymbol(), 0);
    EXPECT_EQ(bars.IsSeriesLoaded(), 0);
    EXPECT_EQ(bars.GetBarSpace(), 4);
    EXPECT_EQ(bars.GetMA1Length(), 10);
    EXPECT_EQ(bars.GetMA2Length(), 20);
    EXPECT_EQ(bars.GetShowVolume(), 1);
    EXPECT_EQ(bars.GetShowMA1(), 1);
    EXPECT_EQ(bars.GetShowMA2(), 1);
    EXPECT_EQ(bars.GetHideBadData(), 0);
}

// A directory of three securities (rows 0 to 2), opened in a chart engine.
class LoadedBarsTest : public ::testing::Test {
protected:
    // The three securities get 1200, 30 and 5 bars, so after a load each row is told apart by its
    // row count alone.
    void SetUp() override {
        QuoteDirectoryWriter writer;
        writer.AddSecurity(SimpleSecurity("AAA", "FIRST", 1200));
        writer.AddSecurity(SimpleSecurity("IBM", "SECOND", 30));
        writer.AddSecurity(SimpleSecurity("CCC", "THIRD", 5));
        writer.Write(m_dir.path());
        // SetMasterPath reports success as 1 while ReadMaster reports success as 0, so the two
        // assertions expect different values.
        ASSERT_EQ(m_bars.SetMasterPath(m_dir.File("MASTER").c_str()), 1);
        ASSERT_EQ(m_bars.ReadMaster(), 0);
    }
    TempDir m_dir;
    RecordingNotifier m_notifier;
    // The notifier is declared before m_bars, so it exists when the engine is given its address
    // and is destroyed after the engine.
    CBars m_bars{&m_notifier};
};

TEST_F(LoadedBarsTest, LoadsTheLast800DaysWithBothAverages) {
    ASSERT_EQ(m_bars.LoadCurrentSymbol(), 0);
    ASSERT_TRUE(m_bars.IsSeriesLoaded());
    const PriceSeries& series = m_bars.Series();
    // Of 1200 bars only the last 800 load; the fixture's closes count up by one a bar, so close[0]
    // is 401 and close[799] is 1200.
    EXPECT_EQ(series.rowCount, 800);
    EXPECT_EQ(series.close[0], 401.0f);
    EXPECT_EQ(series.close[799], 1200.0f);
    // An average has no value until its length is reached: with length 10, index 8 is still 0 and
    // index 9 is the mean of 401..410, while MA2 at index 19 is the mean of 401..420, 410.5.
    EXPECT_EQ(m_bars.MA1()[8], 0.0f);
    EXPECT_EQ(m_bars.MA1()[9], 405.5f);  // mean of 401..410
    EXPECT_EQ(m_bars.MA2()[19], 410.5f);

    m_bars.MoveSymbolIndex(1);
    // Moving the row reloads at once, and IBM's 30 bars are fewer than 800, so all of them load.
    EXPECT_EQ(m_bars.Series().rowCount, 30);
}

TEST_F(LoadedBarsTest, LengthSettersRecomputeOnlyWhenLoaded) {
    m_bars.SetMA1Length(5);
    EXPECT_EQ(m_bars.GetMA1Length(), 5);
    // A length set before any load leaves nothing loaded; once loaded, each setter recomputes at
    // once: length 5 gives 403 at index 4, length 3 gives 402 at index 2, and MA2 of length 2
    // gives 401.5 at index 1.
    EXPECT_FALSE(m_bars.IsSeriesLoaded());
    ASSERT_EQ(m_bars.LoadCurrentSymbol(), 0);
    EXPECT_EQ(m_bars.MA1()[4], 403.0f);
    m_bars.SetMA1Length(3);
    EXPECT_EQ(m_bars.MA1()[2], 402.0f);
    m_bars.SetMA2Length(2);
    EXPECT_EQ(m_bars.MA2()[1], 401.5f);
}

TEST_F(LoadedBarsTest, MoveClampsAtBothEndsAndReloads) {
    m_bars.LoadCurrentSymbol();
    EXPECT_EQ(m_bars.MoveSymbolIndex(1), 0);
    EXPECT_EQ(m_bars.MoveSymbolIndex(1), 0);
    EXPECT_EQ(m_bars.GetCurrentIndex(), 2);
    EXPECT_EQ(m_bars.HasNextSymbol(), 0);
    EXPECT_EQ(m_bars.HasPreviousSymbol(), 1);
    // MoveSymbolIndex returns 0 when the row changed and 1 when the move ran past an end; a
    // clamped move still reloads the end row, as the 5-bar count shows.
    EXPECT_EQ(m_bars.MoveSymbolIndex(1), 1);
    EXPECT_EQ(m_bars.GetCurrentIndex(), 2);
    EXPECT_EQ(m_bars.Series().rowCount, 5);  // reloaded the last row
    m_bars.MoveSymbolIndex(-1);
    // From row 1, a move of -5 clamps to row 0, and clamping posts no message.
    EXPECT_EQ(m_bars.MoveSymbolIndex(-5), 1);
    EXPECT_EQ(m_bars.GetCurrentIndex(), 0);
    EXPECT_EQ(m_bars.HasPreviousSymbol(), 0);
    EXPECT_TRUE(m_notifier.messages.empty());
}

TEST_F(LoadedBarsTest, SearchIsExactAndCaseSensitive) {
    // "IBM" selects row 1 and loads it, while "ibm" returns 1, leaves the row where it was and
    // posts one error-icon message.
    EXPECT_EQ(m_bars.SearchSetSymbolIndex("IBM"), 0);
    EXPECT_EQ(m_bars.GetCurrentIndex(), 1);
    EXPECT_TRUE(m_bars.IsSeriesLoaded());
    EXPECT_EQ(m_bars.SearchSetSymbolIndex("ibm"), 1);
    EXPECT_EQ(m_bars.GetCurrentIndex(), 1);
    EXPECT_EQ(m_notifier.Texts(), std::vector<std::string>{"Failure in SearchSetSymbolIndex"});
    EXPECT_EQ(m_notifier.messages[0].icon, MessageIcon::kError);
}

TEST_F(LoadedBarsTest, AMissingDataFileFailsThatSecurityOnly) {
    ::unlink(m_dir.File("F2.DAT").c_str());
    m_bars.LoadCurrentSymbol();
    m_bars.MoveSymbolIndex(1);
    EXPECT_EQ(m_notifier.Texts(), std::vector<std::string>{"Read failed for symbol IBM"});
    EXPECT_EQ(m_bars.IsSeriesLoaded(), 0);
    EXPECT_EQ(m_bars.GetCurrentIndex(), 1);
    m_bars.MoveSymbolIndex(1);
    EXPECT_EQ(m_bars.IsSeriesLoaded(), 1);
    EXPECT_EQ(m_bars.Series().rowCount, 5);
}

TEST_F(LoadedBarsTest, ResetForgetsTheTableButKeepsNothingLoaded) {
    m_bars.LoadCurrentSymbol();
    m_bars.SetBarSpace(7);
    // Reset drops the table and the master path and returns the bar space, set to 7 here, to the
    // default 4.
    m_bars.Reset();
    EXPECT_EQ(m_bars.GetSymbolCount(), 0);
    EXPECT_EQ(m_bars.IsSeriesLoaded(), 0);
    EXPECT_EQ(m_bars.GetBarSpace(), 4);
    EXPECT_EQ(m_bars.GetMasterPath(), nullptr);
}

TEST(BarsTest, AnEmptyTableLoadsNothingAndSaysNothing) {
    TempDir dir;
    // A MASTER with no entries reads without error; loading then returns 1 with nothing loaded and
    // no message.
    WriteFileBytes(dir.File("MASTER"), EncodeMaster({}));
    RecordingNotifier notifier;
    CBars bars(&notifier);
    bars.SetMasterPath(dir.File("MASTER").c_str());
    ASSERT_EQ(bars.ReadMaster(), 0);
    EXPECT_EQ(bars.LoadCurrentSymbol(), 1);
    EXPECT_EQ(bars.IsSeriesLoaded(), 0);
    EXPECT_TRUE(notifier.messages.empty());
}

}  // namespace

// A symbol in several files (a daily and a weekly IBM, IBM again in XMASTER) and in several
// letter cases (ab, AB, Ab): each row charts its own file, by Next and Previous, by its row, on a
// reload of the table and in the whole history at a period.
TEST(NamesakeBarsTest, EachRowChartsItsOwnSecurity) {
    TempDir dir;
    WriteNamesakeDirectory(dir.path());
    RecordingNotifier notifier;
    CBars bars(&notifier);
    ASSERT_EQ(bars.SetMasterPath(dir.File("MASTER").c_str()), 1);
    ASSERT_EQ(bars.ReadMaster(), 0);
    const std::vector<Namesake>& namesakes = Namesakes();
    ASSERT_EQ(bars.GetSymbolCount(), static_cast<int>(namesakes.size()));
    std::vector<SecurityChange> heard;
    // The listener records each SecurityChange the engine announces; the loop checks the newest
    // one after every move.
    bars.AddSecurityListener([&heard](SecurityChange change) { heard.push_back(change); });
    auto expectOnShow = [&bars](const Namesake& meant) {
        ASSERT_TRUE(bars.IsSeriesLoaded()) << meant.name;
        EXPECT_EQ(bars.Series().rowCount, meant.bars) << meant.name;
        EXPECT_EQ(bars.Series().close[0], meant.close) << meant.name;
    };
    // Row 0 loads first, so each +1 move lands on the next namesake, which must show its own bar
    // count and first close.
    ASSERT_EQ(bars.LoadCurrentSymbol(), 0);
    for (std::size_t row = 1; row < namesakes.size(); ++row) {
        bars.MoveSymbolIndex(+1);
        expectOnShow(namesakes[row]);
        // Another security of the same symbol is another security for whoever listens.
        EXPECT_EQ(heard.back(), SecurityChange::kAnother) << namesakes[row].name;
    }
    bars.MoveSymbolIndex(-4);
    expectOnShow(namesakes[1]);
    ASSERT_EQ(bars.LoadRow(5), 0);
    expectOnShow(namesakes[5]);
    // The table read again keeps the same security on show, not the first of its symbol.
    ASSERT_EQ(bars.LoadRow(1), 0);
    heard.clear();
    // RefreshTable rereads MASTER; the index stays at 1 and only kReloaded is heard, because the
    // same security stays on show.
    ASSERT_TRUE(bars.RefreshTable());
    EXPECT_EQ(bars.GetCurrentIndex(), 1);
    expectOnShow(namesakes[1]);
    EXPECT_EQ(heard, std::vector<SecurityChange>{SecurityChange::kReloaded});
    // The whole history at a period reads the file on show again.
    ChartNavigator navigator(bars);
    // A weekly period makes the navigator read the shown file's whole history, so every weekly
    // close must equal row 1's close.
    navigator.SetPeriod(BarPeriod::kWeekly, Size{800, 600});
    const ChartHistory* history = navigator.History();
    ASSERT_NE(history, nullptr);
    for (const PriceBar& bar : history->Bars()) {
        EXPECT_EQ(bar.close, namesakes[1].close);
    }
    EXPECT_TRUE(notifier.messages.empty());
}
