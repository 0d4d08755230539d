/*
 * Holds the chart's own keys and closes, up to kMaxCompared compared securities, and for each
 * compared one a map from chart bar to its own bar. SetChart and SetCompared both rebuild that
 * map, so either may be called first and the map stays in step with both. The other methods read
 * the map to give closes, percent changes and lines scaled onto the chart's base.
 */
#include "compare/comparison.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "compare/percent_change.h"

namespace {

// The NaN returned wherever a value cannot be measured.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// The close at the base bar BaseBarOf picks; NaN when the security has no bars.
double BaseCloseOf(const ComparedSecurity& security, CalendarKey base) {
    const int bar = BaseBarOf(security.keys, base);
    return bar < 0 ? kNoValue : security.closes[static_cast<std::size_t>(bar)];
}

}  // namespace

// New chart keys make the old placements meaningless, so every compared security is aligned again.
void Comparison::SetChart(std::span<const PriceBar> bars, std::span<const std::int32_t> seconds,
                          BarPeriod period, bool intraday) {
    m_period = period;
    m_intraday = intraday;
    m_chart = MakeComparedSecurity("", bars, seconds, period, intraday);
    m_placed.clear();
    for (const ComparedSecurity& security : m_compared) {
        m_placed.push_back(AlignByCalendar(m_chart.keys, security.keys));
    }
}

// Surplus securities are dropped before aligning, so `m_placed` holds exactly one entry per kept
// security.
void Comparison::SetCompared(std::vector<ComparedSecurity> securities) {
    if (securities.size() > static_cast<std::size_t>(kMaxCompared)) {
        securities.resize(static_cast<std::size_t>(kMaxCompared));
    }
    m_compared = std::move(securities);
    m_placed.clear();
    for (const ComparedSecurity& security : m_compared) {
        m_placed.push_back(AlignByCalendar(m_chart.keys, security.keys));
    }
}

// The bar is clamped, so a scroll past either end still gives a base: with 500 bars, bar -3 gives
// the key of bar 0 and bar 1000 the key of bar 499.
CalendarKey Comparison::BaseAtBar(int bar) const {
    if (m_chart.keys.empty()) {
        return -1;
    }
    const int last = ChartBarCount() - 1;
    return m_chart.keys[static_cast<std::size_t>(std::clamp(bar, 0, last))];
}

CalendarKey Comparison::BaseAtDate(DayNumber date) const {
    return EndOfDateKey(date, m_period, m_intraday);
}

double Comparison::ChartBaseClose(CalendarKey base) const {
    return BaseCloseOf(m_chart, base);
}

double Comparison::ComparedBaseClose(int index, CalendarKey base) const {
    return BaseCloseOf(Compared(index), base);
}

// A chart bar outside the map gives -1, the same as a bar the compared security lacks.
int Comparison::ComparedBarAt(int index, int bar) const {
    const std::vector<int>& placed = m_placed[Index(index)];
    return bar >= 0 && bar < static_cast<int>(placed.size()) ? placed[static_cast<std::size_t>(bar)]
                                                             : -1;
}

float Comparison::ComparedCloseAt(int index, int bar) const {
    const int at = ComparedBarAt(index, bar);
    return at < 0 ? std::numeric_limits<float>::quiet_NaN()
                  : Compared(index).closes[static_cast<std::size_t>(at)];
}

// Out-of-range chart bars give NaN rather than a percent.
double Comparison::ChartPercentAt(int bar, CalendarKey base) const {
    if (bar < 0 || bar >= ChartBarCount()) {
        return kNoValue;
    }
    return PercentChange(m_chart.closes[static_cast<std::size_t>(bar)], ChartBaseClose(base));
}

double Comparison::ComparedPercentAt(int index, int bar, CalendarKey base) const {
    return PercentChange(ComparedCloseAt(index, bar), ComparedBaseClose(index, base));
}

// Scales the compared closes by `onto` / base close, so each value's change from `onto` equals the
// security's own change from its base. For example, `onto` 50, base close 20 and close 25 give
// 62.5, which is 25 % above 50, just as 25 is 25 % above 20.
void Comparison::FillLine(int index, CalendarKey base, double onto, int first, int end,
                          std::span<float> out) const {
    const double baseClose = ComparedBaseClose(index, base);
    // A missing, zero or negative base, or a non-finite `onto`, makes the factor NaN, so every
    // placed bar in the range comes out NaN.
    const bool measurable = std::isfinite(baseClose) && baseClose > 0.0 && std::isfinite(onto);
    const double factor = measurable ? onto / baseClose : kNoValue;
    const std::vector<int>& placed = m_placed[Index(index)];
    const std::vector<float>& closes = Compared(index).closes;
    first = std::max(first, 0);
    // The range is cut to the chart bars mapped and to `out`, so neither is indexed past its end.
    end = std::min({end, static_cast<int>(placed.size()), static_cast<int>(out.size())});
    for (int bar = first; bar < end; ++bar) {
        const int at = placed[static_cast<std::size_t>(bar)];
        out[static_cast<std::size_t>(bar)] =
            at < 0 ? std::numeric_limits<float>::quiet_NaN()
                   : static_cast<float>(closes[static_cast<std::size_t>(at)] * factor);
    }
}
