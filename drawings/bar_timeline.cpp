/*
 * Maps drawing anchors, a date plus an optional time, to bar positions and back. The constructor
 * picks a Unit from the period, or from the spacing of records as stored. For minute bars it also
 * builds two Sessions from the slots of the first and last twenty days. Inside the bars, a point
 * is found by binary search on Key, which rounds a stamp down to its bar. Beyond them,
 * CalendarIndex gives the calendar's bars consecutive numbers and CalendarStamp turns a number
 * back into a stamp; m_before is used before the first bar and m_after after the last.
 */
#include "drawings/bar_timeline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr int kSecondsPerDay = 24 * 3600;
// The days whose bars show the trading hours the calendar goes on with, and the bars whose spacing
// tells what records as stored stand for.
constexpr int kSessionDays = 20;
constexpr int kSpacingBars = 64;

// Day number 1 is Sunday 1 January 1961: (n + 5) / 7 steps up on every Monday, and (n + 5) % 7 is
// 0 on Monday to 6 on Sunday.
std::int64_t WeekOf(std::int64_t date) {
    return (date + 5) / 7;
}
int DayOfWeek(std::int64_t date) {
    return static_cast<int>((date + 5) % 7);
}
bool IsWeekend(std::int64_t date) {
    return DayOfWeek(date) >= 5;
}
// The number of weekdays before `date`: a Saturday or Sunday counts as the Monday after it.
std::int64_t WeekdayIndex(std::int64_t date) {
    // For example, week w's Monday gives 5w, its Friday 5w + 4, and its Saturday or Sunday 5w + 5,
    // the next Monday's index.
    return WeekOf(date) * 5 + std::min(DayOfWeek(date), 5);
}
std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {
    // Rounds toward minus infinity for positive b: -1 / 5 gives -1, where plain C++ division gives
    // 0.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
std::int64_t DateOfWeekday(std::int64_t index) {
    const std::int64_t week = FloorDivide(index, 5);
    // Inverse of WeekdayIndex on weekdays: week w's Monday is day 7w - 5, so index 5w + 4 gives
    // day 7w - 1, its Friday.
    return week * 7 - 5 + (index - week * 5);
}

const DayNumber kLastDate = PackDate(2099, 12, 31);

bool IsDate(std::int64_t date) {
    return date >= 1 && date <= kLastDate;
}

// The last weekday of the month `month` (1 to 12) of `year` (years since 1900); 0 outside the
// dates a day number holds.
std::int64_t LastWeekdayOfMonth(std::int64_t year, std::int64_t month) {
    if (year < 61 || year > 199) {
        return 0;
    }
    // Takes the day before the first of the next month (for December, 1 January of the next year),
    // then steps back over Saturday and Sunday.
    std::int64_t last = month == 12
                            ? PackDate(static_cast<int>(year) + 1, 1, 1) - 1
                            : PackDate(static_cast<int>(year), static_cast<int>(month) + 1, 1) - 1;
    while (IsWeekend(last)) {
        --last;
    }
    return last;
}

int YearOf(DayNumber date, int& month) {
    int year, day;
    SplitDate(date, year, month, day);
    return year;
}

// What records as stored stand for, from the days most often between the last of them.
BarTimeline::Unit UnitOfSpacing(std::span<const PriceBar> bars) {
    std::vector<int> gaps;
    // Starts so that only the newest 64 bars are paired, each with the one before it; with no bars
    // the start is 1 and the loop does nothing. Equal or falling dates add no gap.
    for (std::size_t i = bars.size() - std::min<std::size_t>(bars.size(), kSpacingBars) + 1;
         i < bars.size(); ++i) {
        if (bars[i].date > bars[i - 1].date) {
            gaps.push_back(bars[i].date - bars[i - 1].date);
        }
    }
    if (gaps.empty()) {
        return BarTimeline::Unit::kDays;
    }
    // nth_element puts the median (the upper one for an even count) in the middle. Gaps of 1 or 3
    // (across a weekend) give days, 7 gives weeks, about 30 gives months, about 91 quarters and
    // 365 years.
    std::nth_element(gaps.begin(), gaps.begin() + static_cast<long>(gaps.size() / 2), gaps.end());
    const int gap = gaps[gaps.size() / 2];
    return gap <= 4     ? BarTimeline::Unit::kDays
           : gap <= 10  ? BarTimeline::Unit::kWeeks
           : gap <= 45  ? BarTimeline::Unit::kMonths
           : gap <= 135 ? BarTimeline::Unit::kQuarters
                        : BarTimeline::Unit::kYears;
}

}  // namespace

BarTimeline::BarTimeline(std::span<const PriceBar> bars, BarPeriod period, bool intraday,
                         std::span<const std::int32_t> seconds)
    : m_bars(bars), m_seconds(seconds) {
    const int minutes = PeriodMinutes(period);
    if (intraday && (minutes > 0 || period == BarPeriod::kAsStored)) {
        m_unit = Unit::kMinutes;
        // Records as stored are looked up to the second. Their slot length comes from the spacing
        // of up to 4096 newest records, falling back to one day when that gives none.
        m_exactTimes = minutes == 0;
        int interval = minutes;
        if (m_exactTimes) {
            const std::size_t recent = std::min<std::size_t>(bars.size(), 4096);
            interval = StoredIntervalMinutes(bars.subspan(bars.size() - recent));
        }
        // Both sessions need the slot length before SessionOf runs, because SessionOf reads
        // m_after.minutes.
        m_after.minutes = m_before.minutes = interval > 0 ? interval : 24 * 60;
        // The bars of the first and the last days show the trading hours.
        int from = Count(), days = 0;
        while (from > 0 && days < kSessionDays) {
            --from;
            // A day is counted at its first bar, or at bar 0, so `from` stops on the first bar of
            // the 20th day from the end. The forward loop below stops with `to` one past the last
            // bar of the 20th day.
            days += from == 0 || bars[static_cast<std::size_t>(from)].date !=
                                     bars[static_cast<std::size_t>(from) - 1].date;
        }
        int to = 0;
        for (days = 0; to < Count() && days < kSessionDays; ++to) {
            days += to + 1 == Count() || bars[static_cast<std::size_t>(to)].date !=
                                             bars[static_cast<std::size_t>(to) + 1].date;
        }
        m_after = SessionOf(from, Count());
        m_before = SessionOf(0, to);
    } else if (period == BarPeriod::kWeekly) {
        m_unit = Unit::kWeeks;
    } else if (period == BarPeriod::kMonthly) {
        m_unit = Unit::kMonths;
    } else if (period == BarPeriod::kQuarterly) {
        m_unit = Unit::kQuarters;
    } else if (period == BarPeriod::kYearly) {
        m_unit = Unit::kYears;
    } else if (PeriodBarsAreRecords(period, intraday)) {
        m_unit = UnitOfSpacing(bars);
    }
}

bool BarTimeline::BarsHaveTimes() const {
    return m_unit == Unit::kMinutes;
}

BarTimeline::Session BarTimeline::SessionOf(int from, int to) const {
    Session session;
    session.minutes = m_after.minutes;
    session.first = std::numeric_limits<int>::max();
    session.last = 0;
    for (int bar = from; bar < to; ++bar) {
        // This pass finds the range of slots the bars fall in. For example, 30-minute slots with
        // bars from 09:30 to 16:00 give slots 19 to 32.
        const int slot = SecondsOf(bar) / (60 * session.minutes);
        session.first = std::min(session.first, slot);
        session.last = std::max(session.last, slot);
    }
    // With no bars, first is still INT_MAX; this sets it to 0, giving a session of one slot.
    session.first = std::min(session.first, session.last);
    session.times.assign(static_cast<std::size_t>(session.last - session.first + 1), -1);
    for (int bar = from; bar < to; ++bar) {
        const int seconds = SecondsOf(bar);
        // Later bars overwrite earlier ones, so each slot keeps the time of the newest bar that
        // had it.
        session.times[static_cast<std::size_t>(seconds / (60 * session.minutes) - session.first)] =
            seconds;
    }
    return session;
}

int BarTimeline::SecondsOf(int bar) const {
    const auto row = static_cast<std::size_t>(bar);
    // Per-second times of records as stored take precedence over the bar's own time; the clamp
    // keeps the slot arithmetic within one day.
    const int seconds = row < m_seconds.size() ? m_seconds[row] : SecondsOfDay(m_bars[row].time);
    return std::clamp(seconds, 0, kSecondsPerDay - 1);
}

std::int64_t BarTimeline::Key(DayNumber date, int seconds) const {
    int month = 0;
    switch (m_unit) {
        case Unit::kDays:
            return date;
        case Unit::kWeeks:
            return WeekOf(date);
        case Unit::kMonths: {
            const int year = YearOf(date, month);
            return year * 12L + month;
        }
        case Unit::kQuarters: {
            const int year = YearOf(date, month);
            return year * 4L + (month - 1) / 3;
        }
        case Unit::kYears:
            return YearOf(date, month);
        case Unit::kMinutes: {
            const int slot = 60 * m_after.minutes;
            // With 30-minute slots, 10:17 (37020 s) is keyed as 10:00 (36000 s); exact times keep
            // 37020.
            return static_cast<std::int64_t>(date) * kSecondsPerDay +
                   (m_exactTimes ? seconds : seconds / slot * slot);
        }
    }
    return date;
}

std::int64_t BarTimeline::BarKey(int bar) const {
    return Key(m_bars[static_cast<std::size_t>(bar)].date, SecondsOf(bar));
}

std::int64_t BarTimeline::CalendarIndex(DayNumber date, int seconds, const Session& session) const {
    if (m_unit == Unit::kDays) {
        return WeekdayIndex(date);
    }
    if (m_unit != Unit::kMinutes) {
        return Key(date, 0);
    }
    const std::int64_t slots = session.last - session.first + 1;
    const std::int64_t day = WeekdayIndex(date) * slots;
    // Each weekday owns `slots` consecutive numbers; through WeekdayIndex, a weekend date maps to
    // the first slot of the following Monday.
    if (IsWeekend(date)) {
        return day;
    }
    if (seconds < 0) {
        return day + slots - 1;
    }
    const int slot = seconds / (60 * session.minutes);
    // A time before the first slot goes to the day's first number, and one after the last slot to
    // the next weekday's first. For example, with first 19 and last 32, 10:00 (slot 20) gives day
    // + 1.
    return slot < session.first  ? day
           : slot > session.last ? day + slots
                                 : day + slot - session.first;
}

bool BarTimeline::CalendarStamp(std::int64_t index, const Session& session, DayNumber& date,
                                int& seconds) const {
    std::int64_t day = 0;
    seconds = -1;
    switch (m_unit) {
        case Unit::kDays:
            day = DateOfWeekday(index);
            break;
        case Unit::kWeeks:
            // Week w's Monday is 7w - 5, so 7w - 1 is that week's Friday.
            day = index * 7 - 1;  // the Friday
            break;
        case Unit::kMonths: {
            const std::int64_t year = FloorDivide(index - 1, 12);
            // index - 1 is year * 12 + month - 1, so month comes back as 1 to 12.
            day = LastWeekdayOfMonth(year, index - 1 - year * 12 + 1);
            break;
        }
        case Unit::kQuarters: {
            const std::int64_t year = FloorDivide(index, 4);
            // Quarter 0 to 3 ends in month 3, 6, 9 or 12.
            day = LastWeekdayOfMonth(year, (index - year * 4) * 3 + 3);
            break;
        }
        case Unit::kYears:
            day = LastWeekdayOfMonth(index, 12);
            break;
        case Unit::kMinutes: {
            const std::int64_t slots = session.last - session.first + 1;
            const std::int64_t weekday = FloorDivide(index, slots);
            const auto slot = static_cast<std::size_t>(index - weekday * slots);
            day = DateOfWeekday(weekday);
            // The time the bars of the slot have had, as a bar of it would be timed.
            seconds = session.times[slot] >= 0
                          ? session.times[slot]
                          : (session.first + static_cast<int>(slot)) * 60 * session.minutes;
            break;
        }
    }
    // The 0 that LastWeekdayOfMonth returns for a year out of range also fails here.
    if (!IsDate(day)) {
        return false;
    }
    date = static_cast<DayNumber>(day);
    return true;
}

double BarTimeline::Position(const DrawingPoint& point) const {
    const int count = Count();
    if (count == 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const DayNumber lastDate = m_bars.back().date;
    const auto after = [&](std::int64_t index) {
        const std::int64_t past = index - CalendarIndex(lastDate, SecondsOf(count - 1), m_after);
        // At least 1, so a point after the last bar never lands on it, even when the calendar puts
        // both in the same slot.
        return static_cast<double>(count - 1 + std::max<std::int64_t>(past, 1));
    };
    const auto before = [&](std::int64_t index) {
        const std::int64_t ahead = index - CalendarIndex(m_bars[0].date, SecondsOf(0), m_before);
        // Capped at 0, so a point at or before the first bar's calendar number never lands after
        // bar 0.
        return static_cast<double>(std::min<std::int64_t>(ahead, 0));
    };
    // The first bar whose `less` is false: the bars are in time order.
    const auto firstNotBefore = [count](auto less) {
        int low = 0, high = count;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (less(middle)) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return low;
    };
    if (m_unit == Unit::kMinutes && !point.HasTime()) {
        // A whole day among bars with times: the last bar of that day.
        const int next = firstNotBefore(
            [&](int bar) { return m_bars[static_cast<std::size_t>(bar)].date <= point.date; });
        if (next > 0 && m_bars[static_cast<std::size_t>(next) - 1].date == point.date) {
            return next - 1;
        }
        if (next == count) {
            return after(CalendarIndex(point.date, -1, m_after));
        }
        // Otherwise the day has no bar, and the point falls in the next bar, the first bar of a
        // later day.
        return next == 0 ? before(CalendarIndex(point.date, -1, m_before)) : next;
    }
    const int seconds = std::clamp(point.seconds, 0, kSecondsPerDay - 1);
    const std::int64_t key = Key(point.date, seconds);
    // The first bar whose key is not below the point's key: the bar containing the point, or the
    // next bar when none contains it.
    const int bar = firstNotBefore([&](int at) { return BarKey(at) < key; });
    if (bar == count) {
        return after(CalendarIndex(point.date, seconds, m_after));
    }
    // Only a point whose key is before the first bar's goes by the calendar; an equal key stays at
    // bar 0.
    if (bar == 0 && BarKey(0) != key) {
        return before(CalendarIndex(point.date, seconds, m_before));
    }
    return bar;
}

bool BarTimeline::PointAt(double position, DrawingPoint& point) const {
    const int count = Count();
    // Far beyond any date: the calendar's bars of 1961 to 2099 are fewer.
    constexpr double kFarthest = 1e12;
    if (count == 0 || !std::isfinite(position) || std::fabs(position) > kFarthest) {
        return false;
    }
    const auto bar = static_cast<std::int64_t>(std::llround(position));
    DayNumber date = 0;
    int seconds = -1;
    if (bar >= 0 && bar < count) {
        date = m_bars[static_cast<std::size_t>(bar)].date;
        seconds = BarsHaveTimes() ? SecondsOf(static_cast<int>(bar)) : -1;
        if (date == 0) {
            return false;
        }
    } else if (bar >= count) {
        const std::int64_t last = CalendarIndex(m_bars.back().date, SecondsOf(count - 1), m_after);
        // Counts on from the last bar's calendar number: position count - 1 + n is n calendar bars
        // past it, the inverse of `after` in Position.
        if (!CalendarStamp(last + (bar - (count - 1)), m_after, date, seconds)) {
            return false;
        }
    } else {
        const std::int64_t first = CalendarIndex(m_bars[0].date, SecondsOf(0), m_before);
        // bar is negative here, so this counts back from the first bar's calendar number.
        if (!CalendarStamp(first + bar, m_before, date, seconds)) {
            return false;
        }
    }
    point.date = date;
    point.seconds = seconds;
    return true;
}
