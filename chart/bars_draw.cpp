// Painting the chart: DrawChart.

#include "chart/bars.h"
#include "chart/chart_drawing.h"
#include "chart/chart_scene.h"

int CBars::DrawChart(DeviceContext& dc, const Rect& target, bool printing) {
    // With no layout given, the chart is laid out on the target's own size in device units.
    return DrawChart(dc, target, printing, Size{target.Width(), target.Height()});
}

int CBars::DrawChart(DeviceContext& dc, const Rect& target, bool printing, Size layout) {
    return DrawChart(dc, target, layout, Picture(printing));
}

int CBars::DrawChart(DeviceContext& dc, const Rect& target, Size layout,
                     const ChartPicture& picture) {
    // Pairs the logical layout with the target's device size in a scene; every overload ends in
    // the scene overload below.
    return DrawChart(dc, target,
                     ChartScene(picture, layout, Size{target.Width(), target.Height()}));
}

int CBars::DrawChart(DeviceContext& dc, const Rect& target, const ChartScene& scene) {
    DrawChartPicture(dc, target, scene);
    // A colour pick that was not committed is discarded by the next paint.
    DiscardWorkingColors();
    // Returns 0 whatever the painting did.
    return 0;
}

ChartPicture CBars::Picture(bool printing) const {
    ChartPicture picture;
    // Null while no series is loaded.
    picture.bars = Shown();
    picture.options = m_options;
    const char* symbol = GetSymbol(m_currentIndex);
    const char* name = GetName(m_currentIndex);
    // A null symbol or name leaves that part of the title empty.
    picture.symbol = symbol != nullptr ? symbol : "";
    picture.name = name != nullptr ? name : "";
    picture.colors = printing ? m_printColorSet : m_screenColorSet;
    // The paper colour indices are resolved in the classic palette, so a dark scene never tints a
    // printout.
    picture.palette = printing ? kClassicPalette : ColorSchemeOf(m_screenScheme).palette;
    picture.printing = printing;
    picture.looks = m_looks;
    // The colours copied in from m_looks are replaced, because only the screen or paper look
    // colours count.
    picture.looks.colors = printing ? m_lookPrint : m_lookScreen;
    return picture;
}
