#include "paint/drawing_painting.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QStaticText>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "chart/chart_scene.h"
#include "chart/drawing_shapes.h"
#include "platform/direct_pixels.h"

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

// The labels' texts laid out once and drawn from then on as they are: a scroll step draws the
// same levels and prices again. Kept for the thread (painting happens on the thread of its
// surface), forgotten whole when the font changes or they grow many.
class LabelCache {
public:
    // The font the texts are laid out in from now on.
    void UseFont(const QFont& font) {
        const QString key = font.key();
        if (key != m_fontKey) {
            m_texts.clear();
            m_fontKey = key;
        }
        if (m_texts.size() > 2000) {
            m_texts.clear();
        }
    }
    const QStaticText& Text(const std::string& text, const QFont& font) {
        auto found = m_texts.find(text);
        if (found == m_texts.end()) {
            QStaticText laidOut(QString::fromStdString(text));
            laidOut.setTextFormat(Qt::PlainText);
            laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
            laidOut.prepare(QTransform(), font);
            found = m_texts.emplace(text, laidOut).first;
        }
        return found->second;
    }
    void Clear() {
        m_texts.clear();
        m_fontKey.clear();
    }

private:
    QString m_fontKey;
    std::unordered_map<std::string, QStaticText> m_texts;
};

// The main thread's texts hold on to the application's fonts: they go with the application, not
// at the program's exit after it.
LabelCache* g_mainThreadLabels = nullptr;
void ForgetMainThreadLabels() {
    if (g_mainThreadLabels != nullptr) {
        g_mainThreadLabels->Clear();
    }
}

LabelCache& ThreadLabels() {
    thread_local LabelCache labels;
    thread_local bool known = false;
    if (!known) {
        known = true;
        const QCoreApplication* application = QCoreApplication::instance();
        if (application != nullptr && QThread::currentThread() == application->thread()) {
            g_mainThreadLabels = &labels;
            qAddPostRoutine(ForgetMainThreadLabels);
        }
    }
    return labels;
}

bool Straight(const QPointF& a, const QPointF& b) {
    return a.x() == b.x() || a.y() == b.y();
}

// Cuts the segment from `a` to `b` to `rect` (Liang and Barsky); false when none of it is inside.
bool ClipToRect(const QRectF& rect, QPointF& a, QPointF& b) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - rect.left(), rect.right() - a.x(), a.y() - rect.top(),
                         rect.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) {
                return false;
            }
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) {
            return false;
        }
    }
    const QPointF from = a;
    a = from + t0 * QPointF(dx, dy);
    b = from + t1 * QPointF(dx, dy);
    return true;
}

// Fills `rect` straight into the pixels where its edges are whole pixels (the painter rounds
// others its own way); false where the painter must.
bool FillWhole(const DirectPixels& pixels, const QRectF& rect, QRgb rgb) {
    const double edges[] = {rect.left(), rect.top(), rect.right(), rect.bottom()};
    for (const double edge : edges) {
        if (edge != std::floor(edge) || std::fabs(edge) > 1e6) {
            return false;
        }
    }
    pixels.Fill(static_cast<int>(edges[0]), static_cast<int>(edges[1]), static_cast<int>(edges[2]),
                static_cast<int>(edges[3]), rgb);
    return true;
}

}  // namespace

void PaintDrawings(QPainter& painter, const ChartScene& scene) {
    // The shapes' storage is kept from one paint to the next.
    thread_local std::vector<DrawingShape> shapes;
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
    QFont font = painter.font();
    font.setPixelSize(std::max(6, static_cast<int>(std::lround(kLabelFontSize * scale))));
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    LabelCache& labels = ThreadLabels();
    labels.UseFont(font);
    const int selected = scene.Picture().bars->selectedDrawing;
    const bool smooth = scale > 1.0 || scene.Picture().printing;

    // The lines, each cut to the price pane here rather than by a clip of the painter: the raster
    // engine fills a straight solid line as a rectangle, far cheaper than stroking it. One-pixel
    // solid lines on screen are written straight into the pixels where that paints what the
    // painter would.
    const std::optional<DirectPixels> direct = smooth ? std::nullopt : DirectPixels::Of(painter);
    for (const DrawingShape& shape : shapes) {
        const Drawing& drawing = *shape.drawing;
        const QColor colour = DrawingColour(drawing, scene);
        const double width = std::max(1, drawing.width) * scale;
        const bool thinSolid = width <= 1.0 && drawing.style == LineStyle::kSolid;
        bool penSet = false;
        for (const ShapeSegment& segment : shape.segments) {
            QPointF from = device(segment.from), to = device(segment.to);
            if (!ClipToRect(plot, from, to)) {
                continue;
            }
            if (Straight(from, to) && drawing.style == LineStyle::kSolid) {
                // Centred on the pixels' centres, as the stroke would be.
                const double half = width / 2.0;
                const QRectF rect(
                    QPointF(std::min(from.x(), to.x()) - half, std::min(from.y(), to.y()) - half),
                    QPointF(std::max(from.x(), to.x()) + half, std::max(from.y(), to.y()) + half));
                if (!(direct && FillWhole(*direct, rect, colour.rgb()))) {
                    painter.fillRect(rect, colour);
                }
                continue;
            }
            if (direct && thinSolid &&
                direct->Line(from, to, colour.rgb(), DirectPixels::Ends::kFlat)) {
                continue;
            }
            if (!penSet) {
                QPen pen(colour, width, PenStyleOf(drawing.style), Qt::FlatCap);
                // A one-pixel line is drawn by the raster engine's own fast path.
                pen.setCosmetic(width <= 1.0);
                painter.setPen(pen);
                penSet = true;
            }
            // Smoothed where it slants on paper and large pictures; on screen a slanting line
            // steps from pixel to pixel as the chart's own lines do, which a scroll step can
            // afford many of.
            painter.setRenderHint(QPainter::Antialiasing, smooth && !Straight(from, to));
            painter.drawLine(from, to);
        }
    }

    // The levels' prices and the notes, within the price pane.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setClipRect(plot);
    for (const DrawingShape& shape : shapes) {
        bool coloured = false;
        for (const ShapeLabel& label : shape.labels) {
            if (label.place == ShapeLabel::Place::kMargin) {
                continue;
            }
            const QPointF at = device(label.at);
            // A level or a note out of the chart's height is not drawn at all.
            if (at.y() < plot.top() - metrics.height() ||
                at.y() > plot.bottom() + metrics.height() || at.x() > plot.right()) {
                continue;
            }
            if (!coloured) {
                painter.setPen(DrawingColour(*shape.drawing, scene));
                coloured = true;
            }
            const QStaticText& laidOut = labels.Text(label.text, font);
            painter.drawStaticText(label.place == ShapeLabel::Place::kAbove
                                       ? at + QPointF(2 * scale, -2 * scale - metrics.ascent())
                                       : at,
                                   laidOut);
        }
    }

    // The horizontal lines' prices in the margin, over the price labels, each on a box of its
    // line's colour; then the handles of the drawing selected.
    painter.setClipping(false);
    for (const DrawingShape& shape : shapes) {
        for (const ShapeLabel& label : shape.labels) {
            if (label.place != ShapeLabel::Place::kMargin) {
                continue;
            }
            const QColor colour = DrawingColour(*shape.drawing, scene);
            const QPointF at = device(label.at);
            const QStaticText& laidOut = labels.Text(label.text, font);
            const QRectF box(at.x(), at.y() - metrics.height() / 2.0,
                             laidOut.size().width() + 4 * scale, metrics.height());
            painter.fillRect(box, colour);
            painter.setPen(colour.lightness() > 128 ? QColor(Qt::black) : QColor(Qt::white));
            painter.drawStaticText(box.topLeft() + QPointF(2 * scale, 0), laidOut);
        }
        if (shape.index == selected) {
            painter.setPen(QPen(DrawingColour(*shape.drawing, scene), 1.0));
            painter.setBrush(background);
            const double half = kHandleHalf * scale;
            for (const ShapePoint& handle : shape.handles) {
                const QPointF at = device(handle);
                if (plot.contains(at)) {
                    painter.drawRect(QRectF(at - QPointF(half, half), QSizeF(2 * half, 2 * half)));
                }
            }
            painter.setBrush(Qt::NoBrush);
        }
    }
    painter.restore();
}
