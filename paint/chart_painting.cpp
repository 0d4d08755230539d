#include "paint/chart_painting.h"

#include <QPainter>
#include <optional>

#include "chart/bars.h"
#include "chart/chart_drawing.h"
#include "chart/chart_scene.h"
#include "paint/drawing_painting.h"
#include "paint/margin_labels.h"
#include "platform/painter_device_context.h"

void PaintChart(QPainter& painter, const ChartScene& scene, int legendBar) {
    const Size target = scene.TargetSize();
    painter.save();
    {
        PainterDeviceContext dc(painter);
        // On screen the chart's text is in the window's font; only labels right of the axes that
        // would be cut get a smaller size of it. The font moves nothing: the scene stays.
        const std::optional<Font> marginFont =
            scene.Picture().printing ? std::nullopt : MarginLabelFont(painter, scene);
        DrawingDetails details;
        details.marginFont = marginFont ? &*marginFont : nullptr;
        details.legendBar = legendBar;
        DrawChartPicture(dc, Rect{0, 0, target.cx, target.cy}, scene, details);
    }
    if (scene.HasBars()) {
        PaintDrawings(painter, scene);
    }
    painter.restore();
}

void PaintChart(QPainter& painter, QSize layout, QSize target, const ChartPicture& picture) {
    PaintChart(painter, ChartScene(picture, ChartSize(layout), ChartSize(target)));
}

void PaintChart(QPainter& painter, const CBars& bars, QSize layout, QSize target, bool printing) {
    PaintChart(painter, layout, target, bars.Picture(printing));
}
