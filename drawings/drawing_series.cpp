/*
 * Turns a trend or horizontal drawing into one price per bar of a timeline, for scans and formulas
 * to read. NamedLineSeries looks the drawing up by name in a set, hands it to PriceLineSeries and
 * reports a missing name or a drawing of another kind.
 */
#include "drawings/drawing_series.h"

#include <algorithm>
#include <limits>

namespace {

// NaN marks a bar where the line has no price; the kinds that are not price lines stay NaN at
// every bar.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

}  // namespace

std::vector<double> PriceLineSeries(const Drawing& drawing, const BarTimeline& timeline,
                                    PriceAxis axis) {
    std::vector<double> values(static_cast<std::size_t>(timeline.Count()), kNoValue);
    if (drawing.kind == DrawingKind::kHorizontal) {
        std::fill(values.begin(), values.end(), drawing.points[0].price);
    } else if (drawing.kind == DrawingKind::kTrend && !values.empty()) {
        const TrendLine line = PlaceTrendLine(drawing, timeline, axis);
        for (std::size_t bar = 0; bar < values.size(); ++bar) {
            values[bar] = line.PriceAt(static_cast<double>(bar));
        }
    }
    return values;
}

bool NamedLineSeries(const DrawingSet& set, std::string_view name, const BarTimeline& timeline,
                     PriceAxis axis, std::vector<double>& values, std::string& error) {
    const int found = set.Find(name);
    if (found < 0) {
        values.assign(static_cast<std::size_t>(timeline.Count()), kNoValue);
        error = "no drawing is named \"" + std::string(name) + "\"";
        return false;
    }
    const Drawing& drawing = set.At(found);
    // Filled before the kind check, so a drawing of another kind still leaves `values` as one NaN
    // per bar.
    values = PriceLineSeries(drawing, timeline, axis);
    if (!IsPriceLine(drawing.kind)) {
        error = "\"" + drawing.name + "\" is a " + DrawingKindName(drawing.kind) +
                ", not a trend or horizontal line";
        return false;
    }
    return true;
}
