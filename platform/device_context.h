#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/gdi_types.h"

// A drawing surface with the graphics device interface's semantics, for the chart, the status
// disc and the colour controls.
//
// Coordinates are logical and pass through the mapping: in MM_TEXT one logical unit is one device
// pixel; in MM_ANISOTROPIC logical (x, y) maps to viewportOrg + (x, y) * viewportExt / windowExt,
// so a negative viewport height makes y grow upward. Drawing tools are selected by pointer and the
// caller keeps them alive while selected; SelectObject returns the tool it replaces. Lines do not
// paint their end point. Text stays upright, placed by its alignment point.
//
// This base class keeps the state; the two implementations (on QPainter, and a recorder for tests)
// draw.
class DeviceContext {
public:
    virtual ~DeviceContext() = default;

    int SetMapMode(int mode);
    Size SetWindowExt(int cx, int cy);
    Size SetViewportExt(int cx, int cy);
    Point SetViewportOrg(int x, int y);
    int GetMapMode() const { return m_mapMode; }
    Size GetWindowExt() const { return m_windowExt; }
    Size GetViewportExt() const { return m_viewportExt; }
    Point GetViewportOrg() const { return m_viewportOrg; }

    // The stock tools (a black one-pixel pen, a white brush, the device's own font) are selected
    // while null is.
    const Pen* SelectObject(const Pen* pen);
    const Brush* SelectObject(const Brush* brush);
    const Font* SelectObject(const Font* font);
    const Pen* CurrentPen() const { return m_pen; }
    const Brush* CurrentBrush() const { return m_brush; }
    const Font* CurrentFont() const { return m_font; }

    ColorRef SetTextColor(ColorRef color);
    ColorRef SetBkColor(ColorRef color);
    int SetBkMode(int mode);
    unsigned SetTextAlign(unsigned align);
    ColorRef GetTextColor() const { return m_textColor; }
    ColorRef GetBkColor() const { return m_bkColor; }
    int GetBkMode() const { return m_bkMode; }
    unsigned GetTextAlign() const { return m_textAlign; }

    Point MoveTo(int x, int y);
    // A line from the current position to (x, y) with the current pen; (x, y) itself is not
    // painted and becomes the current position.
    void LineTo(int x, int y);
    // The lines from each point back to the one before it, with the current pen, in one call: the
    // same pixels as MoveTo(points[k]) and LineTo(points[k - 1]) for every k from 1 on, so each
    // point but the first is painted. A chart line runs from one bar back to the bar before it;
    // drawn as one call, a whole run of it costs the surface one stroke set-up, not one a bar.
    // The current position is left where it was.
    void Polyline(std::span<const Point> points);
    // Vertical lines of the current pen, each from (x, from) to (x, to), the end left out: the
    // same pixels as MoveTo and LineTo for each. Given side by side (a chart's columns, left to
    // right), a surface fills what they share as rectangles rather than a pixel row at a time.
    struct VerticalLine {
        int x = 0;
        int from = 0;
        int to = 0;
    };
    void VerticalLines(std::span<const VerticalLine> lines);
    void FillRect(const Rect& rect, const Brush& brush);
    // Outlined with the current pen, filled with the current brush, right and bottom edges outside.
    void Rectangle(int left, int top, int right, int bottom);
    void Ellipse(int left, int top, int right, int bottom);
    // The wedge of the ellipse bounded by (left, top, right, bottom), counter-clockwise from the
    // radial through (x1, y1) to the radial through (x2, y2); a full ellipse when they coincide.
    void Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
    void Arc(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
    // `text` is Windows-1252, as the quote files hold names and symbols.
    void TextOut(int x, int y, const std::string& text);
    // How wide `text` comes out in the current font, in logical units along x; none where the
    // surface cannot tell (the recorder).
    virtual std::optional<double> TextWidth(const std::string& text) {
        (void)text;
        return std::nullopt;
    }
    // Fills `rect` with the background colour (an opaque output of empty text).
    void FillSolidBackground(const Rect& rect);
    // The dotted focus rectangle, drawn by inverting: drawing it twice removes it.
    void DrawFocusRect(const Rect& rect);

    // The device point of a logical point, in device units (fractions kept).
    void LogicalToDevice(double x, double y, double& dx, double& dy) const;
    // Device units per logical unit along x and y (absolute values).
    double ScaleX() const;
    double ScaleY() const;

protected:
    // The drawing itself, given logical coordinates and the state above.
    virtual void DoLine(Point from, Point to) = 0;
    // By default one DoLine a segment; a surface that can draw them at once does.
    virtual void DoPolyline(std::span<const Point> points);
    virtual void DoVerticalLines(std::span<const VerticalLine> lines);
    virtual void DoFillRect(const Rect& rect, ColorRef color) = 0;
    virtual void DoRectangle(const Rect& rect) = 0;
    virtual void DoEllipse(const Rect& rect) = 0;
    virtual void DoPie(const Rect& rect, Point from, Point to) = 0;
    virtual void DoArc(const Rect& rect, Point from, Point to) = 0;
    virtual void DoText(Point at, const std::string& text) = 0;
    virtual void DoFocusRect(const Rect& rect) = 0;

    static const Pen kStockPen;
    static const Brush kStockBrush;

    const Pen& EffectivePen() const { return m_pen != nullptr ? *m_pen : kStockPen; }
    const Brush& EffectiveBrush() const { return m_brush != nullptr ? *m_brush : kStockBrush; }

private:
    int m_mapMode = MM_TEXT;
    Size m_windowExt{1, 1};
    Size m_viewportExt{1, 1};
    Point m_viewportOrg{0, 0};
    const Pen* m_pen = nullptr;
    const Brush* m_brush = nullptr;
    const Font* m_font = nullptr;
    ColorRef m_textColor = Rgb(0, 0, 0);
    ColorRef m_bkColor = Rgb(255, 255, 255);
    int m_bkMode = OPAQUE;
    unsigned m_textAlign = TA_LEFT | TA_TOP;
    Point m_position{0, 0};
};
