#include "platform/painter_device_context.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "platform/quote_text.h"
#include "platform/text_advance.h"

namespace {

QColor ToQColor(ColorRef color) {
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

constexpr double kScreenDpi = 96.0;

}  // namespace

// Painter units are logical pixels on screens (a device pixel ratio of 1.25, 1.5 or 2 puts more
// pixels into each) and device pixels elsewhere. Everything is placed on whole device pixels, and
// a one-pixel line is as many device pixels wide as a pixel of a 96 dpi screen at this scale,
// rounded: 1 at scales 1 and 1.25, 2 at 1.5 and 2. Straight and sloped lines come out alike.
PainterDeviceContext::PainterDeviceContext(QPainter& painter)
    : m_painter(painter),
      m_deviceFont(painter.font()),
      m_pixel(1.0 / std::max(1.0, painter.device()->devicePixelRatioF())),
      m_hairlinePixels(
          std::max(1.0, std::round(painter.device()->logicalDpiX() / kScreenDpi / m_pixel))),
      m_hairline(m_hairlinePixels * m_pixel) {
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    if (m_pixel == 1.0) {
        m_direct = DirectPixels::Of(m_painter);
    }
}

bool PainterDeviceContext::FillDirect(const QRectF& rect, ColorRef color) {
    // Wide rectangles (the background, the panes) go to the painter, whose row fill is vectorised
    // for the processor it runs on; a row of a few pixels costs it more in calls than in pixels.
    constexpr double kWidestDirect = 32.0;
    return m_direct && rect.width() <= kWidestDirect &&
           m_direct->FillRect(rect, qRgb(RedOf(color), GreenOf(color), BlueOf(color)));
}

double PainterDeviceContext::Snap(double value) const {
    return std::round(value / m_pixel) * m_pixel;
}

PainterDeviceContext::~PainterDeviceContext() {
    m_painter.restore();
}

QPointF PainterDeviceContext::Device(Point point) const {
    double x, y;
    LogicalToDevice(point.x, point.y, x, y);
    return {Snap(x), Snap(y)};
}

QRectF PainterDeviceContext::DeviceRect(const Rect& rect) const {
    const QPointF a = Device({rect.left, rect.top});
    const QPointF b = Device({rect.right, rect.bottom});
    return QRectF(a, b).normalized();
}

double PainterDeviceContext::PenWidth(const Pen& pen) const {
    return pen.width == 0 ? m_hairline : std::max(m_hairline, Snap(pen.width * ScaleX()));
}

void PainterDeviceContext::SetPainterPen(ColorRef color, double width, Qt::PenCapStyle cap) {
    if (m_penKnown && m_penColor == color && m_penWidth == width && m_penCap == cap) {
        return;
    }
    m_penKnown = true;
    m_penColor = color;
    m_penWidth = width;
    m_penCap = cap;
    for (const CachedPen& cached : m_pens) {
        if (cached.color == color && cached.width == width && cached.cap == cap) {
            m_painter.setPen(cached.pen);
            return;
        }
    }
    if (m_pens.size() == kCachedPens) {
        m_pens.erase(m_pens.begin());
    }
    m_pens.push_back(
        {color, width, cap, QPen(ToQColor(color), width, Qt::SolidLine, cap, Qt::MiterJoin)});
    m_painter.setPen(m_pens.back().pen);
}

void PainterDeviceContext::ApplyPen(const Pen& pen) {
    SetPainterPen(pen.color, PenWidth(pen), Qt::SquareCap);
}

bool PainterDeviceContext::IsHairline(const Pen& pen) const {
    return !(pen.style == PS_DOT && pen.width == 0) && PenWidth(pen) <= m_hairline &&
           m_hairlinePixels <= 2.0;
}

void PainterDeviceContext::DoLine(Point from, Point to) {
    // The ends as numbers, not points: see HairlineSegment.
    double ax, ay, bx, by;
    LogicalToDevice(from.x, from.y, ax, ay);
    LogicalToDevice(to.x, to.y, bx, by);
    ax = Snap(ax);
    ay = Snap(ay);
    bx = Snap(bx);
    by = Snap(by);
    if (QPointF(ax, ay) == QPointF(bx, by)) {
        return;
    }
    const Pen& pen = EffectivePen();
    if (IsHairline(pen)) {
        HairlineSegment(ax, ay, bx, by, pen.color, nullptr);
        return;
    }
    const QPointF a(ax, ay), b(bx, by);
    const double width = PenWidth(pen);
    if (pen.style == PS_DOT && pen.width == 0) {
        // A dim line: a dot every fourth pixel.
        QPen dotted(ToQColor(pen.color), m_hairline, Qt::CustomDashLine, Qt::FlatCap);
        dotted.setDashPattern({1.0, 3.0});
        m_painter.setPen(dotted);
        m_penKnown = false;
        const double shift = (m_hairline - m_pixel) / 2.0 + m_pixel / 2.0;
        m_painter.drawLine(a + QPointF(shift, shift), b + QPointF(shift, shift));
        return;
    }
    // Wider lines, and every line on high-resolution devices (printers, PDF): hairlines keep flat
    // ends, wide pens get GDI's round ends.
    SetPainterPen(pen.color, width, pen.width == 0 ? Qt::FlatCap : Qt::RoundCap);
    m_painter.drawLine(a, b);
}

// Given as four numbers: a point passed whole was stored in two halves and read back in one,
// which made the processor wait for the stores at every segment of every line.
void PainterDeviceContext::HairlineSegment(double ax, double ay, double bx, double by,
                                           ColorRef color, std::vector<QLineF>* sloped) {
    if (QPointF(ax, ay) == QPointF(bx, by)) {
        return;
    }
    if (m_direct && m_hairline == 1.0 && (ax == bx || ay == by) && std::fabs(ax) < 1e9 &&
        std::fabs(ay) < 1e9 && std::fabs(bx) < 1e9 && std::fabs(by) < 1e9) {
        // The same pixels as below, on whole pixels (a device pixel is a unit here), without
        // the arithmetic for the general case: most chart lines are straight.
        const int x0 = static_cast<int>(ax), y0 = static_cast<int>(ay);
        const int x1 = static_cast<int>(bx), y1 = static_cast<int>(by);
        const QRgb rgb = qRgb(RedOf(color), GreenOf(color), BlueOf(color));
        if (x0 == x1) {
            if (y1 > y0) {
                m_direct->Fill(x0, y0, x0 + 1, y1, rgb);
            } else {
                m_direct->Fill(x0, y1 + 1, x0 + 1, y0 + 1, rgb);
            }
        } else if (x1 > x0) {
            m_direct->Fill(x0, y0, x1, y0 + 1, rgb);
        } else {
            m_direct->Fill(x1 + 1, y0, x0 + 1, y0 + 1, rgb);
        }
        return;
    }
    // One-pixel lines do not paint their end point: stop a device pixel short along the longer
    // axis. The line covers the pixels from its start, hairline-wide to the right and downward.
    const double dx = bx - ax;
    const double dy = by - ay;
    const double steps = std::max(std::fabs(dx), std::fabs(dy)) / m_pixel;
    bx -= dx / steps;
    by -= dy / steps;
    if (dx == 0.0 || dy == 0.0) {
        // Most chart lines run straight up or across: a rectangle is the same pixels and far
        // cheaper for the raster engine than a stroked line.
        const double left = std::min(ax, bx);
        const double top = std::min(ay, by);
        const QRectF rect(left, top, std::max(ax, bx) - left + m_hairline,
                          std::max(ay, by) - top + m_hairline);
        if (!FillDirect(rect, color)) {
            m_painter.fillRect(rect, SolidBrush(color));
        }
        return;
    }
    // A stroke is centred on its line: moved by half its width less half a pixel it covers the
    // same pixels as the rectangles do.
    const double shift = (m_hairline - m_pixel) / 2.0;
    const QLineF line(ax + shift, ay + shift, bx + shift, by + shift);
    if (m_direct && m_hairline == 1.0 &&
        m_direct->Line(line.p1(), line.p2(), qRgb(RedOf(color), GreenOf(color), BlueOf(color)))) {
        return;
    }
    if (sloped != nullptr) {
        sloped->push_back(line);
        return;
    }
    SetPainterPen(color, m_hairline, Qt::SquareCap);
    m_painter.drawLine(line);
}

// The segments are the ones DoLine draws; the sloped ones go to the painter as one set of lines,
// which the raster engine strokes one after the other with a single stroker, pixel for pixel as
// one drawLine each. All are of one opaque colour, so their order does not matter.
void PainterDeviceContext::DoPolyline(std::span<const Point> points) {
    const Pen& pen = EffectivePen();
    if (!IsHairline(pen)) {
        DeviceContext::DoPolyline(points);
        return;
    }
    m_polylinePoints.clear();
    for (const Point& point : points) {
        m_polylinePoints.push_back(Device(point));
    }
    m_polylineLines.clear();
    for (std::size_t k = 1; k < m_polylinePoints.size(); ++k) {
        const QPointF& from = m_polylinePoints[k];
        const QPointF& to = m_polylinePoints[k - 1];
        HairlineSegment(from.x(), from.y(), to.x(), to.y(), pen.color, &m_polylineLines);
    }
    if (!m_polylineLines.empty()) {
        SetPainterPen(pen.color, m_hairline, Qt::SquareCap);
        m_painter.drawLines(m_polylineLines.data(), static_cast<int>(m_polylineLines.size()));
    }
}

// One-pixel vertical lines on a one-pixel grid, columns side by side: each column's rows are the
// pixels DoLine paints (from its start, the end left out). The rectangles open at the previous
// column go on while the next column holds all of their rows and are filled when it does not; the
// rows of a column no open rectangle holds open new ones. The union is the lines' pixels, in far
// fewer fills: the raster engine fills a rectangle a row at a time, a one-pixel line a pixel at a
// time.
void PainterDeviceContext::DoVerticalLines(std::span<const VerticalLine> lines) {
    const Pen& pen = EffectivePen();
    if (!IsHairline(pen) || m_pixel != 1.0 || m_hairline != 1.0) {
        DeviceContext::DoVerticalLines(lines);
        return;
    }
    const QBrush& brush = SolidBrush(pen.color);
    const QRgb rgb = qRgb(RedOf(pen.color), GreenOf(pen.color), BlueOf(pen.color));
    m_openRuns.clear();
    int column = 0;
    // Written straight into the pixels, a rectangle is filled a row at a time along memory,
    // where a column at a time would touch a new stretch of it at every pixel.
    const auto fillOpen = [this, &brush, rgb](const OpenRun& run, int right) {
        if (m_direct) {
            m_direct->Fill(run.left, run.top, right, run.bottom + 1, rgb);
        } else {
            m_painter.fillRect(QRect(run.left, run.top, right - run.left, run.bottom - run.top + 1),
                               brush);
        }
    };
    for (const VerticalLine& line : lines) {
        const QPointF a = Device({line.x, line.from});
        const QPointF b = Device({line.x, line.to});
        if (a.x() != b.x()) {
            DoLine({line.x, line.from}, {line.x, line.to});  // not vertical on the device
            continue;
        }
        const int x = static_cast<int>(a.x());
        if (!m_openRuns.empty() && x != column + 1) {
            for (const OpenRun& run : m_openRuns) {
                fillOpen(run, column + 1);
            }
            m_openRuns.clear();
        }
        if (a == b) {
            continue;  // nothing painted; the open rectangles end before it
        }
        const int from = static_cast<int>(a.y()), to = static_cast<int>(b.y());
        // The end is left out: a pixel short of it toward the start.
        const int top = to > from ? from : to + 1;
        const int bottom = to > from ? to - 1 : from;
        m_keptRuns.clear();
        for (const OpenRun& run : m_openRuns) {
            if (run.top >= top && run.bottom <= bottom) {
                m_keptRuns.push_back(run);
            } else {
                fillOpen(run, x);
            }
        }
        // The rows no kept rectangle holds, from the top down.
        std::sort(m_keptRuns.begin(), m_keptRuns.end(),
                  [](const OpenRun& p, const OpenRun& q) { return p.top < q.top; });
        m_openRuns.swap(m_keptRuns);
        const std::size_t kept = m_openRuns.size();
        int row = top;
        for (std::size_t k = 0; k < kept; ++k) {
            const OpenRun run = m_openRuns[k];
            if (run.top > row) {
                m_openRuns.push_back({x, row, run.top - 1});
            }
            row = run.bottom + 1;
        }
        if (row <= bottom) {
            m_openRuns.push_back({x, row, bottom});
        }
        column = x;
    }
    for (const OpenRun& run : m_openRuns) {
        fillOpen(run, column + 1);
    }
}

const QBrush& PainterDeviceContext::SolidBrush(ColorRef color) {
    for (const auto& [known, brush] : m_brushes) {
        if (known == color) {
            return brush;
        }
    }
    if (m_brushes.size() == kCachedBrushes) {
        m_brushes.erase(m_brushes.begin());
    }
    m_brushes.emplace_back(color, QBrush(ToQColor(color)));
    return m_brushes.back().second;
}

void PainterDeviceContext::DoFillRect(const Rect& rect, ColorRef color) {
    const QRectF box = DeviceRect(rect);
    if (!FillDirect(box, color)) {
        m_painter.fillRect(box, SolidBrush(color));
    }
}

QRectF PainterDeviceContext::ShapeBox(const Rect& rect) const {
    return DeviceRect(rect).adjusted(0, 0, -m_hairline, -m_hairline);
}

void PainterDeviceContext::DoRectangle(const Rect& rect) {
    ApplyPen(EffectivePen());
    m_painter.setBrush(ToQColor(EffectiveBrush().color));
    m_painter.drawRect(ShapeBox(rect));
}

// Ellipses, pies and arcs are all drawn as paths of the same box, so that a pie or an arc over an
// ellipse covers its outline exactly (the painter's own ellipse, pie and arc each round their
// edges differently, leaving a pixel of the ellipse showing on the right and at the bottom).
void PainterDeviceContext::DoEllipse(const Rect& rect) {
    ApplyPen(EffectivePen());
    m_painter.setBrush(ToQColor(EffectiveBrush().color));
    QPainterPath path;
    path.addEllipse(PathBox(rect));
    m_painter.drawPath(path);
}

// The box of a shape drawn as a path: the pen's outline, centred on the path, then lies inside
// the rectangle's pixels, right and bottom edges excluded, as GDI draws it.
QRectF PainterDeviceContext::PathBox(const Rect& rect) const {
    const double half = PenWidth(EffectivePen()) / 2.0;
    return DeviceRect(rect).adjusted(half, half, -half, -half);
}

std::pair<double, double> PainterDeviceContext::ArcAngles(const QRectF& box, Point from,
                                                          Point to) const {
    const QPointF centre = box.center();
    const QPointF a = Device(from) - centre;
    const QPointF b = Device(to) - centre;
    // Device y grows downward; Qt's angles run counter-clockwise as seen on the device.
    const double start = std::atan2(-a.y(), a.x()) * 180.0 / M_PI;
    const double end = std::atan2(-b.y(), b.x()) * 180.0 / M_PI;
    double span = end - start;
    while (span <= 0.0) {
        span += 360.0;
    }
    while (span > 360.0) {
        span -= 360.0;
    }
    return {start, span};
}

void PainterDeviceContext::DoPie(const Rect& rect, Point from, Point to) {
    if (from == to) {
        DoEllipse(rect);  // the whole ellipse, as GDI draws it: no radial line
        return;
    }
    ApplyPen(EffectivePen());
    m_painter.setBrush(ToQColor(EffectiveBrush().color));
    const QRectF box = PathBox(rect);
    const auto [start, span] = ArcAngles(box, from, to);
    QPainterPath path(box.center());
    path.arcTo(box, start, span);
    path.closeSubpath();
    m_painter.drawPath(path);
}

void PainterDeviceContext::DoArc(const Rect& rect, Point from, Point to) {
    ApplyPen(EffectivePen());
    m_painter.setBrush(Qt::NoBrush);
    const QRectF box = PathBox(rect);
    QPainterPath path;
    if (from == to) {
        path.addEllipse(box);  // the whole outline
    } else {
        const auto [start, span] = ArcAngles(box, from, to);
        path.arcMoveTo(box, start);
        path.arcTo(box, start, span);
    }
    m_painter.drawPath(path);
}

QFont PainterDeviceContext::QtFont(const Font& font, const QFont& deviceFont, double scale,
                                   const QPaintDevice* device) {
    QFont qfont = deviceFont;
    if (!font.face.empty()) {
        qfont = QFont(QString::fromStdString(font.face));
        qfont.setWeight(font.weight >= 600 ? QFont::Bold : QFont::Normal);
        qfont.setItalic(font.italic);
        qfont.setUnderline(font.underline);
        qfont.setStrikeOut(font.strikeOut);
    }
    // The height is that of the character cell, in logical units; Qt sizes fonts by the em.
    const double cell = std::max(1.0, font.height * scale);
    qfont.setPixelSize(100);
    const QFontMetricsF reference(qfont, device);
    const double cellAt100 = reference.ascent() + reference.descent();
    qfont.setPixelSize(std::max(1, static_cast<int>(std::lround(cell * 100.0 / cellAt100))));
    return qfont;
}

const PainterDeviceContext::TextFont& PainterDeviceContext::CurrentTextFont() {
    const Font* font = CurrentFont();
    const double scale = ScaleY();
    if (m_textFont && m_textFontIsDevice == (font == nullptr) &&
        (font == nullptr || (m_textFontSpec == *font && m_textFontScale == scale))) {
        return *m_textFont;
    }
    QFont qfont = m_deviceFont;
    if (font != nullptr) {
        qfont = QtFont(*font, m_deviceFont, scale, m_painter.device());
        m_textFontSpec = *font;
    }
    m_textFont.emplace(TextFont{qfont, QFontMetricsF(qfont, m_painter.device()),
                                FontKey(qfont, m_painter.device())});
    m_textFontIsDevice = font == nullptr;
    m_textFontScale = scale;
    return *m_textFont;
}

std::optional<double> PainterDeviceContext::TextWidth(const std::string& text) {
    const double scale = ScaleX();
    if (scale <= 0.0) {
        return std::nullopt;
    }
    const TextFont& textFont = CurrentTextFont();
    return TextAdvance(textFont.key, textFont.metrics, FromWindows1252(text)) / scale;
}

void PainterDeviceContext::DoText(Point at, const std::string& text) {
    const TextFont& textFont = CurrentTextFont();
    const QFont& font = textFont.font;
    const QFontMetricsF& metrics = textFont.metrics;
    const QString qtext = FromWindows1252(text);
    const double width = TextAdvance(textFont.key, metrics, qtext);
    QPointF anchor = Device(at);
    double x = anchor.x();
    switch (GetTextAlign() & TA_HORIZONTAL_MASK) {
        case TA_RIGHT:
            x -= width;
            break;
        case TA_CENTER:
            x -= width / 2.0;
            break;
        default:
            break;
    }
    double baseline = anchor.y();
    switch (GetTextAlign() & TA_VERTICAL_MASK) {
        case TA_BASELINE:
            break;
        case TA_BOTTOM:
            baseline -= metrics.descent();
            break;
        default:
            baseline += metrics.ascent();
            break;  // TA_TOP
    }
    if (GetBkMode() == OPAQUE) {
        m_painter.fillRect(
            QRectF(x, baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent()),
            SolidBrush(GetBkColor()));
    }
    m_painter.setFont(font);
    SetPainterPen(GetTextColor(), 0, Qt::SquareCap);
    m_painter.drawText(QPointF(x, baseline), qtext);
}

void PainterDeviceContext::DoFocusRect(const Rect& rect) {
    const QRectF box = DeviceRect(rect).adjusted(0, 0, -1, -1);
    m_painter.save();
    m_penKnown = false;
    QPen dotted(Qt::white, 1, Qt::DotLine);
    m_painter.setBrush(Qt::NoBrush);
    if (m_painter.paintEngine() != nullptr &&
        m_painter.paintEngine()->type() == QPaintEngine::Raster) {
        m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    } else {
        dotted.setColor(Qt::black);
    }
    m_painter.setPen(dotted);
    m_painter.drawRect(box);
    m_painter.restore();
}
