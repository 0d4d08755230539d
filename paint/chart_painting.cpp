#include "paint/chart_painting.h"

#include <QPainter>
#include <optional>

#include "chart/bars.h"
#include "chart/chart_layout.h"
#include "chart/chart_scene.h"
#include "paint/margin_labels.h"
#include "platform/painter_device_context.h"

void PaintChart(QPainter& painter, CBars& bars, const ChartScene& scene) {
    const QSize layout(scene.LayoutSize().cx, scene.LayoutSize().cy);
    const QSize target(scene.TargetSize().cx, scene.TargetSize().cy);
    painter.save();
    {
        PainterDeviceContext dc(painter);
        const Rect rect{0, 0, target.width(), target.height()};
        // On screen the chart's text is in the window's font; only labels right of the price
        // axis that would be cut get a smaller size of it.
        const std::optional<Font> marginFont =
            scene.Picture().printing ? std::nullopt : MarginLabelFont(painter, scene);
        if (marginFont) {
            ChartPicture picture = scene.Picture();
            picture.marginFont = &*marginFont;
            bars.DrawChart(dc, rect, ChartScene(picture, scene.LayoutSize(), scene.TargetSize()));
        } else {
            bars.DrawChart(dc, rect, scene);
        }
    }
    painter.restore();
}

void PaintChart(QPainter& painter, CBars& bars, QSize layout, QSize target,
                const ChartPicture& picture) {
    PaintChart(painter, bars, ChartScene(picture, ChartSize(layout), ChartSize(target)));
}

void PaintChart(QPainter& painter, CBars& bars, QSize layout, QSize target, bool printing) {
    PaintChart(painter, bars, layout, target, bars.Picture(printing));
}
