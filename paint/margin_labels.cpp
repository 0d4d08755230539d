#include "paint/margin_labels.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "chart/chart_layout.h"
#include "chart/chart_scene.h"
#include "platform/painter_device_context.h"

namespace {

constexpr int kSmallestPixelSize = 7;

double WidestLabel(const QFont& font, const QPaintDevice* device,
                   const std::vector<std::string>& labels) {
    const QFontMetricsF metrics(font, device);
    double widest = 0.0;
    for (const std::string& label : labels) {
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromLatin1(label)));
    }
    return widest;
}

}  // namespace

std::optional<Font> MarginLabelFont(const QPainter& painter, const ChartScene& scene) {
    const Size layout = scene.LayoutSize(), target = scene.TargetSize();
    if (!scene.Drawable()) {
        return std::nullopt;
    }
    const std::vector<std::string> labels = MarginLabels(scene);
    const QPaintDevice* device = painter.device();
    const QFont& font = painter.font();
    // The room from where the labels start to the right edge, a pixel kept free.
    const double margin = (ChartGeometry::kRightMargin - ChartGeometry::kLabelGap) *
                              static_cast<double>(target.cx) / layout.cx -
                          1.0;
    const double widest = WidestLabel(font, device, labels);
    if (widest <= margin) {
        return std::nullopt;
    }
    // The cell of the painter's font in logical units, shrunk by the share that does not fit,
    // then a unit at a time while a label still would not.
    const double scale = static_cast<double>(target.cy) / layout.cy;
    const QFontMetricsF metrics(font, device);
    const double cell = (metrics.ascent() + metrics.descent()) / scale;
    Font smaller;
    smaller.height = std::max(1, static_cast<int>(cell * margin / widest));
    while (smaller.height < cell &&
           PainterDeviceContext::QtFont(smaller, font, scale, device).pixelSize() <
               kSmallestPixelSize) {
        ++smaller.height;
    }
    while (smaller.height > 1) {
        const QFont qfont = PainterDeviceContext::QtFont(smaller, font, scale, device);
        if (qfont.pixelSize() <= kSmallestPixelSize ||
            WidestLabel(qfont, device, labels) <= margin) {
            break;
        }
        --smaller.height;
    }
    return smaller;
}
