#include "paint/drawing_painting.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/chart_scene.h"
#include "chart/drawing_shapes.h"

namespace {

constexpr double kLabelFontSize = 11.0;  // logical units
constexpr double kHandleHalf = 3.0;      // logical units

QColor DrawingColour(const Drawing& drawing, const ChartScene& scene) {
    if (const std::optional<DrawingRgb> rgb = ParseDrawingColour(drawing.colour)) {
        return QColor(rgb->red, rgb->green, rgb->blue);
    }
    const ColorRef own = scene.Picture().Color(ChartColorIndex::TitleText);
    return QColor(RedOf(own), GreenOf(own), BlueOf(own));
}

Qt::PenStyle PenStyleOf(LineStyle style) {
    switch (style) {
        case LineStyle::kSolid:
            break;
        case LineStyle::kDash:
            return Qt::DashLine;
        case LineStyle::kDot:
            return Qt::DotLine;
        case LineStyle::kDashDot:
            return Qt::DashDotLine;
    }
    return Qt::SolidLine;
}

// Device points of logical ones: through the scene's own rounding, at the pixel's centre, so that
// a drawing meets the bars it was drawn on.
class Device {
public:
    explicit Device(const ChartScene& scene) : m_scene(scene) {}
    QPointF operator()(const ShapePoint& point) const {
        return {m_scene.DeviceX(point.x) + 0.5, m_scene.DeviceY(point.y) + 0.5};
    }

private:
    const ChartScene& m_scene;
};

}  // namespace

void PaintDrawings(QPainter& painter, const ChartScene& scene) {
    std::vector<DrawingShape> shapes;
    MakeDrawingShapes(scene, shapes);
    if (shapes.empty()) {
        return;
    }
    const Device device(scene);
    const double scale = std::max(
        1.0, static_cast<double>(scene.TargetSize().cx) / std::max(1, scene.LayoutSize().cx));
    const ShapeArea area = DrawingArea(scene);
    const QRectF plot(QPointF(scene.DeviceX(area.left), scene.DeviceY(area.top)),
                      QPointF(scene.DeviceX(area.right), scene.DeviceY(area.bottom) + 1));
    const ColorRef backgroundRef = scene.Picture().Color(ChartColorIndex::Background);
    const QColor background(RedOf(backgroundRef), GreenOf(backgroundRef), BlueOf(backgroundRef));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont font = painter.font();
    font.setPixelSize(std::max(6, static_cast<int>(std::lround(kLabelFontSize * scale))));
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    const int selected = scene.Picture().bars->selectedDrawing;

    for (const DrawingShape& shape : shapes) {
        const Drawing& drawing = *shape.drawing;
        const QColor colour = DrawingColour(drawing, scene);
        QPen pen(colour, std::max(1, drawing.width) * scale, PenStyleOf(drawing.style),
                 Qt::FlatCap);
        painter.setClipRect(plot);
        painter.setPen(pen);
        for (const ShapeSegment& segment : shape.segments) {
            painter.drawLine(device(segment.from), device(segment.to));
        }
        for (const ShapeLabel& label : shape.labels) {
            const QPointF at = device(label.at);
            const QString text = QString::fromStdString(label.text);
            switch (label.place) {
                case ShapeLabel::Place::kAbove:
                    painter.setPen(colour);
                    painter.drawText(at + QPointF(2 * scale, -2 * scale), text);
                    break;
                case ShapeLabel::Place::kNote: {
                    painter.setPen(colour);
                    const QRectF box(at, QSizeF(area.right * scale, 1e6));
                    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
                    break;
                }
                case ShapeLabel::Place::kMargin: {
                    // In the margin, over the price labels: a box of the line's colour.
                    painter.setClipping(false);
                    const QRectF box(at.x(), at.y() - metrics.height() / 2.0,
                                     metrics.horizontalAdvance(text) + 4 * scale, metrics.height());
                    painter.fillRect(box, colour);
                    painter.setPen(colour.lightness() > 128 ? QColor(Qt::black)
                                                            : QColor(Qt::white));
                    painter.drawText(box, Qt::AlignCenter, text);
                    painter.setClipRect(plot);
                    break;
                }
            }
        }
        if (shape.index == selected) {
            painter.setPen(QPen(colour, 1.0));
            painter.setBrush(background);
            const double half = kHandleHalf * scale;
            for (const ShapePoint& handle : shape.handles) {
                painter.drawRect(
                    QRectF(device(handle) - QPointF(half, half), QSizeF(2 * half, 2 * half)));
            }
            painter.setBrush(Qt::NoBrush);
        }
    }
    painter.restore();
}
