// The text of a security's drawings file: what is read is written back byte for byte, every
// drawing read is written as a line that reads back the same, and each is placed among bars.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "drawings/bar_timeline.h"
#include "drawings/drawing_geometry.h"
#include "drawings/drawing_line.h"
#include "drawings/drawing_series.h"
#include "drawings/drawing_set.h"

namespace {

// Weekdays of 2008 and 2009, one bar each.
const std::vector<PriceBar>& Bars() {
    static const std::vector<PriceBar> bars = [] {
        std::vector<PriceBar> made;
        for (DayNumber day = PackDate(2008, 1, 1); day <= PackDate(2009, 12, 31); ++day) {
            if ((day + 5) % 7 < 5) {
                PriceBar bar{};
                bar.date = day;
                bar.close = 10.0f;
                made.push_back(bar);
            }
        }
        return made;
    }();
    return bars;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    DrawingSet set;
    std::string error;
    if (!ReadDrawingsText(text, set, error)) {
        if (error.empty() || set.Count() != 0)
            std::abort();
        return 0;
    }
    if (DrawingsText(set) != text)
        std::abort();

    static const BarTimeline timeline(Bars(), BarPeriod::kDaily, false);
    DrawingSet rewritten;
    for (int i = 0; i < set.Count(); ++i) {
        const Drawing& drawing = set.At(i);
        Drawing again;
        const std::string line = FormatDrawingLine(drawing);
        if (!DrawingProblem(drawing).empty() || !ParseDrawingLine(line, again, error) ||
            !(again == drawing) || FormatDrawingLine(again) != line)
            std::abort();
        rewritten.Add(drawing);

        for (int p = 0; p < PointCount(drawing.kind); ++p) {
            const double position = timeline.Position(drawing.points[static_cast<std::size_t>(p)]);
            DrawingPoint point;
            if (position != std::round(position) ||
                (timeline.PointAt(position, point) && timeline.Position(point) != position))
                std::abort();
        }
        if (PriceLineSeries(drawing, timeline, PriceAxis::kLogarithmic).size() != Bars().size())
            std::abort();
    }
    // The whole set written anew reads back as the same drawings.
    DrawingSet reread;
    if (!ReadDrawingsText(DrawingsText(rewritten), reread, error) || !reread.Problems().empty() ||
        reread.Count() != set.Count())
        std::abort();
    for (int i = 0; i < set.Count(); ++i) {
        if (!(reread.At(i) == set.At(i)))
            std::abort();
    }
    return 0;
}
