#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/column_reduction.h"
#include "platform/device_context.h"
#include "platform/gdi_types.h"

// The points of a chart line, oldest bar first, drawn as one polyline a run: each point is
// joined back to the one before it, as the chart has always drawn its lines, and a gap (a bar
// without a value) ends the run, the next point starting a new one. A run is drawn, with the pen
// selected then, when it ends: call End after the last point.
class LineRuns {
public:
    explicit LineRuns(DeviceContext& dc) : m_dc(dc) {}

    // The next point of the run under way, or the first of a new one.
    void Add(Point point) { m_points.push_back(point); }
    // The next segment: from `to`, the point of this bar, back to the point of the bar before,
    // which `from` gives (only where it starts the run: a point costs a scale's logarithm).
    template <typename From>
    void Segment(const From& from, Point to) {
        if (m_points.empty()) {
            m_points.push_back(from());
        }
        m_points.push_back(to);
    }
    // A reduced chart's column at x: its last value, which the next column joins, reached by way
    // of its highest and lowest value where they lie beyond the line from the previous column
    // (a spike); a column whose last bar has no value is a gap. `level` makes a value a y.
    template <typename Level>
    void Column(int x, const ColumnValue& value, const Level& level) {
        if (!std::isfinite(value.last)) {
            End();
            return;
        }
        const int last = level(value.last);
        const int high = level(value.high), low = level(value.low);
        const int before = m_points.empty() ? last : m_points.back().y;
        if (high > std::max(before, last) || low < std::min(before, last)) {
            m_points.push_back({x, high});
            m_points.push_back({x, low});
        }
        m_points.push_back({x, last});
    }
    // A gap: the run so far is drawn (a lone point draws nothing).
    void End() {
        m_dc.Polyline(m_points);
        m_points.clear();
    }
    bool Underway() const { return !m_points.empty(); }

private:
    DeviceContext& m_dc;
    std::vector<Point> m_points;
};
