// Bars of 5, 15, 30 and 60 minutes made from intraday records, against groupings the test makes
// from the clock, and the interval the records are stored at.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "quotes/period_bars.h"

namespace {

// Two sessions of one-minute records, 09:30 to 16:00, with a gap of twenty minutes in the first
// and prices that wander.
std::vector<PriceBar> MinuteRecords() {
    std::vector<PriceBar> records;
    // A fixed seed makes the wandering prices the same on every run.
    std::mt19937 random(18);
    std::uniform_real_distribution<float> step(-0.5f, 0.5f);
    float price = 100.0f;
    for (int day = 0; day < 2; ++day) {
        // Each session has 391 one-minute records, 09:30 to 16:00 inclusive; the first loses the
        // twenty from 11:05 to 11:24.
        for (int minute = 9 * 60 + 30; minute <= 16 * 60; ++minute) {
            if (day == 0 && minute >= 11 * 60 + 5 && minute < 11 * 60 + 25) {
                continue;
            }
            // Each record opens at the previous close, across the change of day too.
            const float open = price;
            price += step(random);
            PriceBar record{};
            record.date = PackDate(2024, 3, 12 + day);
            record.time = PackTime(minute / 60, minute % 60, 0);
            record.open = open;
            record.close = price;
            record.high = std::max(open, price) + 0.25f;
            record.low = std::min(open, price) - 0.25f;
            // Volume cycles from 1 to 7, and open interest is the minute of the day, so a bar
            // whose open interest comes from the wrong record shows.
            record.volume = static_cast<float>(minute % 7 + 1);
            record.openInterest = static_cast<float>(minute);
            records.push_back(record);
        }
    }
    return records;
}

TEST(MinuteBarsTest, EachIntervalOfTheDayMakesOneBarTimedByItsLastRecord) {
    const std::vector<PriceBar> records = MinuteRecords();
    for (const auto& [period, minutes] :
         std::vector<std::pair<BarPeriod, int>>{{BarPeriod::kMinutes5, 5},
                                                {BarPeriod::kMinutes15, 15},
                                                {BarPeriod::kMinutes30, 30},
                                                {BarPeriod::kMinutes60, 60}}) {
        SCOPED_TRACE(minutes);
        // The records of each (day, interval) in order.
        std::map<std::pair<int, int>, std::vector<PriceBar>> groups;
        for (const PriceBar& record : records) {
            int hours, mins, seconds;
            SplitTime(record.time, hours, mins, seconds);
            // Intervals count from midnight: at 15 minutes, 09:30 gives 570 / 15 = 38 and 09:44
            // gives 38 too, while 16:00 gives 64 and forms a bar of its own. The map orders groups
            // by date, then interval, which is the bars' order.
            groups[{record.date, (hours * 60 + mins) / minutes}].push_back(record);
        }
        const std::vector<PriceBar> bars = MakePeriodBars(records, period, true, true);
        // Intervals inside the gap have no records and so no bar; at 5 minutes these are 11:05,
        // 11:10, 11:15 and 11:20.
        ASSERT_EQ(bars.size(), groups.size());
        std::size_t i = 0;
        for (const auto& [key, group] : groups) {
            const PriceBar& bar = bars[i++];
            float high = group.front().high, low = group.front().low, volume = 0.0f;
            for (const PriceBar& record : group) {
                high = std::max(high, record.high);
                low = std::min(low, record.low);
                volume += record.volume;
            }
            // The bar's date, time, close and open interest come from the group's last record, its
            // open from the first, high and low from the extremes, and volume from the sum.
            EXPECT_EQ(bar.date, group.back().date);
            EXPECT_EQ(bar.time, group.back().time);
            EXPECT_EQ(bar.open, group.front().open);
            EXPECT_EQ(bar.high, high);
            EXPECT_EQ(bar.low, low);
            EXPECT_EQ(bar.close, group.back().close);
            EXPECT_EQ(bar.volume, volume);
            EXPECT_EQ(bar.openInterest, group.back().openInterest);
        }
    }
}

TEST(MinuteBarsTest, DailyRecordsAtAMinutePeriodAreTheRecords) {
    std::vector<PriceBar> records = MinuteRecords();
    for (PriceBar& record : records) {
        record.time = 0;
    }
    records.resize(10);
    // With the third argument false the ten zero-time records are taken as daily, and at 15
    // minutes each stays a bar of its own.
    EXPECT_EQ(MakePeriodBars(records, BarPeriod::kMinutes15, false, true).size(), 10u);
    // PeriodBarsAreRecords tells when no grouping happens: a minute period over daily records, but
    // not over intraday ones.
    EXPECT_TRUE(PeriodBarsAreRecords(BarPeriod::kMinutes60, false));
    EXPECT_FALSE(PeriodBarsAreRecords(BarPeriod::kMinutes60, true));
}

TEST(MinuteBarsTest, StoredIntervalAndWords) {
    const std::vector<PriceBar> records = MinuteRecords();
    // Records one minute apart give an interval of 1.
    EXPECT_EQ(StoredIntervalMinutes(records), 1);
    EXPECT_STREQ(IntervalName(StoredIntervalMinutes(records)), "1-minute");
    const std::vector<PriceBar> quarters =
        MakePeriodBars(records, BarPeriod::kMinutes15, true, true);
    // The 15-minute bars still report 15, though the gap and the lone 16:00 bar leave some of them
    // other than 15 minutes apart.
    EXPECT_STREQ(IntervalName(StoredIntervalMinutes(quarters)), "15-minute");
    EXPECT_EQ(StoredIntervalMinutes({}), 0);
    // An interval without a name gives an empty string, not a null pointer.
    EXPECT_STREQ(IntervalName(7), "");
    for (const auto& [word, period, name] :
         std::vector<std::tuple<const char*, BarPeriod, const char*>>{
             {"5min", BarPeriod::kMinutes5, "5-minute"},
             {"15MIN", BarPeriod::kMinutes15, "15-minute"},
             {"30min", BarPeriod::kMinutes30, "30-minute"},
             {"60min", BarPeriod::kMinutes60, "60-minute"}}) {
        BarPeriod parsed = BarPeriod::kAsStored;
        // Words are matched ignoring case, as "15MIN" shows.
        EXPECT_TRUE(ParsePeriod(word, parsed)) << word;
        EXPECT_EQ(parsed, period);
        EXPECT_STREQ(PeriodName(period), name);
    }
    BarPeriod parsed = BarPeriod::kAsStored;
    // Only the four listed minute counts are accepted.
    EXPECT_FALSE(ParsePeriod("10min", parsed));
}

}  // namespace
