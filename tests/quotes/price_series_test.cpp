/*
 * Tests for how PriceSeries is allocated, counted, freed and indexed, and for MovingAverage over a
 * float column. The first group checks the two layouts AllocPriceSeries picks by row count. The
 * first is a single shared block in which each column steps by its own stride from its own offset.
 * The second is a separate array per storage slot. The MovingAverage fixture fills a source
 * column, runs the average into a target column, and checks each row.
 */
#include <gtest/gtest.h>

#include "quotes/moving_average.h"
#include "quotes/price_series.h"

namespace {

// At 2321 rows every column lives in one block, so storage[1] stays null: date steps by 14, and
// close steps by 7 from offset 4. One more row switches to separate arrays, where close has stride
// 1 and offset 0 and every storage slot is filled.
TEST(PriceSeriesTest, UpTo2321RowsIsOneBlockBeyondSevenArrays) {
    PriceSeries series;
    ASSERT_EQ(AllocPriceSeries(series, 2321), kQuoteOk);
    EXPECT_EQ(series.date.stride, 14);
    EXPECT_EQ(series.time.offset, 1);
    EXPECT_EQ(series.close.stride, 7);
    EXPECT_EQ(series.close.offset, 4);
    EXPECT_EQ(series.storage[1], nullptr);
    FreePriceSeries(series);

    ASSERT_EQ(AllocPriceSeries(series, 2322), kQuoteOk);
    EXPECT_EQ(series.date.stride, 2);
    EXPECT_EQ(series.time.offset, 1);
    EXPECT_EQ(series.close.stride, 1);
    EXPECT_EQ(series.close.offset, 0);
    for (void* array : series.storage)
        EXPECT_NE(array, nullptr);
    FreePriceSeries(series);
    // FreePriceSeries resets capacity and nulls the storage, which is why the same object could be
    // allocated again after the earlier free.
    EXPECT_EQ(series.capacity, 0);
    EXPECT_EQ(series.storage[0], nullptr);
}

TEST(PriceSeriesTest, ColumnsOfBothLayoutsHoldTheirOwnValues) {
    // 800 rows falls in the shared-block layout and 3000 in the separate-array one, so writes to
    // each column must land apart from the others in both.
    for (int rows : {800, 3000}) {
        PriceSeries series;
        ASSERT_EQ(AllocPriceSeries(series, rows), kQuoteOk);
        EXPECT_EQ(series.rowCount, rows);
        for (int i = 0; i < rows; ++i) {
            // A fresh allocation reads as zero before any write.
            EXPECT_EQ(series.close[i], 0.0f);
            series.date[i] = static_cast<DayNumber>(i);
            series.time[i] = static_cast<PackedTime>(i + 1);
            series.open[i] = 1.0f * i;
            series.openInterest[i] = 7.0f * i;
        }
        for (int i = 0; i < rows; ++i) {
            ASSERT_EQ(series.date[i], i);
            ASSERT_EQ(series.time[i], i + 1);
            ASSERT_EQ(series.open[i], 1.0f * i);
            ASSERT_EQ(series.openInterest[i], 7.0f * i);
        }
        FreePriceSeries(series);
    }
}

TEST(PriceSeriesTest, CountCannotExceedTheCapacity) {
    PriceSeries series;
    ASSERT_EQ(AllocPriceSeries(series, 10), kQuoteOk);
    // A count above the capacity is refused with kQuoteMalloc and leaves rowCount at 10; a valid
    // count is copied into every column's own count.
    EXPECT_EQ(SetPriceSeriesCount(series, 11), kQuoteMalloc);
    EXPECT_EQ(series.rowCount, 10);
    EXPECT_EQ(SetPriceSeriesCount(series, 4), kQuoteOk);
    EXPECT_EQ(series.close.count, 4);
    EXPECT_EQ(series.date.count, 4);
    EXPECT_EQ(AllocPriceSeries(series, -1), kQuoteInvalidParm);
    FreePriceSeries(series);
}

class MovingAverageTest : public ::testing::Test {
protected:
    void SetUp() override {
        AllocColumn(m_source, 800);
        AllocColumn(m_target, 800);
    }
    void TearDown() override {
        FreeColumn(m_source);
        FreeColumn(m_target);
    }
    // Writes from row 0 and sets the column count to the number written, so MovingAverage sees
    // only these rows; the count is 16-bit.
    void SetCloses(std::initializer_list<float> closes) {
        int i = 0;
        for (float close : closes)
            m_source[i++] = close;
        m_source.count = static_cast<std::int16_t>(i);
    }
    SeriesColumn<float> m_source;
    SeriesColumn<float> m_target;
};

// Length 3 from start 0: row 2 is (1+2+3)/3 = 2 and row 4 is (3+4+5)/3 = 4; rows 0 and 1 have
// fewer than three values and get 0.
TEST_F(MovingAverageTest, RowsBeforeTheFullWindowAreZero) {
    SetCloses({1, 2, 3, 4, 5});
    MovingAverage(m_source, m_target, 3, 0);
    const float expected[] = {0, 0, 2, 3, 4};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m_target[i], expected[i]) << i;
}

// A window longer than the series still writes every row, as 0, over the 99 preset here.
TEST_F(MovingAverageTest, AShortSeriesHasNoAverage) {
    SetCloses({1, 2, 3, 4, 5});
    for (int i = 0; i < 5; ++i)
        m_target[i] = 99.0f;
    MovingAverage(m_source, m_target, 10, 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m_target[i], 0.0f) << i;
}

// Lengths 0 and -5 give 0 in every row instead of dividing by the length.
TEST_F(MovingAverageTest, LengthsBelowOneGiveNoAverageAndNoDivision) {
    SetCloses({1, 2, 3});
    for (int length : {0, -5}) {
        MovingAverage(m_source, m_target, length, 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(m_target[i], 0.0f);
    }
}

TEST_F(MovingAverageTest, RunningSumIsAFloatStepsAreDouble) {
    // Values whose float sum loses digits: the result must follow the running float sum, not a
    // fresh sum per window.
    int count = 0;
    for (int i = 0; i < 300; ++i)
        m_source[count++] = 1000.0f + 0.1f * static_cast<float>(i % 7);
    m_source.count = static_cast<std::int16_t>(count);
    MovingAverage(m_source, m_target, 20, 0);
    // The expected values redo the algorithm: a float sum of the first 20 values, then each step
    // adds the entering value and drops the leaving one in double, keeps the float of that as the
    // running sum, and divides the double by 20.
    float sum = 0.0f;
    for (int i = 0; i < 20; ++i)
        sum = sum + m_source[i];
    EXPECT_EQ(m_target[19], sum / 20.0f);
    for (int i = 20; i < count; ++i) {
        const double next = static_cast<double>(sum) + m_source[i] - m_source[i - 20];
        sum = static_cast<float>(next);
        ASSERT_EQ(m_target[i], static_cast<float>(next / 20)) << i;
    }
}

TEST_F(MovingAverageTest, RowsBeforeStartAreUntouched) {
    SetCloses({1, 2, 3, 4, 5, 6});
    m_target[0] = 42.0f;
    // Start 1 begins the window count at row 1, so row 1 has a single value and gets 0, not
    // (1+2)/2. Row 2 is (2+3)/2 = 2.5 and row 5 is (5+6)/2 = 5.5, while row 0 keeps its 42.
    MovingAverage(m_source, m_target, 2, 1);
    EXPECT_EQ(m_target[0], 42.0f);
    EXPECT_EQ(m_target[1], 0.0f);
    EXPECT_EQ(m_target[2], 2.5f);
    EXPECT_EQ(m_target[5], 5.5f);
}

}  // namespace
