// Bars of a day, a week and a month made from a file's records, against groupings the test makes
// with the standard calendar.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <random>
#include <vector>

#include "quotes/period_bars.h"
#include "tests/support/calendar_bars.h"

namespace {

using namespace std::chrono;

// Builds a bar for a calendar day; hhmmss holds the time as six decimal digits, so 93000 is
// 09:30:00, and the default 0 leaves the bar untimed.
PriceBar Record(sys_days day, float open, float high, float low, float close, float volume,
                float openInterest, int hhmmss = 0) {
    const year_month_day date(day);
    PriceBar bar{};
    bar.date = PackDate(static_cast<int>(date.year()), static_cast<int>(unsigned(date.month())),
                        static_cast<int>(unsigned(date.day())));
    bar.time = PackTime(hhmmss / 10000, hhmmss / 100 % 100, hhmmss % 100);
    bar.open = open;
    bar.high = high;
    bar.low = low;
    bar.close = close;
    bar.volume = volume;
    bar.openInterest = openInterest;
    return bar;
}

// Weekdays from 20 December 2019 to 20 January 2021: two year turns, a week that spans the turn
// of 2020 (ISO week 53, Monday 28 December to Sunday 3 January) and every month end in between.
struct DailyFile {
    // records[i] is the bar for days[i]; the two vectors stay parallel so that a grouping key can
    // be taken from the day.
    std::vector<PriceBar> records;
    std::vector<sys_days> days;
};

DailyFile MakeDailyFile() {
    DailyFile file;
    // A fixed seed makes the file the same on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> move(-2.0f, 2.0f);
    float price = 100.0f;
    for (sys_days day = sys_days(2019y / December / 20); day <= sys_days(2021y / January / 20);
         day += days(1)) {
        const weekday wd(day);
        if (wd == Saturday || wd == Sunday) {
            continue;
        }
        // Open and close scatter around the previous close, high and low lie about a point beyond
        // them, and open interest is ten times the previous close.
        const float open = price + move(random), close = price + move(random);
        const float high = std::max(open, close) + 1.0f + move(random) * 0.25f;
        const float low = std::min(open, close) - 1.0f - move(random) * 0.25f;
        const float volume = static_cast<float>(1000 + random() % 9000);
        file.records.push_back(Record(day, open, high, low, close, volume, price * 10.0f));
        file.days.push_back(day);
        price = close;
    }
    return file;
}

// The expected bars of the file for a grouping key of the day, from the tests' own grouping.
template <typename Key>
std::vector<PriceBar> GroupedBy(const DailyFile& file, Key key) {
    // As used here, GroupRecords takes the record count, a key for each index and the values for
    // each index, and returns each group with the index of its last record and its combined
    // values.
    const std::vector<OracleBar> groups = GroupRecords(
        file.records.size(), [&](std::size_t i) { return key(file.days[i]); },
        [&](std::size_t i) {
            const PriceBar& r = file.records[i];
            return OracleRecord{r.open, r.high, r.low, r.close, r.volume, r.openInterest};
        });
    std::vector<PriceBar> bars;
    for (const OracleBar& group : groups) {
        // Starting from the group's last record gives the bar that record's date; the oracle's
        // values are then cast to float.
        PriceBar bar = file.records[group.last];
        bar.open = static_cast<float>(group.values.open);
        bar.high = static_cast<float>(group.values.high);
        bar.low = static_cast<float>(group.values.low);
        bar.close = static_cast<float>(group.values.close);
        bar.volume = static_cast<float>(group.values.volume);
        bar.openInterest = static_cast<float>(group.values.openInterest);
        bars.push_back(bar);
    }
    return bars;
}

void ExpectSameBars(const std::vector<PriceBar>& actual, const std::vector<PriceBar>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].date, expected[i].date);
        // Every bar compared here must have time 0, as the daily records have.
        EXPECT_EQ(actual[i].time, 0);
        EXPECT_EQ(actual[i].open, expected[i].open);
        EXPECT_EQ(actual[i].high, expected[i].high);
        EXPECT_EQ(actual[i].low, expected[i].low);
        EXPECT_EQ(actual[i].close, expected[i].close);
        // Volume alone gets a tolerance, since a sum of floats can round differently from the
        // oracle's.
        EXPECT_FLOAT_EQ(actual[i].volume, expected[i].volume);
        EXPECT_EQ(actual[i].openInterest, expected[i].openInterest);
    }
}

TEST(PeriodBarsTest, WeeksRunMondayToSundayAcrossYearTurns) {
    const DailyFile file = MakeDailyFile();
    const std::vector<PriceBar> weekly =
        MakePeriodBars(file.records, BarPeriod::kWeekly, false, true);
    ExpectSameBars(weekly, GroupedBy(file, WeekOf));
    // ISO week 53 of 2020 is one bar, dated Friday 1 January 2021.
    const DayNumber monday = PackDate(2020, 12, 28), sunday = PackDate(2021, 1, 3);
    int inWeek53 = 0;
    for (const PriceBar& bar : weekly) {
        // Counts the bars dated within week 53; each comparison adds 1 or 0.
        inWeek53 += bar.date >= monday && bar.date <= sunday;
    }
    // Monday 28 December to Sunday 3 January holds exactly one bar.
    EXPECT_EQ(inWeek53, 1);
    EXPECT_TRUE(std::any_of(weekly.begin(), weekly.end(),
                            [](const PriceBar& bar) { return bar.date == PackDate(2021, 1, 1); }));
}

TEST(PeriodBarsTest, MonthsQuartersAndYearsAreThoseOfTheCalendar) {
    const DailyFile file = MakeDailyFile();
    const std::vector<PriceBar> monthly =
        MakePeriodBars(file.records, BarPeriod::kMonthly, false, true);
    ExpectSameBars(monthly, GroupedBy(file, MonthOf));
    EXPECT_EQ(monthly.size(), 14u);  // December 2019 to January 2021
    // 31 January 2020 is a Friday, the month's last record.
    EXPECT_EQ(monthly[1].date, PackDate(2020, 1, 31));

    // Quarters and years of the calendar, against the tests' own grouping.
    const std::vector<PriceBar> quarterly =
        MakePeriodBars(file.records, BarPeriod::kQuarterly, false, true);
    ExpectSameBars(quarterly, GroupedBy(file, QuarterOf));
    EXPECT_EQ(quarterly.size(), 6u);  // the last quarter of 2019 to the first of 2021
    // 31 March 2020 is a Tuesday, so it is the quarter's last record.
    EXPECT_EQ(quarterly[1].date, PackDate(2020, 3, 31));
    const std::vector<PriceBar> yearly =
        MakePeriodBars(file.records, BarPeriod::kYearly, false, true);
    ExpectSameBars(yearly, GroupedBy(file, YearOf));
    // The years 2019, 2020 and 2021.
    EXPECT_EQ(yearly.size(), 3u);
    // 31 December 2020 is a Thursday, the year's last weekday.
    EXPECT_EQ(yearly[1].date, PackDate(2020, 12, 31));
}

TEST(PeriodBarsTest, IntradayRecordsMakeOneBarADay) {
    const sys_days first = 2003y / July / 3, second = 2003y / July / 4;
    const std::vector<PriceBar> records = {
        Record(first, 10, 12, 9, 11, 5, 1, 93000),   Record(first, 11, 15, 10, 14, 7, 2, 100000),
        Record(first, 14, 14, 8, 9, 1, 3, 173000),   Record(second, 20, 21, 19, 20, 4, 4, 93000),
        Record(second, 20, 22, 18, 21, 6, 5, 94500),
    };
    const std::vector<PriceBar> daily = MakePeriodBars(records, BarPeriod::kDaily, true, true);
    ASSERT_EQ(daily.size(), 2u);
    // The day's bar takes the date of its last record and drops the time. Worked from the three
    // records of 3 July: open 10 from the first, high max(12, 15, 14) = 15, low min(9, 10, 8) = 8,
    // close 9 and open interest 3 from the last, volume 5 + 7 + 1 = 13.
    EXPECT_EQ(daily[0].date, records[2].date);
    EXPECT_EQ(daily[0].time, 0);
    EXPECT_EQ(daily[0].open, 10);
    EXPECT_EQ(daily[0].high, 15);
    EXPECT_EQ(daily[0].low, 8);
    EXPECT_EQ(daily[0].close, 9);
    EXPECT_EQ(daily[0].volume, 13);
    EXPECT_EQ(daily[0].openInterest, 3);
    // The second day's close is that of its last record.
    EXPECT_EQ(daily[1].close, 21);
    // As stored, the records are the bars, times and all.
    const std::vector<PriceBar> stored = MakePeriodBars(records, BarPeriod::kAsStored, true, true);
    ASSERT_EQ(stored.size(), records.size());
    // The stored period keeps each record's time as it is.
    EXPECT_EQ(stored[1].time, records[1].time);
}

TEST(PeriodBarsTest, EdgeCases) {
    const sys_days monday = 2024y / June / 3;
    // One record: one bar, the record itself without a time.
    const PriceBar only = Record(monday, 5, 6, 4, 5, 100, 7, 120000);
    // A single record passed as a pointer and count.
    const std::vector<PriceBar> single =
        MakePeriodBars({&only, 1}, BarPeriod::kMonthly, false, true);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].close, 5);
    EXPECT_EQ(single[0].time, 0);
    // No records give no bars.
    EXPECT_TRUE(MakePeriodBars({}, BarPeriod::kWeekly, false, true).empty());

    // Fields the file lacks stay missing: no open, no volume, no open interest.
    const std::vector<PriceBar> lacking = {Record(monday, -1, 6, 4, 5, -1, -1),
                                           Record(monday + days(1), -1, 8, 3, 6, -1, -1)};
    // -1 marks a missing field; with the fourth argument false it passes through unchanged instead
    // of being combined, while high and low still combine.
    const std::vector<PriceBar> week = MakePeriodBars(lacking, BarPeriod::kWeekly, false, false);
    ASSERT_EQ(week.size(), 1u);
    EXPECT_EQ(week[0].open, -1);
    EXPECT_EQ(week[0].volume, -1);
    EXPECT_EQ(week[0].openInterest, -1);
    EXPECT_EQ(week[0].high, 8);
    EXPECT_EQ(week[0].low, 3);

    // Daily records at the daily period are the records; Sunday closes a week, Monday opens one.
    const std::vector<PriceBar> weekend = {Record(monday + days(6), 1, 1, 1, 1, 1, 1),
                                           Record(monday + days(7), 2, 2, 2, 2, 2, 2)};
    // 3 June 2024 is a Monday, so these records are Sunday 9 June and Monday 10 June; at the daily
    // period each daily record is its own bar.
    EXPECT_EQ(MakePeriodBars(weekend, BarPeriod::kDaily, false, true).size(), 2u);
    // Sunday and the following Monday fall in different weeks.
    EXPECT_EQ(MakePeriodBars(weekend, BarPeriod::kWeekly, false, true).size(), 2u);

    // Undated records stay apart from dated ones.
    std::vector<PriceBar> undated = {Record(monday, 1, 1, 1, 1, 1, 1),
                                     Record(monday, 2, 2, 2, 2, 2, 2)};
    // A date of 0 makes a bar of its own instead of joining Monday's week.
    undated[1].date = 0;
    EXPECT_EQ(MakePeriodBars(undated, BarPeriod::kWeekly, false, true).size(), 2u);
}

TEST(PeriodBarsTest, NamesAndCommandLineWords) {
    const struct {
        const char* word;
        bool known;
        BarPeriod period;
        const char* name;
    } cases[] = {
        {"stored", true, BarPeriod::kAsStored, ""},
        {"Daily", true, BarPeriod::kDaily, "Daily"},
        {"WEEKLY", true, BarPeriod::kWeekly, "Weekly"},
        {"monthly", true, BarPeriod::kMonthly, "Monthly"},
        {"Quarterly", true, BarPeriod::kQuarterly, "Quarterly"},
        {"yearly", true, BarPeriod::kYearly, "Yearly"},
        {"fortnightly", false, BarPeriod::kAsStored, ""},
        {"", false, BarPeriod::kAsStored, ""},
    };
    // A rejected word leaves period at kAsStored, whose name is the empty string; "stored" is the
    // word that selects kAsStored, and words match ignoring case.
    for (const auto& c : cases) {
        BarPeriod period = BarPeriod::kAsStored;
        EXPECT_EQ(ParsePeriod(c.word, period), c.known) << c.word;
        EXPECT_EQ(period, c.period) << c.word;
        EXPECT_STREQ(PeriodName(period), c.name) << c.word;
    }
}

}  // namespace
