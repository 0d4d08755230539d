/*
 * Chooses the date labels under the time axis. ChooseDateTicks builds a list of tick spacings from
 * finest to coarsest and splits the dates of the bars in view once. For each spacing it walks the
 * bars, asking Starts where a new unit begins and TextOf what to print there. The first spacing
 * whose labels never overlap is taken; labels past the price axis are dropped but still claim
 * their room.
 */
#include "chart/date_labels.h"

#include <algorithm>
#include <cstdio>

#include "quotes/dates.h"

namespace {

constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr double kLabelGap = 6.0;  // logical units between one label's end and the next tick

struct Date {
    int year = 0, month = 0, day = 0;
};

Date DateOf(const ShownBars& bars, int bar) {
    Date date;
    SplitDate(bars.rows[static_cast<std::size_t>(bar)].date, date.year, date.month, date.day);
    date.year += 1900;  // SplitDate counts from 1900
    return date;
}

std::string MonthDay(const Date& date) {
    char text[32];
    // (month + 11) % 12 turns a month from 1 to 12 into a name index from 0 to 11: month 1 gives 0
    // and month 12 gives 11.
    std::snprintf(text, sizeof text, "%s %d", kMonthNames[(date.month + 11) % 12], date.day);
    return text;
}

std::string Year(const Date& date) {
    return std::to_string(date.year);
}

// A way of placing ticks: whether bar `bar` starts a new unit after bar `bar - 1` (or is the
// first bar of all), and the tick's text.
struct Choice {
    enum class Unit { kHours, kDays, kWeeks, kMonths, kQuarters, kYears } unit;
    int every = 1;
};

// The dates of the bars from one before the first shown, split once.
struct Dates {
    // The bar whose date sits at dates[0]. operator() subtracts it, so only bars from it to the
    // layout's last may be asked for.
    int first = 0;
    std::vector<Date> dates;
    const Date& operator()(int bar) const { return dates[static_cast<std::size_t>(bar - first)]; }
};

bool Starts(const ShownBars& bars, const Dates& dates, int bar, const Choice& choice) {
    if (bar == 0) {
        return false;
    }
    const Date& now = dates(bar);
    const Date& before = dates(bar - 1);
    const bool newDay = bars.rows[static_cast<std::size_t>(bar)].date !=
                        bars.rows[static_cast<std::size_t>(bar - 1)].date;
    switch (choice.unit) {
        case Choice::Unit::kHours: {
            if (newDay) {
                return true;
            }
            const int hour = bars.SecondsOf(bar) / 3600,
                      hourBefore = bars.SecondsOf(bar - 1) / 3600;
            // Hours fall into buckets of `every`. At every 3, a bar at hour 9 after one at hour 8
            // moves from bucket 2 to bucket 3 and starts a tick, which TextOf labels 09:00.
            return hour / choice.every != hourBefore / choice.every;
        }
        case Choice::Unit::kDays:
            return newDay;
        case Choice::Unit::kWeeks: {
            // Day number 1 is a Sunday: weeks start on Mondays.
            const long week =
                (static_cast<long>(bars.rows[static_cast<std::size_t>(bar)].date) + 5) / 7;
            const long weekBefore =
                (static_cast<long>(bars.rows[static_cast<std::size_t>(bar - 1)].date) + 5) / 7;
            return week != weekBefore;
        }
        case Choice::Unit::kMonths:
            return now.month != before.month || now.year != before.year;
        case Choice::Unit::kQuarters:
            return (now.month - 1) / 3 != (before.month - 1) / 3 || now.year != before.year;
        case Choice::Unit::kYears:
            // Only a year divisible by `every` opens a tick: at every 5, a change into 2015 does
            // and a change into 2016 does not.
            return now.year != before.year && now.year % choice.every == 0;
    }
    return false;
}

std::string TextOf(const ShownBars& bars, const Dates& dates, int bar, const Choice& choice) {
    const Date& date = dates(bar);
    switch (choice.unit) {
        case Choice::Unit::kHours: {
            const bool newDay = bars.rows[static_cast<std::size_t>(bar)].date !=
                                bars.rows[static_cast<std::size_t>(bar - 1)].date;
            if (newDay) {
                return MonthDay(date);
            }
            char text[16];
            std::snprintf(text, sizeof text, "%02d:00",
                          bars.SecondsOf(bar) / 3600 / choice.every * choice.every);
            return text;
        }
        case Choice::Unit::kDays:
            return MonthDay(date);
        case Choice::Unit::kWeeks:
            // The first week start of a month falls on the 7th or earlier, and it shows the
            // month's name instead of its day.
            return date.day <= 7 ? kMonthNames[(date.month + 11) % 12] : std::to_string(date.day);
        case Choice::Unit::kMonths:
        case Choice::Unit::kQuarters:
            return date.month == 1 ? Year(date) : kMonthNames[(date.month + 11) % 12];
        case Choice::Unit::kYears:
            return Year(date);
    }
    return {};
}

}  // namespace

std::vector<DateTick> ChooseDateTicks(const ShownBars& bars, const ChartLayout& layout,
                                      double charWidth) {
    // The width is the character count times charWidth: "Mar 12" at 6 units a character is 36
    // wide.
    return ChooseDateTicks(bars, layout, [charWidth](const std::string& text) {
        return charWidth * static_cast<double>(text.size());
    });
}

std::vector<DateTick> ChooseDateTicks(const ShownBars& bars, const ChartLayout& layout,
                                      const LabelWidth& width) {
    using Unit = Choice::Unit;
    // Rows are looked up as far as layout.last, so a layout that reaches past the bars yields no
    // ticks.
    if (!layout.HasBars() || bars.Count() <= layout.last) {
        return {};
    }
    std::vector<Choice> choices;
    if (bars.intraday) {
        choices = {{Unit::kHours, 1},
                   {Unit::kHours, 2},
                   {Unit::kHours, 3},
                   {Unit::kHours, 6},
                   {Unit::kDays, 1}};
    } else if (*bars.periodName == '\0' || std::string(bars.periodName) == "Daily") {
        choices = {{Unit::kWeeks, 1}};
    }
    for (Choice choice : {Choice{Unit::kMonths, 1}, Choice{Unit::kQuarters, 1},
                          Choice{Unit::kYears, 1}, Choice{Unit::kYears, 2}, Choice{Unit::kYears, 5},
                          Choice{Unit::kYears, 10}, Choice{Unit::kYears, 20}}) {
        choices.push_back(choice);
    }
    const double axis = layout.AxisX();
    Dates dates;
    // Starting one bar early lets Starts compare the first shown bar with the bar before it; at
    // bar 0 there is none.
    dates.first = std::max(layout.first - 1, 0);
    for (int bar = dates.first; bar <= layout.last; ++bar) {
        dates.dates.push_back(DateOf(bars, bar));
    }
    std::vector<DateTick> fallback;
    for (const Choice& choice : choices) {
        std::vector<DateTick> ticks;
        bool fits = true;
        double freeFrom = -1e9;  // where the previous label ends, with the gap
        for (int bar = layout.first; bar <= layout.last && fits; ++bar) {
            if (!Starts(bars, dates, bar, choice)) {
                continue;
            }
            const double x = layout.BarX(bar);
            // A label that starts inside the previous label and its gap rules this spacing out,
            // and the next, coarser one is tried.
            if (x < freeFrom) {
                fits = false;
                break;
            }
            std::string text = TextOf(bars, dates, bar, choice);
            const double end = x + width(text);
            // Room is claimed even for a label that is dropped below for running past the axis.
            freeFrom = end + kLabelGap;
            if (end <= axis) {
                ticks.push_back({bar, std::move(text)});
            }
        }
        if (fits) {
            return ticks;
        }
    }
    // Reached only when even every 20 years crowds the labels, and then there are no ticks.
    return fallback;
}
