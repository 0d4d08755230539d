#pragma once

#include <vector>

#include "chart/chart_layout.h"
#include "chart/chart_looks.h"
#include "chart/column_reduction.h"
#include "chart/scale_map.h"
#include "platform/device_context.h"
#include "platform/gdi_types.h"

class DeviceContext;

// One bar's prices as a style draws them.
struct Candle {
    float open = 0.0f;
    float high = 0.0f;
    float low = 0.0f;
    float close = 0.0f;
    friend bool operator==(const Candle&, const Candle&) = default;
};

// Whether bar `bar` has an open: its records hold one, and it is neither 0 nor not a number.
bool OpenKnown(const ChartColumns& columns, bool hasOpen, int bar);
// The open of bar `bar` as the styles draw it: the close where the records have no open or its
// open is 0 or not a number (the bar is flat, and so up), and kept within the bar's low and high
// where a bad record has it outside them.
float DrawnOpen(const ChartColumns& columns, bool hasOpen, int bar);

// Heikin-Ashi candles of bars 0 to `count` - 1: close (O + H + L + C) / 4; open the mean of the
// previous candle's open and close, the first (O + C) / 2; high and low the extremes of the bar's
// high and low and the candle's open and close. With `skip` (hidden bad bars), a skipped bar's
// candle repeats the previous one and takes no part in the next.
std::vector<Candle> HeikinAshiCandles(const ChartColumns& columns, bool hasOpen, int count,
                                      const std::vector<bool>& skip = {});

// Half the width of a candle's body at `spacing`: the spacing less a gap, centred on the bar;
// -1 where candles reduce to their wicks (spacings of 1 and 2), 0 where the body would be no wider
// than the wick (3), which then stands alone too.
int CandleHalfWidth(int spacing);

// Draws the bars of a chart in a style other than the plain High-Low-Close (or in its colours by
// direction), one bar at a time from the oldest shown. Wicks, ticks and lines are one pixel wide;
// candle bodies are filled rectangles or, hollow, an outline around the background colour.
class StyledBars {
public:
    StyledBars(const ChartColumns& columns, bool hasOpen, const ChartLooks& looks,
               const Palette& palette, const ScaleMap& map, const ChartLayout& layout,
               ColorRef barColor, ColorRef closeColor, ColorRef background,
               const std::vector<bool>& skip);

    // Bar `bar` at x; nothing in the line style, whose line DrawLine draws whole.
    void Draw(DeviceContext& dc, int bar, int x);
    // A reduced chart's column of bars at x: one range from the lowest low to the highest high, in
    // the colour of the column's direction (its first open to its last close) where the style
    // colours by direction; `pen` is set to the pen it is drawn with. Nothing (null pen) in the
    // line style.
    DeviceContext::VerticalLine ColumnRange(const ColumnBars& column, int x, const Pen*& pen) const;
    // The line style's line: one polyline through the closes of `bars` (oldest first, the hidden
    // ones left out) at their x.
    void DrawLine(DeviceContext& dc, const std::vector<int>& bars);

private:
    int Level(float value) const { return m_map.Position(value); }
    void DrawBar(DeviceContext& dc, int bar, int x);
    void DrawCandle(DeviceContext& dc, const Candle& candle, int x, bool up, bool filled);

    const ChartColumns& m_columns;
    bool m_hasOpen;
    ChartLooks m_looks;
    const ScaleMap& m_map;
    const ChartLayout& m_layout;
    Pen m_barPen, m_closePen, m_upPen, m_downPen;
    Brush m_upBrush, m_downBrush;
    Brush m_background;  // the inside of a hollow body
    std::vector<Candle> m_heikinAshi;
};
