/*
 * Supplies line("NAME") values from a security's drawings file. Choose reads the file and keeps
 * the bar period and the intraday flag, and LineSeries places the named line on a timeline built
 * from the given bars.
 */
#include "scan/scan_drawings.h"

#include <limits>

#include "drawings/bar_timeline.h"
#include "drawings/drawing_series.h"

void DrawingLineSource::Choose(const std::string& folder, std::string_view symbol, BarPeriod period,
                               bool intraday) {
    m_file = ReadDrawingFile(DrawingFilePath(folder, symbol));
    m_period = period;
    m_intraday = intraday;
}

bool DrawingLineSource::LineSeries(std::string_view name, std::span<const PriceBar> bars,
                                   std::vector<double>& values, std::string& error) const {
    // With no bars only the line's existence is answered.
    if (bars.empty()) {
        values.clear();
        return m_file.set.Find(name) >= 0;
    }
    const BarTimeline timeline(bars, m_period, m_intraday);
    return NamedLineSeries(m_file.set, name, timeline, PriceAxis::kLinear, values, error);
}
