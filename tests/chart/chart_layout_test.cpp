/*
 * Checks ComputeChartLayout's arithmetic on an 800 by 420 chart: the plot width, how many bars fit
 * at a spacing, which trailing bars are shown and where they land, how the height splits between
 * price and volume, and how BarIndexAt maps an x back to a bar. It also checks ScaledHeight and
 * ScaleMap, which turn values into truncated, clamped positions and back. The remaining tests
 * cover the volume and price label texts, the 95 and 5 percent label rules, and when top-edge
 * texts crowd.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "chart/chart_layout.h"

namespace {

// 745 units of plot at 4 apart give a fit of 186, yet only 185 bars are shown: first is 800 - 185
// = 615. The first shown bar sits at x 9 and each next one 4 further, so bar 799 lands at 9 + 184
// * 4 = 745.
TEST(ChartLayoutTest, Width800Spacing4ShowsTheLast185Bars) {
    const ChartLayout layout = ComputeChartLayout(800, 420, 4, 800, true);
    EXPECT_EQ(layout.plotWidth, 745);
    EXPECT_EQ(layout.fit, 186);
    EXPECT_EQ(layout.first, 615);
    EXPECT_EQ(layout.last, 799);
    EXPECT_EQ(layout.BarX(615), 9);
    EXPECT_EQ(layout.xLast, 745);
}

TEST(ChartLayoutTest, Bands) {
    // A 420 high window leaves a 400 unit chart, split 320 for prices and 80 for volume; price
    // level 0 is y 85 and level 320 is y 405.
    const ChartLayout withVolume = ComputeChartLayout(800, 420, 4, 10, true);
    EXPECT_EQ(withVolume.chartHeight, 400);
    EXPECT_EQ(withVolume.priceHeight, 320);
    EXPECT_EQ(withVolume.volumeHeight, 80);
    EXPECT_EQ(withVolume.PriceLevel(0), 85);
    EXPECT_EQ(withVolume.PriceLevel(320), 405);

    // Without volume the price band takes all 400 units.
    const ChartLayout withoutVolume = ComputeChartLayout(800, 420, 4, 10, false);
    EXPECT_EQ(withoutVolume.priceHeight, 400);
    EXPECT_EQ(withoutVolume.volumeHeight, 0);
}

TEST(ChartLayoutTest, WhichBarsAreShown) {
    struct Case {
        const char* name;
        int width, spacing, bars;
        int first, last, xLast;
    };
    // At spacing 0, treated as 1, the 745 units fit 744 bars, so bars 256 to 999 are shown. A fit
    // of 1 shows no bar: first equals the bar count and last is -1, as with no bars at all. A
    // width under the margin pushes first past the count, to 104 of 100. xLast is checked only
    // when HasBars holds.
    const Case cases[] = {
        {"short series starts at the left", 800, 4, 30, 0, 29, 125},
        {"one bar", 800, 4, 1, 0, 0, 9},
        {"exactly fit - 1 bars", 800, 4, 185, 0, 184, 745},
        {"spacing below 1 counts as 1", 800, 0, 1000, 256, 999, 749},
        {"fit of 1 shows nothing", 55 + 5, 4, 100, 100, -1, 0},
        {"narrower than the margin", 40, 4, 100, 104, -1, 0},
        {"no bars", 800, 4, 0, 0, -1, 0},
    };
    for (const Case& c : cases) {
        // One loop checks every row, so each failure is tagged with its case's name.
        SCOPED_TRACE(c.name);
        const ChartLayout layout = ComputeChartLayout(c.width, 420, c.spacing, c.bars, true);
        EXPECT_EQ(layout.first, c.first);
        EXPECT_EQ(layout.last, c.last);
        if (layout.HasBars()) {
            EXPECT_EQ(layout.xLast, c.xLast);
        }
    }
}

TEST(ChartLayoutTest, HeightsAreTruncatedAndClamped) {
    // ScaledHeight scales (value - minimum) / range to the height and truncates toward zero: 50 /
    // 100 * 320 = 160, 0.3 / 100 * 320 = 0.96 gives 0, and -3.2 gives -3.
    EXPECT_EQ(ScaledHeight(150.0f, 100.0f, 100.0f, 320), 160);
    EXPECT_EQ(ScaledHeight(100.3f, 100.0f, 100.0f, 320), 0);
    EXPECT_EQ(ScaledHeight(99.0f, 100.0f, 100.0f, 320), -3);  // toward zero
    EXPECT_EQ(ScaledHeight(150.0f, 150.0f, 0.0f, 320), 0);    // zero range: the bottom
    // Results far outside the height are clamped to plus or minus 1000000, and a NaN value gives
    // 0.
    EXPECT_EQ(ScaledHeight(3.0e38f, -3.0e38f, 1e-30f, 320), 1000000);
    EXPECT_EQ(ScaledHeight(-3.0e38f, 3.0e38f, 1e-30f, 320), -1000000);
    EXPECT_EQ(ScaledHeight(std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f, 320), 0);
}

TEST(ScaleMapTest, PositionsValuesAndFractions) {
    // Prices 100 to 200 on 320 units from y 85; volumes up to 1000 on 80 units from y 6.
    const ScaleMap price(100.0f, 100.0f, 320, 85);
    // Position is the base plus the scaled height: 500 of a 1000 range over 80 units is 40, so 6 +
    // 40 = 46.
    const ScaleMap volume(0.0f, 1000.0f, 80, 6);
    struct Case {
        const char* what;
        const ScaleMap& map;
        float value;
        int position;
    };
    const Case cases[] = {
        {"the minimum at the base", price, 100.0f, 85},
        {"the maximum at the top", price, 200.0f, 405},
        {"truncated toward the base", price, 100.3f, 85},
        {"below the minimum, truncated toward it", price, 99.0f, 82},
        {"half the volume", volume, 500.0f, 46},
        {"a volume the file lacks, below the base", volume, -1.0f, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.map.Position(c.value), c.position) << c.what;
    }
    EXPECT_EQ(ScaleMap(0.0f, 0.0f, 80, 6).Position(500.0f), 6);   // a zero range: the base
    // A range of -1 still maps: a value of -1 lands 80 units above base 6, at 86.
    EXPECT_EQ(ScaleMap(0.0f, -1.0f, 80, 6).Position(-1.0f), 86);  // a file without volume
    // The inverse gives the value at any position, whole units or not.
    EXPECT_DOUBLE_EQ(price.Value(85.0), 100.0);
    EXPECT_DOUBLE_EQ(price.Value(405.0), 200.0);
    EXPECT_DOUBLE_EQ(price.Value(245.0), 150.0);
    // Value inverts Position without truncating: 85.5 is 0.5 of the 320 units above the base, so
    // 100 + 0.5 / 320 * 100 = 100.15625.
    EXPECT_DOUBLE_EQ(price.Value(85.5), 100.15625);
    EXPECT_DOUBLE_EQ(ScaleMap(3.0f, 1.0f, 0, 10).Value(50.0), 3.0);  // an empty pane: the minimum
    // Fraction is the value's share of the range, 0.5 halfway, and 0 when the range is zero.
    EXPECT_FLOAT_EQ(price.Fraction(150.0f), 0.5f);
    EXPECT_EQ(ScaleMap(150.0f, 0.0f, 320, 85).Fraction(150.0f), 0.0f);
}

TEST(ChartLayoutTest, LabelTexts) {
    // Volumes under 1000 print as whole numbers. From 1000 the count of thousands is truncated and
    // marked K, so 1234567 gives 1234K.
    EXPECT_EQ(VolumeLabel(999.0f), "999");
    EXPECT_EQ(VolumeLabel(1000.0f), "  1K");
    EXPECT_EQ(VolumeLabel(1234567.0f), "1234K");
    EXPECT_EQ(VolumeLabel(0.0f), "  0");
    EXPECT_EQ(VolumeLabel(-1.0f), " -1");
    // Past six digits of thousands the label counts millions, then billions.
    EXPECT_EQ(VolumeLabel(999999000.0f), "999999K");
    EXPECT_EQ(VolumeLabel(4135000000.0f), "4135M");
    EXPECT_EQ(VolumeLabel(2.5e15f), "2500000G");
    // A volume too large even in billions stops at the largest int, 2147483647.
    EXPECT_EQ(VolumeLabel(3.0e38f), "2147483647G");
    // Prices of 1 and above keep two decimals.
    EXPECT_EQ(PriceLabel(0.0f), "  0.00");
    EXPECT_EQ(PriceLabel(1234.5f), "1234.50");
    // Below 1 a price keeps three significant digits.
    EXPECT_EQ(PriceLabel(0.0056f), "0.00560");
    EXPECT_EQ(PriceLabel(0.5f), " 0.500");
    EXPECT_EQ(PriceLabel(1.0f), "  1.00");
}

TEST(ChartLayoutTest, LabelConditionsAtExactly95And5Percent) {
    const ScaleMap price(100.0f, 100.0f, 320, 85);
    // At exactly 95 percent of the range the highest price label is hidden, and just below it is
    // shown. The lowest price label needs strictly more than 5 percent.
    EXPECT_FALSE(ShowsHighestPrice(price.Fraction(195.0f)));
    EXPECT_TRUE(ShowsHighestPrice(price.Fraction(194.99f)));
    EXPECT_FALSE(ShowsLowestPrice(price.Fraction(105.0f)));
    EXPECT_TRUE(ShowsLowestPrice(price.Fraction(105.01f)));
}

TEST(ChartLayoutTest, TopEdgeTextsThatWouldCollideAreCrowded) {
    // Dates of 6 units per character ("010102" is 36 wide), a title of symbol and name.
    const TopEdgeWidths texts{36, 36, 18, 60, 18};
    struct Case {
        const char* what;
        int bars;
        int width;
        bool crowded;
    };
    const Case cases[] = {
        {"a full chart", 800, 800, false},
        {"a narrow window, the symbol alone fits between the dates", 800, 200, false},
        {"six bars: the last date runs into the first", 6, 800, true},
        {"twenty bars: the title sits on the dates", 20, 800, true},
        {"one bar", 1, 1500, true},
    };
    for (const Case& c : cases) {
        const ChartLayout layout = ComputeChartLayout(c.width, 420, 4, c.bars, true);
        // ASSERT ends the whole test at once if any case shows no bar.
        ASSERT_TRUE(layout.HasBars()) << c.what;
        EXPECT_EQ(TopEdgeCrowded(layout, texts), c.crowded) << c.what << " xLast " << layout.xLast;
    }
}

TEST(ChartLayoutTest, BarUnderTheMouse) {
    const ChartLayout layout = ComputeChartLayout(800, 420, 4, 800, true);
    // Bar 615 at x 9 answers up to just under 11, and bar 616 takes over just after. 747.5 lies
    // past bar 799 at x 745, and 6.9 lies left of the first bar, so both give -1, as does any x on
    // an empty chart.
    EXPECT_EQ(BarIndexAt(layout, 9), 615);
    EXPECT_EQ(BarIndexAt(layout, 10.9), 615);
    EXPECT_EQ(BarIndexAt(layout, 11.1), 616);
    EXPECT_EQ(BarIndexAt(layout, 745), 799);
    EXPECT_EQ(BarIndexAt(layout, 747.5), -1);
    EXPECT_EQ(BarIndexAt(layout, 6.9), -1);
    EXPECT_EQ(BarIndexAt(ComputeChartLayout(800, 420, 4, 0, true), 9), -1);
}

}  // namespace
