#include "paint/drawing_painting.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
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
    // The font the texts are laid out in from now on, on a device of `device`'s resolution.
    void UseFont(const QFont& font, const QPaintDevice* device) {
        const QPoint dpi(device->logicalDpiX(), device->logicalDpiY());
        if (!m_known || font != m_font || dpi != m_dpi) {
            m_texts.clear();
            m_pictures.clear();
            m_font = font;
            m_dpi = dpi;
            m_known = true;
            // The font engine is looked up at every question: asked once per font.
            const QFontMetricsF metrics(font, device);
            m_height = metrics.height();
            m_ascent = metrics.ascent();
        }
        if (m_texts.size() > 2000) {
            m_texts.clear();
        }
    }
    double Height() const { return m_height; }
    double Ascent() const { return m_ascent; }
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
    // The text in `colour` as the pixels it paints at an origin whose fractions of a pixel are
    // `fraction` (where the glyphs fall between pixels shapes them), drawn once onto a
    // transparent image and from then on copied: a scroll step draws the same levels and notes
    // again, and blending an image costs a fraction of drawing its glyphs. For unscaled raster
    // surfaces only: paper and vector files get the glyphs.
    struct Drawn {
        QImage image;
        QPoint offset;  // of the image's corner from the origin's whole pixel
        QSizeF size;    // the text's own box
    };
    const Drawn& Picture(const std::string& text, const QFont& font, QRgb colour,
                         QPointF fraction) {
        PictureKey key{text, colour, static_cast<int>(std::lround(fraction.x() * 64.0)),
                       static_cast<int>(std::lround(fraction.y() * 64.0))};
        auto found = m_pictures.find(key);
        if (found == m_pictures.end()) {
            if (m_pictures.size() > 500) {
                m_pictures.clear();
            }
            const QStaticText& laidOut = Text(text, font);
            constexpr int kMargin = 3;  // room for glyphs reaching beyond their advance
            const QSizeF size = laidOut.size();
            Drawn drawn{QImage(static_cast<int>(std::ceil(size.width())) + 2 * kMargin + 1,
                               static_cast<int>(std::ceil(size.height())) + 2 * kMargin + 1,
                               QImage::Format_ARGB32_Premultiplied),
                        QPoint(-kMargin, -kMargin), size};
            drawn.image.fill(Qt::transparent);
            QPainter painter(&drawn.image);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setFont(font);
            painter.setPen(QColor::fromRgb(colour));
            painter.drawStaticText(QPointF(kMargin + key.fx / 64.0, kMargin + key.fy / 64.0),
                                   laidOut);
            painter.end();
            found = m_pictures.emplace(std::move(key), std::move(drawn)).first;
        }
        return found->second;
    }
    void Clear() {
        m_texts.clear();
        m_pictures.clear();
        m_font = QFont();
        m_known = false;
    }

private:
    bool m_known = false;
    QFont m_font;
    QPoint m_dpi;
    double m_height = 0.0, m_ascent = 0.0;
    std::unordered_map<std::string, QStaticText> m_texts;
    struct PictureKey {
        std::string text;
        QRgb colour;
        int fx, fy;  // sixty-fourths of a pixel
        bool operator==(const PictureKey&) const = default;
    };
    struct PictureKeyHash {
        std::size_t operator()(const PictureKey& key) const {
            const std::size_t place = (static_cast<std::size_t>(key.colour) << 16) ^
                                      (static_cast<std::size_t>(key.fx) << 8) ^
                                      static_cast<std::size_t>(key.fy);
            return std::hash<std::string>()(key.text) ^ (place * 0x9e3779b97f4a7c15ULL);
        }
    };
    std::unordered_map<PictureKey, Drawn, PictureKeyHash> m_pictures;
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
    LabelCache& labels = ThreadLabels();
    labels.UseFont(font, painter.device());
    const double labelHeight = labels.Height(), labelAscent = labels.Ascent();
    const int selected = scene.Picture().bars->selectedDrawing;
    const bool smooth = scale > 1.0 || scene.Picture().printing;

    // The lines, each cut to the price pane here rather than by a clip of the painter: the raster
    // engine fills a straight solid line as a rectangle, far cheaper than stroking it. One-pixel
    // solid lines on screen are written straight into the pixels where that paints what the
    // painter would.
    const std::optional<DirectPixels> direct = smooth ? std::nullopt : DirectPixels::Of(painter);
    thread_local std::vector<QColor> colours;  // each shape's, read from its text once a paint
    colours.clear();
    for (const DrawingShape& shape : shapes) {
        colours.push_back(DrawingColour(*shape.drawing, scene));
    }
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const DrawingShape& shape = shapes[i];
        const Drawing& drawing = *shape.drawing;
        const QColor& colour = colours[i];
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
                if (!(direct && direct->FillRect(rect, colour.rgb()))) {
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
    // A label wholly inside is drawn unclipped: the raster engine blends a clipped glyph a span at
    // a time. Glyphs may reach a little beyond their text's box, hence the margin.
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF inside =
        plot.adjusted(labelHeight / 2.0, labelHeight / 2.0, -labelHeight / 2.0, -labelHeight / 2.0);
    bool clipped = false;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const DrawingShape& shape = shapes[i];
        bool coloured = false;
        for (const ShapeLabel& label : shape.labels) {
            if (label.place == ShapeLabel::Place::kMargin) {
                continue;
            }
            const QPointF at = device(label.at);
            // A level or a note out of the chart's height is not drawn at all.
            if (at.y() < plot.top() - labelHeight || at.y() > plot.bottom() + labelHeight ||
                at.x() > plot.right()) {
                continue;
            }
            const QPointF origin = label.place == ShapeLabel::Place::kAbove
                                       ? at + QPointF(2 * scale, -2 * scale - labelAscent)
                                       : at;
            const QPointF whole(std::floor(origin.x()), std::floor(origin.y()));
            const LabelCache::Drawn* drawn =
                direct ? &labels.Picture(label.text, font, colours[i].rgb(), origin - whole)
                       : nullptr;
            const QStaticText* laidOut = direct ? nullptr : &labels.Text(label.text, font);
            const bool cut =
                !inside.contains(QRectF(origin, drawn ? drawn->size : laidOut->size()));
            if (cut != clipped) {
                if (cut) {
                    painter.setClipRect(plot);
                } else {
                    painter.setClipping(false);
                }
                clipped = cut;
            }
            if (drawn != nullptr) {
                painter.drawImage(whole.toPoint() + drawn->offset, drawn->image);
                continue;
            }
            if (!coloured) {
                painter.setPen(colours[i]);
                coloured = true;
            }
            painter.drawStaticText(origin, *laidOut);
        }
    }

    // The horizontal lines' prices in the margin, over the price labels, each on a box of its
    // line's colour; then the handles of the drawing selected.
    painter.setClipping(false);
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const DrawingShape& shape = shapes[i];
        const QColor& colour = colours[i];
        for (const ShapeLabel& label : shape.labels) {
            if (label.place != ShapeLabel::Place::kMargin) {
                continue;
            }
            const QPointF at = device(label.at);
            const QColor ink = colour.lightness() > 128 ? QColor(Qt::black) : QColor(Qt::white);
            const QPointF origin(at.x() + 2 * scale, at.y() - labelHeight / 2.0);
            const QPointF whole(std::floor(origin.x()), std::floor(origin.y()));
            const LabelCache::Drawn* drawn =
                direct ? &labels.Picture(label.text, font, ink.rgb(), origin - whole) : nullptr;
            const QStaticText* laidOut = direct ? nullptr : &labels.Text(label.text, font);
            const double textWidth = drawn ? drawn->size.width() : laidOut->size().width();
            painter.fillRect(
                QRectF(at.x(), at.y() - labelHeight / 2.0, textWidth + 4 * scale, labelHeight),
                colour);
            if (drawn != nullptr) {
                painter.drawImage(whole.toPoint() + drawn->offset, drawn->image);
            } else {
                painter.setPen(ink);
                painter.drawStaticText(origin, *laidOut);
            }
        }
        if (shape.index == selected) {
            painter.setPen(QPen(colour, 1.0));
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
