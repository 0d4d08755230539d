// Painting the chart: DrawChart.

#include "chart/bars.h"
#include "chart/chart_drawing.h"

int CBars::DrawChart(DeviceContext& dc, const Rect& target, bool printing) {
    return DrawChart(dc, target, printing, Size{target.Width(), target.Height()});
}

int CBars::DrawChart(DeviceContext& dc, const Rect& target, bool printing, Size layout) {
    return DrawPicture(dc, target, layout, Picture(printing));
}

ChartPicture CBars::Picture(bool printing) const {
    ChartPicture picture;
    if (m_seriesLoaded) {
        picture.series = &m_series;
        picture.ma1 = &m_ma1;
        picture.ma2 = &m_ma2;
        picture.hasHighLow =
            SeriesHasField(m_series, kHighField) || SeriesHasField(m_series, kLowField);
        picture.hasVolume = SeriesHasField(m_series, kVolumeField);
        picture.intraday = SeriesPeriod(m_series) == kPeriodIntraday;
    }
    picture.options = m_options;
    const char* symbol = GetSymbol(m_currentIndex);
    const char* name = GetName(m_currentIndex);
    picture.symbol = symbol != nullptr ? symbol : "";
    picture.name = name != nullptr ? name : "";
    picture.colors = printing ? m_printColorSet : m_screenColorSet;
    picture.printing = printing;
    return picture;
}

int CBars::DrawPicture(DeviceContext& dc, const Rect& target, Size layout,
                       const ChartPicture& picture) {
    DrawChartPicture(dc, target, layout, picture);
    // A colour pick that was not committed is discarded by the next paint.
    m_workingColorSet = m_screenColorSet;
    return 0;
}
