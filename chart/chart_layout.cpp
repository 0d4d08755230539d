#include "chart/chart_layout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "chart/price_labels.h"
#include "quotes/dates.h"

namespace {

// Whole bars of `spacing` in `plotWidth`: a spacing that fills the plot exactly (a fraction made
// from it) counts every bar, whatever the last bit of rounding.
int BarsThatFit(int plotWidth, double spacing) {
    return static_cast<int>(plotWidth / spacing + 1e-9);
}

bool Finite(float value) {
    return std::isfinite(value);
}

// Whole spacings below 1 (0 from a setting) count as 1; a fraction of a unit is the whole
// history's, or a zoom of several bars a unit.
double UsableSpacing(double spacing) {
    if (!std::isfinite(spacing) || spacing <= 0.0) {
        return 1.0;
    }
    return std::max(spacing, kLeastSpacing);
}

// The search of the range over the shown bars, as described in the header.
class RangeSearch {
public:
    RangeSearch(const ChartColumns& series, const ChartLayout& layout, bool hideBadData)
        : m_series(series), m_layout(layout), m_hide(hideBadData) {}

    ChartRange Run() const {
        ChartRange result;
        int seed = m_layout.first;
        if (m_hide) {
            while (seed <= m_layout.last && Bad(seed))
                ++seed;
            if (seed > m_layout.last)
                return result;
        }
        result.hasBars = true;
        result.maxHigh = m_series.High(seed);
        result.minLow = m_series.Low(seed);
        // Hiding bad data also leaves out volumes that are missing (-1) or negative.
        result.maxVolume = m_hide ? std::fmax(0.0f, m_series.Volume(seed)) : m_series.Volume(seed);
        const int end = EndOfWalk(seed);
        if (seed < m_layout.barCount - 1) {
            for (int i = seed + 1; i < end; ++i) {
                if (Skipped(i))
                    continue;
                if (Valid(i)) {
                    result.minLow = m_series.Low(i);
                    break;
                }
            }
            for (int i = seed + 1; i < end; ++i) {
                if (Skipped(i))
                    continue;
                const float high = m_series.High(i);
                if (high != 0.0f && high < 100.0f * result.minLow && m_series.Low(i) != 0.0f &&
                    m_series.Close(i) != 0.0f) {
                    result.maxHigh = high;
                    break;
                }
            }
            for (int i = seed + 1; i < end; ++i) {
                if (Skipped(i))
                    continue;
                Raise(result.maxHigh, m_series.High(i));
                Lower(result.minLow, m_series.Low(i));
                if (!m_hide || m_series.Volume(i) >= 0.0f) {
                    Raise(result.maxVolume, m_series.Volume(i));
                }
            }
        }
        result.range = result.maxHigh - result.minLow;
        if (!Finite(result.range))
            result.range = 0.0f;
        return result;
    }

private:
    // The walk looks at no more than fit - 1 bars after the seed.
    int EndOfWalk(int seed) const {
        const long limit = static_cast<long>(seed) + 1 + (m_layout.fit - 1);
        return static_cast<int>(std::min<long>(limit, m_layout.barCount));
    }
    bool Bad(int i) const { return IsBadBar(m_series.High(i), m_series.Low(i), m_series.Close(i)); }
    bool Skipped(int i) const { return m_hide && Bad(i); }
    bool Valid(int i) const {
        return m_series.High(i) != 0.0f && m_series.Low(i) != 0.0f && m_series.Close(i) != 0.0f;
    }
    static void Raise(float& extreme, float value) {
        if (Finite(value) && (!Finite(extreme) || value > extreme))
            extreme = value;
    }
    static void Lower(float& extreme, float value) {
        if (Finite(value) && (!Finite(extreme) || value < extreme))
            extreme = value;
    }

    const ChartColumns& m_series;
    const ChartLayout& m_layout;
    bool m_hide;
};

}  // namespace

int VisibleBarCount(int width, double barSpacing) {
    const int fit = BarsThatFit(width - ChartGeometry::kRightMargin, UsableSpacing(barSpacing));
    return std::max(0, fit - 1);
}

ChartLayout ComputeChartLayout(int width, int height, double barSpacing, int barCount,
                               bool showVolume) {
    ChartLayout layout;
    layout.width = width;
    layout.height = height;
    layout.plotWidth = width - ChartGeometry::kRightMargin;
    layout.chartHeight = height - ChartGeometry::kHeightMargin;
    layout.priceHeight = showVolume
                             ? static_cast<int>(layout.chartHeight * ChartGeometry::kPriceShare)
                             : layout.chartHeight;
    layout.volumeHeight = showVolume ? layout.chartHeight - layout.priceHeight : 0;
    layout.spacing = UsableSpacing(barSpacing);
    layout.fit = BarsThatFit(layout.plotWidth, layout.spacing);
    layout.barCount = barCount < 0 ? 0 : barCount;
    // The newest fit - 1 bars (VisibleBarCount), from the oldest of them.
    layout.first = std::max(layout.barCount - layout.fit + 1, 0);
    if (layout.fit <= 1 || layout.first >= layout.barCount) {
        return layout;  // no bar fits
    }
    // The newest bar left of the axis: x grows with the bar, so a search finds it among a whole
    // history's bars as the walk from the first did.
    int i = layout.first;
    for (int step = 1 << 30; step > 0; step >>= 1) {
        if (step < layout.barCount - i && layout.BarX(i + step) < layout.AxisX()) {
            i += step;
        }
    }
    layout.last = i;
    layout.xLast = layout.BarX(i);
    return layout;
}

bool IsBadBar(float high, float low, float close) {
    return !(Finite(high) && Finite(low) && Finite(close)) || high <= 0.0f || low <= 0.0f ||
           close <= 0.0f || low > high;
}

ChartColumns ColumnsOf(const ShownBars& bars) {
    return {bars.rows, bars.HasHighLow(), bars.HasVolume()};
}

ChartRange FindChartRange(const ChartColumns& columns, const ChartLayout& layout,
                          bool hideBadData) {
    if (!layout.HasBars()) {
        return {};
    }
    ChartRange range = RangeSearch(columns, layout, hideBadData).Run();
    if (!columns.hasVolume) {
        range.maxVolume = 0.0f;
    }
    return range;
}

std::string PriceLabel(float price) {
    char text[64];
    const double value = price;
    if (value != 0.0 && std::fabs(value) < 1.0) {
        std::snprintf(text, sizeof text, "%6s", PriceText(value).c_str());
    } else {
        std::snprintf(text, sizeof text, "%6.2f", value);
    }
    return text;
}

std::string VolumeLabel(float maxVolume) {
    const auto clampToInt = [](double value) {
        if (!std::isfinite(value))
            return 0;
        return static_cast<int>(std::fmax(INT_MIN, std::fmin(INT_MAX, value)));
    };
    // The margin holds six digits and a unit.
    constexpr int kMostInUnit = 999999;
    char text[32];
    const int thousands = clampToInt(static_cast<double>(maxVolume / 1000.0f));
    if (std::abs(static_cast<long>(thousands)) > kMostInUnit) {
        const double millions = static_cast<double>(maxVolume) / 1e6;
        if (std::fabs(millions) > kMostInUnit) {
            std::snprintf(text, sizeof text, "%dG", clampToInt(millions / 1e3));
        } else {
            std::snprintf(text, sizeof text, "%dM", clampToInt(millions));
        }
    } else if (thousands != 0) {
        std::snprintf(text, sizeof text, "%3dK", thousands);
    } else {
        std::snprintf(text, sizeof text, "%3d", clampToInt(maxVolume));
    }
    return text;
}

bool SameYear(DayNumber a, DayNumber b) {
    int yearA, yearB, month, day;
    SplitDate(a, yearA, month, day);
    SplitDate(b, yearB, month, day);
    return yearA == yearB;
}

bool SameMonth(DayNumber a, DayNumber b) {
    // The first two characters of the type 9 date are the month, printed with two digits ("00"
    // for day 0): comparing them is comparing the months.
    int year, monthA, monthB, day;
    SplitDate(a, year, monthA, day);
    SplitDate(b, year, monthB, day);
    return monthA == monthB;
}

bool TopEdgeCrowded(const ChartLayout& layout, const TopEdgeWidths& widths) {
    struct Span {
        double left, right;
    };
    const auto overlap = [](Span a, Span b) { return a.left < b.right && b.left < a.right; };
    const double middle = layout.xLast / 2;
    const Span first{ChartGeometry::kLabelGap, ChartGeometry::kLabelGap + widths.firstDate};
    const Span last{layout.xLast - widths.lastDate, static_cast<double>(layout.xLast)};
    const Span title =
        layout.xLast > ChartGeometry::kTitleWithName
            ? Span{middle - ChartGeometry::kTitleGap - widths.symbol, middle + widths.name}
            : Span{middle - widths.symbolAlone / 2, middle + widths.symbolAlone / 2};
    return overlap(first, last) || overlap(first, title) || overlap(title, last) ||
           last.left < 0.0 || title.left < 0.0;
}

int BarIndexAt(const ChartLayout& layout, double x) {
    if (!layout.HasBars()) {
        return -1;
    }
    const double offset = (x - layout.BarX(layout.first)) / layout.spacing;
    const long bar = layout.first + std::lround(offset);
    return bar < layout.first || bar > layout.last ? -1 : static_cast<int>(bar);
}
