#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "chart/bars.h"
#include "quotes/moving_average.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/recording_notifier.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

namespace {

TEST(BarsTest, ResetState) {
    CBars bars;
    EXPECT_EQ(bars.GetSymbolCount(), 0);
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
    void SetUp() override {
        QuoteDirectoryWriter writer;
        writer.AddSecurity(SimpleSecurity("AAA", "FIRST", 1200));
        writer.AddSecurity(SimpleSecurity("IBM", "SECOND", 30));
        writer.AddSecurity(SimpleSecurity("CCC", "THIRD", 5));
        writer.Write(m_dir.path());
        ASSERT_EQ(m_bars.SetMasterPath(m_dir.File("MASTER").c_str()), 1);
        ASSERT_EQ(m_bars.ReadMaster(), 0);
    }
    TempDir m_dir;
    RecordingNotifier m_notifier;
    CBars m_bars{&m_notifier};
};

TEST_F(LoadedBarsTest, LoadsTheLast800DaysWithBothAverages) {
    ASSERT_EQ(m_bars.LoadCurrentSymbol(), 0);
    ASSERT_TRUE(m_bars.IsSeriesLoaded());
    const PriceSeries& series = m_bars.Series();
    EXPECT_EQ(series.rowCount, 800);
    EXPECT_EQ(series.close[0], 401.0f);
    EXPECT_EQ(series.close[799], 1200.0f);
    EXPECT_EQ(m_bars.MA1()[8], 0.0f);
    EXPECT_EQ(m_bars.MA1()[9], 405.5f);  // mean of 401..410
    EXPECT_EQ(m_bars.MA2()[19], 410.5f);

    m_bars.MoveSymbolIndex(1);
    EXPECT_EQ(m_bars.Series().rowCount, 30);
}

TEST_F(LoadedBarsTest, LengthSettersRecomputeOnlyWhenLoaded) {
    m_bars.SetMA1Length(5);
    EXPECT_EQ(m_bars.GetMA1Length(), 5);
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
    EXPECT_EQ(m_bars.MoveSymbolIndex(1), 1);
    EXPECT_EQ(m_bars.GetCurrentIndex(), 2);
    EXPECT_EQ(m_bars.Series().rowCount, 5);  // reloaded the last row
    m_bars.MoveSymbolIndex(-1);
    EXPECT_EQ(m_bars.MoveSymbolIndex(-5), 1);
    EXPECT_EQ(m_bars.GetCurrentIndex(), 0);
    EXPECT_EQ(m_bars.HasPreviousSymbol(), 0);
    EXPECT_TRUE(m_notifier.messages.empty());
}

TEST_F(LoadedBarsTest, SearchIsExactAndCaseSensitive) {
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
    m_bars.Reset();
    EXPECT_EQ(m_bars.GetSymbolCount(), 0);
    EXPECT_EQ(m_bars.IsSeriesLoaded(), 0);
    EXPECT_EQ(m_bars.GetBarSpace(), 4);
    EXPECT_EQ(m_bars.GetMasterPath(), nullptr);
}

TEST(BarsTest, AnEmptyTableLoadsNothingAndSaysNothing) {
    TempDir dir;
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
