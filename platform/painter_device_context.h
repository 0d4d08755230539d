#pragma once

#include <QBrush>
#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPen>
#include <optional>
#include <utility>
#include <vector>

#include "platform/device_context.h"
#include "platform/direct_pixels.h"

class QPainter;

// The device context on a QPainter, so the same drawing code serves a widget, a QImage, a
// QPrinter or a QPdfWriter. Coordinates are mapped to device units here and drawn with the
// painter's own transform left as it is; text is placed at its device anchor, upright.
//
// A width-0 pen is as wide as one pixel of a 96 dpi screen at the device's scale, in whole device
// pixels: one on ordinary screens, two at scales 1.5 and 2, and visible on paper and in preview.
// Coordinates land on whole device pixels.
class PainterDeviceContext : public DeviceContext {
public:
    // Leaves the painter's state (pen, brush, font, hints) as it found it when it goes.
    explicit PainterDeviceContext(QPainter& painter);

    // The Qt font text in `font` is drawn with on `device`, `scale` device units to the logical
    // unit, where the device's own font is `deviceFont`.
    static QFont QtFont(const Font& font, const QFont& deviceFont, double scale,
                        const QPaintDevice* device);
    ~PainterDeviceContext() override;
    PainterDeviceContext(const PainterDeviceContext&) = delete;
    PainterDeviceContext& operator=(const PainterDeviceContext&) = delete;

    std::optional<double> TextWidth(const std::string& text) override;

protected:
    void DoLine(Point from, Point to) override;
    void DoPolyline(std::span<const Point> points) override;
    void DoVerticalLines(std::span<const VerticalLine> lines) override;
    void DoFillRect(const Rect& rect, ColorRef color) override;
    void DoRectangle(const Rect& rect) override;
    void DoEllipse(const Rect& rect) override;
    void DoPie(const Rect& rect, Point from, Point to) override;
    void DoArc(const Rect& rect, Point from, Point to) override;
    void DoText(Point at, const std::string& text) override;
    void DoFocusRect(const Rect& rect) override;

private:
    QPointF Device(Point point) const;
    // `value` (painter units) on the nearest whole device pixel.
    double Snap(double value) const;
    QRectF DeviceRect(const Rect& rect) const;
    double PenWidth(const Pen& pen) const;
    void ApplyPen(const Pen& pen);
    // Whether lines of `pen` are one device pixel wide and solid, stopping a pixel short.
    bool IsHairline(const Pen& pen) const;
    // A one-pixel line from device point (ax, ay) to (bx, by), the end left out: straight ones
    // are filled as rectangles at once, sloped ones drawn at once or, given `sloped`, added to it
    // to be stroked together.
    void HairlineSegment(double ax, double ay, double bx, double by, ColorRef color,
                         std::vector<QLineF>* sloped);
    // Sets the painter's pen unless it already is this one (QPainter::setPen is not cheap, and
    // a chart draws a thousand lines).
    void SetPainterPen(ColorRef color, double width, Qt::PenCapStyle cap);
    struct TextFont {
        QFont font;
        QFontMetricsF metrics;
        QString key;  // TextAdvance's name for it
    };
    // The font for the next text and its metrics, kept while the font and the scale stay.
    const TextFont& CurrentTextFont();
    const QBrush& SolidBrush(ColorRef color);
    // Fills `rect` (device units) straight into the image's pixels where that paints what the
    // painter would; false where the painter must fill it.
    bool FillDirect(const QRectF& rect, ColorRef color);
    // The box a shape is drawn in: GDI leaves out the right and bottom edges of the rectangle.
    QRectF ShapeBox(const Rect& rect) const;
    QRectF PathBox(const Rect& rect) const;
    // Qt's start and span, in degrees, of the arc of `box` that runs counter-clockwise from the
    // ray through `from` to the ray through `to`.
    std::pair<double, double> ArcAngles(const QRectF& box, Point from, Point to) const;

    QPainter& m_painter;
    std::optional<DirectPixels> m_direct;
    bool m_penKnown = false;
    ColorRef m_penColor = 0;
    double m_penWidth = 0.0;
    Qt::PenCapStyle m_penCap = Qt::SquareCap;
    QFont m_deviceFont;
    double m_pixel;           // one device pixel, in painter units
    double m_hairlinePixels;  // device pixels across a one-pixel line
    double m_hairline;        // the same in painter units
    struct CachedPen {
        ColorRef color;
        double width;
        Qt::PenCapStyle cap;
        QPen pen;
    };
    static constexpr std::size_t kCachedPens = 16;
    std::vector<CachedPen> m_pens;
    static constexpr std::size_t kCachedBrushes = 16;
    std::vector<std::pair<ColorRef, QBrush>> m_brushes;
    std::vector<QPointF> m_polylinePoints;  // kept between polylines: no allocation a line
    std::vector<QLineF> m_polylineLines;
    // Vertical lines' rows being filled as rectangles, see DoVerticalLines.
    struct OpenRun {
        int left, top, bottom;
    };
    std::vector<OpenRun> m_openRuns, m_keptRuns;
    std::optional<TextFont> m_textFont;
    bool m_textFontIsDevice = true;
    Font m_textFontSpec;
    double m_textFontScale = 0.0;
};
