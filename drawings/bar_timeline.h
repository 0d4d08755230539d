#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "drawings/drawing.h"
#include "quotes/period_bars.h"
#include "quotes/price_series.h"

// Where a drawing's points fall among the bars of a period: the link between anchors in time and
// positions on the chart.
//
// A position is a bar number: 0 for the oldest bar given, Count() - 1 for the newest, and beyond
// them the bars the period's calendar would add (negative before the first). A point falls in the
// bar that contains its date (and time): at daily the bar of its day, at weekly the bar of its
// week (Monday to Sunday), then its month, quarter or year, at a minute period the bar of its
// interval of the day; a point without a time, among bars with times, falls in the last bar of its
// day. A date no bar contains (a holiday at daily, a day between two records as stored) falls in
// the next bar after it, as a bar is dated by its last record and so stands for the days since
// the bar before. Beyond the bars the period's calendar goes on: weekdays at daily, then weeks,
// months, quarters, years, and at minute periods the intervals of the trading hours the last (or
// first) days of bars show, on weekdays. Records as stored go by the calendar their spacing shows
// (days, weeks, months, quarters or years; intraday records by their interval).
//
// Going from a position to a point (PointAt) and back gives the same position, within the bars
// and beyond them, so a point placed at one period comes back to the same bar whenever that
// period is shown again, whatever periods were shown meanwhile.
class BarTimeline {
public:
    // `bars` oldest first, made at `period` from records that are intraday or not (the history of
    // a chart: the anchors before its first bar are placed by the calendar, so give every bar of
    // the period rather than those in view); `seconds` the time of day of each bar to the second
    // when the bars are the records as stored (ShownBars::seconds), else empty.
    // REQUIRES: bars and seconds outlive the timeline.
    BarTimeline(std::span<const PriceBar> bars, BarPeriod period, bool intraday,
                std::span<const std::int32_t> seconds = {});

    int Count() const { return static_cast<int>(m_bars.size()); }
    // Whether the bars carry times of day (intraday records as stored or a minute period).
    bool BarsHaveTimes() const;

    // The position of the bar that contains `point`: always a whole number; NaN when there are no
    // bars.
    double Position(const DrawingPoint& point) const;
    // The point at the bar nearest to `position` (rounded to a whole bar): the bar's date, and
    // its time when the bars have times; beyond the bars, a date (and time) of the calendar's bar
    // there. The price is left as it is. False when there are no bars or the calendar's date is
    // outside 1961 to 2099.
    bool PointAt(double position, DrawingPoint& point) const;

    // What bars stand for.
    enum class Unit { kDays, kWeeks, kMonths, kQuarters, kYears, kMinutes };

private:
    // The trading hours of minute bars: slots of `minutes` from `first` to `last` of a day, and
    // the time the bars of each slot had (a bar is timed by its last record), -1 where none was.
    struct Session {
        int minutes = 1;
        int first = 0, last = 0;
        std::vector<int> times;  // of slots first to last
    };
    // A bar's or a point's place in the order the bars are looked up by.
    std::int64_t Key(DayNumber date, int seconds) const;
    std::int64_t BarKey(int bar) const;
    int SecondsOf(int bar) const;
    // The number of the calendar's bar that contains the stamp: consecutive calendar bars have
    // consecutive numbers. `seconds` -1 stands for the day's last slot.
    std::int64_t CalendarIndex(DayNumber date, int seconds, const Session& session) const;
    // The stamp of the calendar's bar `index`; false outside the dates a day number holds.
    bool CalendarStamp(std::int64_t index, const Session& session, DayNumber& date,
                       int& seconds) const;
    Session SessionOf(int from, int to) const;

    std::span<const PriceBar> m_bars;
    std::span<const std::int32_t> m_seconds;
    Unit m_unit = Unit::kDays;
    bool m_exactTimes = false;  // records as stored: looked up by their time to the second
    Session m_after, m_before;  // of the last days of bars and of the first
};
