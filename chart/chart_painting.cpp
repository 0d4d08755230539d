/*
 * Paints a chart scene through a QPainter and fits the screen font to the chart's right margin.
 * The font shrinks in pixel size until the widest price label fits a margin that is scaled from
 * layout units to target pixels. Painting wraps the painter in a device context and hands it to
 * the engine's DrawChart, with the whole target as the rectangle. The other overloads build the
 * scene from a picture, or the picture from the engine.
 */
#include "chart/chart_painting.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "chart/bars.h"
#include "chart/chart_layout.h"
#include "chart/chart_scene.h"
#include "platform/painter_device_context.h"

namespace {

// The widest label the right margin must hold.
const QString kWidestLabel = QStringLiteral("99999.99");
// The font is never shrunk below this pixel size, even where the label still overflows at it.
constexpr int kSmallestPixelSize = 7;

}  // namespace

QFont ChartScreenFont(const QFont& font, double margin, const QPaintDevice* device) {
    QFont fitted = font;
    const double width = QFontMetricsF(font, device).horizontalAdvance(kWidestLabel);
    if (width <= margin || width <= 0.0) {
        return fitted;
    }
    // A font set in points reports no pixel size, so its measured height is used instead.
    const double pixels =
        font.pixelSize() > 0 ? font.pixelSize() : QFontMetricsF(font, device).height();
    // Text widths grow with the font's size: shrink it by the share that does not fit, then step
    // down until it does, as glyph widths round.
    int size = std::max(kSmallestPixelSize, static_cast<int>(pixels * margin / width));
    // Example: a 14-pixel font whose label measures 70 against a margin of 50 starts at 14 * 50 /
    // 70 = 10 pixels, then steps down while it is still too wide.
    fitted.setPixelSize(size);
    while (size > kSmallestPixelSize &&
           QFontMetricsF(fitted, device).horizontalAdvance(kWidestLabel) > margin) {
        fitted.setPixelSize(--size);
    }
    return fitted;
}

QFont ChartScreenFont(const QPainter& painter, QSize layout, QSize target) {
    // A layout of zero width would divide by zero below, so the painter's font is kept.
    if (layout.width() <= 0) {
        return painter.font();
    }
    // The margin less the label gap, in layout units, scaled to target pixels; one more pixel is
    // taken off before fitting.
    const double margin = (ChartGeometry::kRightMargin - ChartGeometry::kLabelGap) *
                          static_cast<double>(target.width()) / layout.width();
    return ChartScreenFont(painter.font(), margin - 1.0, painter.device());
}

void PaintChart(QPainter& painter, CBars& bars, const ChartScene& scene) {
    const QSize layout(scene.LayoutSize().cx, scene.LayoutSize().cy);
    const QSize target(scene.TargetSize().cx, scene.TargetSize().cy);
    painter.save();
    // Printing keeps the painter's own font; save and restore put back whatever font was set
    // before.
    if (!scene.Picture().printing) {
        painter.setFont(ChartScreenFont(painter, layout, target));
    }
    {
        // The context lives only in this block, so it is gone before the painter's state is
        // restored.
        PainterDeviceContext dc(painter);
        bars.DrawChart(dc, {0, 0, target.width(), target.height()}, scene);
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
