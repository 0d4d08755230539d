/*
 * Turns a chart's price columns into pen and brush calls for each bar style. A StyledBars keeps
 * references to the columns, scale map and layout, so those must outlive it. It builds its pens
 * and brushes once, and in the Heikin-Ashi style it computes all smoothed candles up front,
 * because each depends on the one before. Draw sends each bar by style to DrawBar or DrawCandle,
 * ColumnRange gives one vertical range per reduced column, and DrawLine draws the line style at
 * once. The free functions decide the open that is drawn and the candle body width used by these
 * paths.
 */
#include "chart/bar_styles.h"

#include <algorithm>
#include <cmath>

#include "platform/device_context.h"
#include "platform/gdi_types.h"

namespace {

constexpr int kTickLength = ChartGeometry::kCloseTickLength;

// Bars past the end of `skip` count as not skipped, so an empty `skip` skips nothing.
bool Skipped(const std::vector<bool>& skip, int bar) {
    return static_cast<std::size_t>(bar) < skip.size() && skip[static_cast<std::size_t>(bar)];
}

}  // namespace

bool OpenKnown(const ChartColumns& columns, bool hasOpen, int bar) {
    // Without both an open field and high-low data, no open is known.
    if (!hasOpen || !columns.hasHighLow) {
        return false;
    }
    const float open = columns.rows[static_cast<std::size_t>(bar)].open;
    // A stored 0 is treated as no open, just like a value that is not finite.
    return open != 0.0f && std::isfinite(open);
}

float DrawnOpen(const ChartColumns& columns, bool hasOpen, int bar) {
    const float close = columns.Close(bar);
    if (!OpenKnown(columns, hasOpen, bar)) {
        return close;
    }
    const float open = columns.rows[static_cast<std::size_t>(bar)].open;
    const float high = columns.High(bar), low = columns.Low(bar);
    // Clamped only when low <= high. When the record's low lies above its high, the open passes
    // through unchanged.
    if (low <= high) {
        return std::clamp(open, low, high);
    }
    return open;
}

std::vector<Candle> HeikinAshiCandles(const ChartColumns& columns, bool hasOpen, int count,
                                      const std::vector<bool>& skip) {
    // A negative count gives an empty vector, and the loop does not run.
    std::vector<Candle> candles(static_cast<std::size_t>(std::max(count, 0)));
    bool started = false;
    Candle previous;
    for (int bar = 0; bar < count; ++bar) {
        Candle& candle = candles[static_cast<std::size_t>(bar)];
        if (Skipped(skip, bar)) {
            // A skipped bar copies the last computed candle, or a zero candle before any. Because
            // `previous` is not updated, the next bar smooths from the bar before the skip.
            candle = previous;
            continue;
        }
        const float open = DrawnOpen(columns, hasOpen, bar);
        const float high = columns.High(bar), low = columns.Low(bar), close = columns.Close(bar);
        // With O 10, H 14, L 8 and C 12 the close is 11.
        candle.close = (open + high + low + close) / 4.0f;
        // The first candle opens at (O + C) / 2; later ones open at the mean of the previous
        // candle's open and close, so 10 and 12 give 11.
        candle.open = started ? (previous.open + previous.close) / 2.0f : (open + close) / 2.0f;
        candle.high = std::max({high, candle.open, candle.close});
        candle.low = std::min({low, candle.open, candle.close});
        previous = candle;
        started = true;
    }
    return candles;
}

int CandleHalfWidth(int spacing) {
    // Spacing 2 or less gives -1 and spacing 3 gives 0. Spacing 8 gives 3, a body 7 pixels wide
    // centred on x.
    return spacing <= 2 ? -1 : (spacing - 2) / 2;
}

StyledBars::StyledBars(const ChartColumns& columns, bool hasOpen, const ChartLooks& looks,
                       const Palette& palette, const ScaleMap& map, const ChartLayout& layout,
                       ColorRef barColor, ColorRef closeColor, ColorRef background,
                       const std::vector<bool>& skip)
    : m_columns(columns),
      m_hasOpen(hasOpen),
      m_looks(looks),
      m_map(map),
      m_layout(layout),
      m_barPen{PS_SOLID, 0, barColor},
      m_closePen{PS_SOLID, 0, closeColor},
      m_upPen{PS_SOLID, 0, looks.Color(LookColorIndex::Up, palette)},
      m_downPen{PS_SOLID, 0, looks.Color(LookColorIndex::Down, palette)},
      m_upBrush{looks.Color(LookColorIndex::Up, palette)},
      m_downBrush{looks.Color(LookColorIndex::Down, palette)},
      m_background{background} {
    // Only the Heikin-Ashi style fills m_heikinAshi, and Draw and ColumnRange index it only in
    // that style.
    if (looks.style == ChartStyle::kHeikinAshi) {
        m_heikinAshi =
            HeikinAshiCandles(columns, hasOpen, static_cast<int>(columns.rows.size()), skip);
    }
}

void StyledBars::DrawLine(DeviceContext& dc, const std::vector<int>& bars) {
    std::vector<Point> points;
    points.reserve(bars.size());
    for (int bar : bars) {
        // Each point is the bar's layout x and its close mapped through the scale.
        points.push_back({m_layout.BarX(bar), Level(m_columns.Close(bar))});
    }
    dc.SelectObject(&m_barPen);
    dc.Polyline(points);
}

void StyledBars::Draw(DeviceContext& dc, int bar, int x) {
    const float open = DrawnOpen(m_columns, m_hasOpen, bar);
    const Candle candle{open, m_columns.High(bar), m_columns.Low(bar), m_columns.Close(bar)};
    switch (m_looks.style) {
        case ChartStyle::kHighLowClose:
        case ChartStyle::kOhlc:
            DrawBar(dc, bar, x);
            break;
        case ChartStyle::kCandles:
            DrawCandle(dc, candle, x, IsUpBar(candle.open, candle.close), true);
            break;
        case ChartStyle::kHollowCandles: {
            // Hollow when rising within the bar; coloured by the close against the previous one.
            const bool up = bar > 0 ? candle.close >= m_columns.Close(bar - 1)
                                    : IsUpBar(candle.open, candle.close);
            DrawCandle(dc, candle, x, up, !(candle.close > candle.open));
            break;
        }
        case ChartStyle::kHeikinAshi: {
            const Candle& smoothed = m_heikinAshi[static_cast<std::size_t>(bar)];
            DrawCandle(dc, smoothed, x, IsUpBar(smoothed.open, smoothed.close), true);
            break;
        }
        case ChartStyle::kLine:
            // Nothing per bar; DrawLine draws this style whole.
            break;
    }
}

DeviceContext::VerticalLine StyledBars::ColumnRange(const ColumnBars& column, int x,
                                                    const Pen*& pen) const {
    bool up = IsUpBar(column.open, column.close);
    float high = column.high, low = column.low;
    pen = nullptr;
    switch (m_looks.style) {
        case ChartStyle::kLine:
            return {};
        case ChartStyle::kHighLowClose:
        case ChartStyle::kOhlc:
            if (!m_looks.colorByDirection) {
                pen = m_columns.hasHighLow ? &m_barPen : &m_closePen;
                // Without colouring by direction, the range uses the bar pen, or the close pen
                // when there is no high-low data. Its end at Level(high) + 1 matches the wicks of
                // single bars.
                return {x, Level(low), Level(high) + 1};
            }
            break;
        case ChartStyle::kCandles:
            break;
        case ChartStyle::kHollowCandles:
            up =
                column.firstDrawn > 0 ? column.close >= m_columns.Close(column.firstDrawn - 1) : up;
            break;
        case ChartStyle::kHeikinAshi: {
            const auto& candles = m_heikinAshi;
            // The direction runs from the first drawn bar's smoothed open to the last one's
            // smoothed close. The range widens to the smoothed extremes, which can lie beyond the
            // raw ones.
            up = IsUpBar(candles[static_cast<std::size_t>(column.firstDrawn)].open,
                         candles[static_cast<std::size_t>(column.lastDrawn)].close);
            for (int bar = column.firstDrawn; bar <= column.lastDrawn; ++bar) {
                high = std::max(high, candles[static_cast<std::size_t>(bar)].high);
                low = std::min(low, candles[static_cast<std::size_t>(bar)].low);
            }
            break;
        }
    }
    // Each case that colours by direction ends here with the up or down pen.
    pen = up ? &m_upPen : &m_downPen;
    return {x, Level(low), Level(high) + 1};
}

// A high-low bar with the close tick to the right and, in OHLC, the open tick to the left.
void StyledBars::DrawBar(DeviceContext& dc, int bar, int x) {
    const float open = DrawnOpen(m_columns, m_hasOpen, bar);
    const float close = m_columns.Close(bar);
    const Pen* direction = IsUpBar(open, close) ? &m_upPen : &m_downPen;
    const Pen* barPen = m_looks.colorByDirection ? direction : &m_barPen;
    const Pen* closePen = m_looks.colorByDirection ? direction : &m_closePen;
    // Without high-low data only the close tick is drawn; the bar and the open tick are left out.
    if (m_columns.hasHighLow) {
        dc.SelectObject(barPen);
        dc.MoveTo(x, Level(m_columns.Low(bar)));
        dc.LineTo(x, Level(m_columns.High(bar)) + 1);
        // A missing open has no tick.
        if (m_looks.style == ChartStyle::kOhlc && OpenKnown(m_columns, m_hasOpen, bar)) {
            // The open tick runs kTickLength to the left of x and the close tick the same length
            // to the right.
            dc.MoveTo(x - kTickLength, Level(open));
            dc.LineTo(x, Level(open));
        }
    }
    dc.SelectObject(closePen);
    dc.MoveTo(x, Level(close));
    dc.LineTo(x + kTickLength, Level(close));
}

// The wick from low to high and the body from open to close, filled or as an outline.
void StyledBars::DrawCandle(DeviceContext& dc, const Candle& candle, int x, bool up, bool filled) {
    const Pen& pen = up ? m_upPen : m_downPen;
    const Brush& brush = up ? m_upBrush : m_downBrush;
    dc.SelectObject(&pen);
    const int low = Level(candle.low), high = Level(candle.high);
    const int bodyLow = Level(std::min(candle.open, candle.close));
    const int bodyHigh = Level(std::max(candle.open, candle.close));
    const int half = CandleHalfWidth(m_layout.WholeSpacing());
    // Spacing 3 or less gives a half of 0 or -1, so only the wick is drawn.
    if (half <= 0) {
        // Only the wick: no room for a body wider than it.
        dc.MoveTo(x, low);
        dc.LineTo(x, high + 1);
        return;
    }
    if (filled) {
        dc.MoveTo(x, low);
        dc.LineTo(x, high + 1);
        // The body spans x - half to x + half, which is 2 * half + 1 pixels wide and centred on
        // the wick.
        dc.FillRect({x - half, bodyLow, x + half + 1, bodyHigh + 1}, brush);
        return;
    }
    // Hollow: the body's outline, its inside in the background colour, over the wick.
    dc.MoveTo(x, low);
    dc.LineTo(x, high + 1);
    dc.FillRect({x - half, bodyLow, x + half + 1, bodyHigh + 1}, brush);
    // A body less than 2 levels tall stays solid, having no inside. Otherwise the inner rectangle
    // leaves a one-pixel border in the brush colour.
    if (bodyHigh - bodyLow >= 2) {
        dc.FillRect({x - half + 1, bodyLow + 1, x + half, bodyHigh}, m_background);
    }
}
