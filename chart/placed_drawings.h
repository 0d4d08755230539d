#pragma once

#include <span>
#include <string>
#include <vector>

#include "drawings/bar_timeline.h"
#include "drawings/drawing_geometry.h"
#include "drawings/drawing_set.h"
#include "studies/named_line_source.h"

// The user's drawings placed among the bars of a history at its period: each point at the position
// of the bar that contains its date (BarTimeline), its price as drawn. Made once per change of the
// bars or of the drawings; the chart maps positions and prices to its layout when it draws.
struct PlacedDrawing {
    int index = 0;  // in the set
    const Drawing* drawing = nullptr;
    // The position of each point, in the drawing's order (x[1] unused for one-point kinds).
    double x[2] = {0.0, 0.0};
    // A trend line as placed (on a linear scale: the chart sets `logarithmic` for a log one).
    TrendLine trend;
    // A Fibonacci retracement's span and levels.
    PlacedFibonacci fibonacci;
};

// Places every drawing of `set` among the bars of `timeline` into `placed` (reusing its storage),
// in the set's order. No drawing is placed where the timeline has no bars.
// REQUIRES: `set` outlives `placed`.
void PlaceDrawings(const DrawingSet& set, const BarTimeline& timeline,
                   std::vector<PlacedDrawing>& placed);

// line("NAME") of the chart's formulas: the named lines of a set placed among the bars the
// formula is computed over, at the period they were made at, on a linear scale (as scans read
// them).
class SetLineSource : public NamedLineSource {
public:
    // REQUIRES: `set` outlives the source's use; null for none.
    void Choose(const DrawingSet* set, BarPeriod period, bool intraday) {
        m_set = set;
        m_period = period;
        m_intraday = intraday;
    }
    bool LineSeries(std::string_view name, std::span<const PriceBar> bars,
                    std::vector<double>& values, std::string& error) const override;

private:
    const DrawingSet* m_set = nullptr;
    BarPeriod m_period = BarPeriod::kAsStored;
    bool m_intraday = false;
};
