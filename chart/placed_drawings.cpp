/*
 * Converts each drawing's dated points into bar positions on a given timeline, and precomputes
 * trend-line and Fibonacci geometry on a linear scale. SetLineSource serves formula requests for a
 * named line by building a timeline over the formula's bars and evaluating the named drawing
 * there.
 */
#include "chart/placed_drawings.h"

#include <limits>

#include "drawings/drawing_series.h"

void PlaceDrawings(const DrawingSet& set, const BarTimeline& timeline,
                   std::vector<PlacedDrawing>& placed) {
    placed.clear();
    // An empty timeline leaves `placed` empty, even when the set has drawings.
    if (timeline.Count() == 0) {
        return;
    }
    placed.reserve(static_cast<std::size_t>(set.Count()));
    for (int index = 0; index < set.Count(); ++index) {
        const Drawing& drawing = set.At(index);
        PlacedDrawing& out = placed.emplace_back();
        out.index = index;
        // Points into the set, which must therefore outlive `placed`.
        out.drawing = &drawing;
        const int points = PointCount(drawing.kind);
        for (int point = 0; point < points; ++point) {
            out.x[point] = timeline.Position(drawing.points[static_cast<std::size_t>(point)]);
        }
        if (drawing.kind == DrawingKind::kTrend) {
            out.trend = PlaceTrendLine(drawing, timeline, PriceAxis::kLinear);
        } else if (drawing.kind == DrawingKind::kFibonacci) {
            out.fibonacci = PlaceFibonacci(drawing, timeline);
        }
    }
}

bool SetLineSource::LineSeries(std::string_view name, std::span<const PriceBar> bars,
                               std::vector<double>& values, std::string& error) const {
    if (m_set == nullptr) {
        // With no set chosen, every bar gets NaN and the call fails with an error naming the line.
        values.assign(bars.size(), std::numeric_limits<double>::quiet_NaN());
        error = "no drawing is named \"" + std::string(name) + "\"";
        return false;
    }
    if (bars.empty()) {
        values.clear();
        // With no bars, only whether the name exists decides the result.
        return m_set->Find(name) >= 0;
    }
    // The timeline is rebuilt on every call, from the bars passed in.
    const BarTimeline timeline(bars, m_period, m_intraday);
    return NamedLineSeries(*m_set, name, timeline, PriceAxis::kLinear, values, error);
}
