// Where points fall among the bars of each period: the bar that contains their date, the next bar
// after a date no bar contains, and the period's calendar beyond the bars.

#include "drawings/bar_timeline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "quotes/period_bars.h"
#include "tests/drawings/drawing_bars.h"
#include "tests/support/calendar_bars.h"

namespace {

using namespace std::chrono;

// Builds a point on `day`; the default of -1 seconds gives a whole-day point with no time of day,
// as later cases use it.
DrawingPoint At(sys_days day, int seconds = -1) {
    DrawingPoint point;
    point.date = Day(day);
    point.seconds = seconds;
    return point;
}

// Gives the seconds since midnight; for example, Clock(9, 30) is 9 * 3600 + 30 * 60, which is
// 34200.
constexpr int Clock(int hours, int minutes) {
    return hours * 3600 + minutes * 60;
}

// Monday 8 to Friday 19 January 2024 without Monday 15 (a holiday): nine bars, 0 to 8.
std::vector<PriceBar> JanuaryDays() {
    // Gives the weekdays 8 to 12 January (bars 0 to 4) and 16 to 19 January (bars 5 to 8), leaving
    // out the listed 15 January.
    return DailyRecords(2024y / January / 8, 2024y / January / 19, {2024y / January / 15});
}

// Beyond the bars, positions count weekdays. After 19 January (bar 8), 22 January is 9 and 24
// January is 11. 19 February is 21 weekdays on, so it is 29. Before the first bar, 1 to 5 January
// are -5 to -1.
TEST(BarTimelineTest, DailyPointsFallInTheirDayTheNextBarOrTheWeekdaysBeyond) {
    const std::vector<PriceBar> bars = JanuaryDays();
    const BarTimeline timeline(bars, BarPeriod::kDaily, false);
    const struct {
        const char* name;
        sys_days day;
        double position;
    } cases[] = {
        {"a bar's day", 2024y / January / 10, 2},
        {"the first bar", 2024y / January / 8, 0},
        {"the last bar", 2024y / January / 19, 8},
        {"a holiday: the next bar", 2024y / January / 15, 5},
        {"a Saturday before a holiday: the next bar", 2024y / January / 13, 5},
        {"the Saturday after the last bar: the next weekday", 2024y / January / 20, 9},
        {"the Wednesday after", 2024y / January / 24, 11},
        {"a month later", 2024y / February / 19, 29},
        {"the Sunday before the first bar: the first bar", 2024y / January / 7, 0},
        {"the Friday before", 2024y / January / 5, -1},
        {"a week before", 2024y / January / 1, -5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(timeline.Position(At(c.day)), c.position) << c.name;
        // A time of day makes no difference among daily bars.
        EXPECT_EQ(timeline.Position(At(c.day, Clock(10, 30))), c.position) << c.name;
    }
}

// Each case gives the date of the period's calendar bar that lies `ahead` bars after the last bar,
// or before the first bar when `ahead` is negative. Dates that fall on a weekend step back to the
// Friday, as with 28 June 2024 and 29 December 2028.
TEST(BarTimelineTest, BeyondTheBarsEachPeriodGoesOnByItsCalendar) {
    const std::vector<PriceBar> records = JanuaryDays();
    const struct {
        BarPeriod period;
        int ahead;
        sys_days day;  // of the calendar's bar `ahead` bars after the last
    } cases[] = {
        {BarPeriod::kDaily, 1, 2024y / January / 22},
        {BarPeriod::kDaily, 6, 2024y / January / 29},
        {BarPeriod::kWeekly, 1, 2024y / January / 26},  // the week's Friday
        {BarPeriod::kWeekly, 52, 2025y / January / 17},
        {BarPeriod::kMonthly, 1, 2024y / February / 29},  // the month's last weekday
        {BarPeriod::kMonthly, 2, 2024y / March / 29},
        {BarPeriod::kMonthly, 12, 2025y / January / 31},
        {BarPeriod::kQuarterly, 1, 2024y / June / 28},  // 30 June 2024 is a Sunday
        {BarPeriod::kQuarterly, 4, 2025y / March / 31},
        {BarPeriod::kYearly, 1, 2025y / December / 31},
        {BarPeriod::kYearly, 3, 2027y / December / 31},
        {BarPeriod::kYearly, 4, 2028y / December / 29},  // a Sunday and Saturday at the end
        {BarPeriod::kYearly, 5, 2029y / December / 31},
        {BarPeriod::kDaily, -3, 2024y / January / 3},
        {BarPeriod::kWeekly, -1, 2024y / January / 5},
        {BarPeriod::kMonthly, -1, 2023y / December / 29},
        {BarPeriod::kYearly, -1, 2023y / December / 29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(PeriodName(c.period)) + " " + std::to_string(c.ahead));
        const std::vector<PriceBar> bars = MakePeriodBars(records, c.period, false, true);
        const BarTimeline timeline(bars, c.period, false);
        // A positive `ahead` counts from the last bar, Count() - 1. A negative one is the position
        // itself, so -1 is the bar just before bar 0.
        const double position = c.ahead > 0 ? timeline.Count() - 1 + c.ahead : c.ahead;
        DrawingPoint point;
        // PointAt gives the bar's calendar day with no time of day, and Position must bring that
        // point back to the same position.
        ASSERT_TRUE(timeline.PointAt(position, point));
        EXPECT_EQ(point.date, Day(c.day));
        EXPECT_FALSE(point.HasTime());
        EXPECT_EQ(timeline.Position(point), position);
    }
}

TEST(BarTimelineTest, BeyondTheLastDateADayNumberHoldsThereIsNoPoint) {
    // Bars end on 31 December 2099. One position past them, NaN or 1e300 gives no point, while
    // Count() - 1.4 rounds to the last bar, 31 December.
    const std::vector<PriceBar> bars = DailyRecords(2099y / December / 21, 2099y / December / 31);
    const BarTimeline timeline(bars, BarPeriod::kDaily, false);
    DrawingPoint point;
    EXPECT_FALSE(timeline.PointAt(timeline.Count(), point));
    EXPECT_FALSE(timeline.PointAt(NAN, point));
    EXPECT_FALSE(timeline.PointAt(1e300, point));
    EXPECT_TRUE(timeline.PointAt(timeline.Count() - 1.4, point));
    EXPECT_EQ(point.date, Day(2099y / December / 31));

    // An empty timeline places no point (Position is NaN) and yields none (PointAt fails).
    const BarTimeline empty({}, BarPeriod::kDaily, false);
    EXPECT_TRUE(std::isnan(empty.Position(At(2024y / January / 8))));
    EXPECT_FALSE(empty.PointAt(0, point));
}

// Under kAsStored, the Monday records are read as weeks and the first-weekday records as months.
// 2023 has 52 weekly records, 0 to 51, so the week of Monday 8 January 2024 is 53. February 2024
// is one month past January 2024 (12), so it is 13.
TEST(BarTimelineTest, RecordsAsStoredGoByTheCalendarTheirSpacingShows) {
    // Weekly records dated Monday, monthly records dated the first weekday.
    std::vector<PriceBar> weekly, monthly;
    for (sys_days day = 2023y / January / 2; day <= sys_days(2023y / December / 25);
         day += weeks(1))
        weekly.push_back(Record(Day(day), 0, 1.0f));
    for (int month = 1; month <= 12; ++month) {
        sys_days day = 2023y / month / 1;
        while (!IsWeekday(day))
            day += days(1);
        monthly.push_back(Record(Day(day), 0, 1.0f));
    }
    const BarTimeline weeks(weekly, BarPeriod::kAsStored, false);
    EXPECT_EQ(weeks.Position(At(2023y / January / 11)), 1);  // a Wednesday: its week's record
    EXPECT_EQ(weeks.Position(At(2024y / January / 10)), 53);
    const BarTimeline months(monthly, BarPeriod::kDaily, false);
    EXPECT_EQ(months.Position(At(2023y / March / 20)), 2);
    EXPECT_EQ(months.Position(At(2024y / February / 10)), 13);
}

// Five-minute bars of 09:30 to 15:55 on Thursday 18 and Friday 19 January 2024.
TEST(BarTimelineTest, MinuteBarsGoOnThroughTheTradingHoursOfWeekdays) {
    std::mt19937 random(1);
    const std::vector<PriceBar> records =
        IntradayRecords(2024y / January / 18, 2024y / January / 19, 5, Clock(9, 30), Clock(15, 55),
                        1000000, random);
    const BarTimeline timeline(records, BarPeriod::kMinutes5, true);
    // From 09:30 to 15:55 in five-minute steps there are 385 / 5 + 1 = 78 bars a day, so Friday
    // runs from 78 to 155. 10:02 falls in the 10:00 bar, the sixth after 09:30, which is 78 + 6.
    ASSERT_EQ(timeline.Count(), 2 * 78);
    const double last = timeline.Count() - 1;
    const struct {
        const char* name;
        DrawingPoint point;
        double position;
    } cases[] = {
        {"a bar's interval", At(2024y / January / 19, Clock(10, 2)), 78 + 6},
        {"a whole day: its last bar", At(2024y / January / 18), 77},
        {"before the opening: the first bar", At(2024y / January / 19, Clock(8, 0)), 78},
        {"after the close: the next day's first", At(2024y / January / 19, Clock(16, 30)),
         last + 1},
        {"Saturday: Monday's first", At(2024y / January / 20, Clock(12, 0)), last + 1},
        {"Monday 10:00", At(2024y / January / 22, Clock(10, 0)), last + 7},
        {"Monday as a whole day: its last bar", At(2024y / January / 22), last + 78},
        {"Wednesday before, 15:55", At(2024y / January / 17, Clock(15, 55)), -1},
        {"Wednesday before, 09:30", At(2024y / January / 17, Clock(9, 30)), -78},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(timeline.Position(c.point), c.position) << c.name;
    }
    DrawingPoint point;
    // Monday 22 January begins at last + 1 with 09:30. Its 78 bars end at last + 78, so last + 79
    // is Tuesday 09:30 and last + 80 is Tuesday 09:35.
    ASSERT_TRUE(timeline.PointAt(last + 1, point));
    EXPECT_EQ(point, At(2024y / January / 22, Clock(9, 30)));
    ASSERT_TRUE(timeline.PointAt(last + 80, point));
    EXPECT_EQ(point, At(2024y / January / 23, Clock(9, 35)));
}

// ---- A thousand random lines: each end, placed at one period, lands in the bar containing its
// date at every period, and back on the period it was drawn at on the very pixels it was placed.

struct Security {
    const char* name;
    std::vector<PriceBar> records;
    bool intraday;
    std::vector<BarPeriod> periods;
};

// The timeline is declared after `bars`, so it is built from the moved-in vector. Copying is
// deleted, and the test keeps each PeriodBars behind a unique_ptr so it is never moved.
struct PeriodBars {
    BarPeriod period;
    std::vector<PriceBar> bars;
    BarTimeline timeline;
    PeriodBars(BarPeriod p, std::vector<PriceBar> b, bool intraday)
        : period(p), bars(std::move(b)), timeline(bars, p, intraday) {}
    PeriodBars(const PeriodBars&) = delete;
};

// The calendar group of a day at `period`, from the standard calendar.
long GroupOf(BarPeriod period, DayNumber date) {
    const sys_days day = SysDay(date);
    switch (period) {
        case BarPeriod::kWeekly:
            return WeekOf(day);
        case BarPeriod::kMonthly:
            return MonthOf(day);
        case BarPeriod::kQuarterly:
            return QuarterOf(day);
        case BarPeriod::kYearly:
            return YearOf(day);
        // Daily, as-stored and minute periods group by the day itself, its day count since the
        // epoch.
        default:
            return day.time_since_epoch().count();
    }
}

// Whether the bar at `position` of `at` (a bar, or the calendar's beyond them) contains `point`.
::testing::AssertionResult ContainsPoint(const PeriodBars& at, bool intraday, double position,
                                         const DrawingPoint& point) {
    DrawingPoint bar, next;
    if (position != std::round(position) || !at.timeline.PointAt(position, bar))
        return ::testing::AssertionFailure() << "no bar at " << position;
    // Stays 0 for daily securities, so only the calendar group is compared.
    const int minutes = intraday ? PeriodMinutes(at.period) : 0;
    const bool exact = intraday && at.period == BarPeriod::kAsStored;
    bool contains = GroupOf(at.period, bar.date) == GroupOf(at.period, point.date);
    if (contains && (minutes > 0 || exact)) {
        if (!point.HasTime()) {
            // A whole day among bars with times: its last bar.
            contains = bar.date == point.date &&
                       (!at.timeline.PointAt(position + 1, next) || next.date != point.date);
        } else if (exact) {
            // Records as stored: the first at or after the point.
            const auto stamp = [](const DrawingPoint& p) { return std::pair(p.date, p.seconds); };
            contains = stamp(bar) >= stamp(point) &&
                       (!at.timeline.PointAt(position - 1, next) || stamp(next) < stamp(point));
        } else {
            contains = bar.seconds / (60 * minutes) == point.seconds / (60 * minutes);
        }
    }
    if (contains)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "bar " << position << " (" << bar.date << " " << bar.seconds << ") does not contain "
           << point.date << " " << point.seconds;
}

TEST(BarTimelineTest, AThousandRandomLinesKeepTheirBarsAtEveryPeriod) {
    std::mt19937 random(20240118);
    const std::vector<BarPeriod> dailyPeriods = {BarPeriod::kAsStored,  BarPeriod::kDaily,
                                                 BarPeriod::kWeekly,    BarPeriod::kMonthly,
                                                 BarPeriod::kQuarterly, BarPeriod::kYearly};
    std::vector<BarPeriod> intradayPeriods = dailyPeriods;
    for (BarPeriod minutes : {BarPeriod::kMinutes5, BarPeriod::kMinutes15, BarPeriod::kMinutes30,
                              BarPeriod::kMinutes60})
        intradayPeriods.push_back(minutes);
    const Security securities[] = {
        {"daily", RandomDailyRecords(2014y / March / 3, 2019y / June / 12, 25, random), false,
         dailyPeriods},
        // One-minute records from 09:30 to 15:59 on the weekdays of three months but two holidays,
        // some missing.
        {"one-minute",
         IntradayRecords(2024y / January / 2, 2024y / March / 28, 1, Clock(9, 30), Clock(15, 59),
                         40, random, {2024y / January / 15, 2024y / February / 19}),
         true, intradayPeriods},
    };
    // Holds one PeriodBars for each period of the security with the same index.
    std::vector<std::unique_ptr<PeriodBars>> periodsOf[2];
    for (int s = 0; s < 2; ++s) {
        const Security& security = securities[s];
        for (BarPeriod period : security.periods)
            periodsOf[s].push_back(std::make_unique<PeriodBars>(
                period, MakePeriodBars(security.records, period, security.intraday, true),
                security.intraday));
    }
    int lines = 0;
    for (int line = 0; line < 1000; ++line) {
        const int which = static_cast<int>(random() % 2);
        const Security& security = securities[which];
        const auto& periods = periodsOf[which];
        SCOPED_TRACE(std::string(security.name) + " line " + std::to_string(line));
        const PeriodBars& drawn = *periods[random() % periods.size()];
        SCOPED_TRACE(std::string("drawn at ") + PeriodName(drawn.period));
        // A click anywhere from 30 bars before the first to 30 after the last, at a bar spacing
        // of 1 to 30 pixels; the point goes to the bar under the click.
        std::uniform_real_distribution<double> click(-30.0, drawn.timeline.Count() + 30.0);
        // A bar spacing of 1 to 30 pixels, drawn again for each line.
        const double spacing = 1 + random() % 30;
        for (int end = 0; end < 2; ++end) {
            // Clicks range from 30 bars before the first bar to 30 after the last, so points
            // beyond the bars are drawn too.
            const double clicked = click(random);
            DrawingPoint point;
            ASSERT_TRUE(drawn.timeline.PointAt(clicked, point)) << clicked;
            // The click goes to the nearest bar, so the end sits at the rounded position times the
            // spacing.
            const double placedX = std::round(clicked) * spacing;
            for (const auto& at : periods) {
                SCOPED_TRACE(std::string("shown at ") + PeriodName(at->period));
                // The same point is placed at every period of the security, including the one it
                // was drawn at, and must land in a bar that contains it.
                const double position = at->timeline.Position(point);
                EXPECT_TRUE(ContainsPoint(*at, security.intraday, position, point));
            }
            // Back at the period it was drawn at, the point must return to within half a pixel of
            // where the click placed it.
            EXPECT_NEAR(drawn.timeline.Position(point) * spacing, placedX, 0.5);
        }
        ++lines;
        if (HasFailure())
            break;
    }
    EXPECT_EQ(lines, 1000);
}

}  // namespace
