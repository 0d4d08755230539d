#pragma once

#include <span>
#include <vector>

#include "compare/calendar_alignment.h"
#include "compare/compared_security.h"

// The chart's security and the securities compared with it, over the chart's bars: each compared
// bar placed at the chart's bar of the same period, and every line measured in percent from its
// own close at one base.
//
// The base is a place on the calendar: the first bar in view (BaseAtBar), which moves as the chart
// scrolls, or a date the user pinned (BaseAtDate), which does not. Each security is measured from
// its close on its last bar at or before the base, or from its first close when it has none.
class Comparison {
public:
    static constexpr int kMaxCompared = 8;

    // The chart's bars (oldest first) at `period`; `seconds` and `intraday` as CalendarKeysOf
    // takes them. The compared securities are placed again.
    void SetChart(std::span<const PriceBar> bars, std::span<const std::int32_t> seconds,
                  BarPeriod period, bool intraday);
    // The securities compared, made at the chart's period, placed at its bars (at most
    // kMaxCompared are kept).
    void SetCompared(std::vector<ComparedSecurity> securities);

    int ChartBarCount() const { return static_cast<int>(m_chart.closes.size()); }
    int ComparedCount() const { return static_cast<int>(m_compared.size()); }
    const ComparedSecurity& Compared(int index) const { return m_compared[Index(index)]; }

    // The base at the chart's bar `bar` (the first in view; clamped to the bars), or at the end of
    // `date`.
    CalendarKey BaseAtBar(int bar) const;
    CalendarKey BaseAtDate(DayNumber date) const;

    // The close each line is measured from for `base`: the chart's own, or compared `index`'s;
    // NaN without bars.
    double ChartBaseClose(CalendarKey base) const;
    double ComparedBaseClose(int index, CalendarKey base) const;

    // Compared `index`'s bar at chart bar `bar`, -1 where it has none; its close there, NaN where
    // it has none.
    int ComparedBarAt(int index, int bar) const;
    float ComparedCloseAt(int index, int bar) const;

    // The chart's own change at `bar` from `base`, and compared `index`'s (NaN where it has no
    // bar).
    double ChartPercentAt(int bar, CalendarKey base) const;
    double ComparedPercentAt(int index, int bar, CalendarKey base) const;

    // Compared `index`'s line over chart bars `first` to `end` - 1, as a price of the chart's
    // security would lie on a percent scale whose base is `onto` (the chart's base close): each
    // value `onto` * close / its base close, so that its percent there is its own change. NaN where
    // it has no bar. `out` holds a value per chart bar; values outside the bars given are left.
    void FillLine(int index, CalendarKey base, double onto, int first, int end,
                  std::span<float> out) const;

private:
    std::size_t Index(int index) const { return static_cast<std::size_t>(index); }

    BarPeriod m_period = BarPeriod::kAsStored;
    bool m_intraday = false;
    ComparedSecurity m_chart;
    std::vector<ComparedSecurity> m_compared;
    std::vector<std::vector<int>> m_placed;  // per compared security, its bar at each chart bar
};
