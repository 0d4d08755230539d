/*
 * A drawing surface's state with the graphics device interface's rules, drawn by subclasses. Each
 * setter stores its value and hands back the one it replaces. Each public drawing call forwards to
 * a virtual Do* hook that a subclass implements, with the current position kept here. The mapping
 * methods apply viewportOrg + logical * viewportExt / windowExt only in MM_ANISOTROPIC, and only
 * with non-zero window extents.
 */
#include "platform/device_context.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

// What EffectivePen and EffectiveBrush give back while null is selected.
const Pen DeviceContext::kStockPen{PS_SOLID, 0, Rgb(0, 0, 0)};
const Brush DeviceContext::kStockBrush{Rgb(255, 255, 255)};

// std::exchange returns the old mode, so a caller can put it back when done.
int DeviceContext::SetMapMode(int mode) {
    return std::exchange(m_mapMode, mode);
}

Size DeviceContext::SetWindowExt(int cx, int cy) {
    return std::exchange(m_windowExt, {cx, cy});
}

Size DeviceContext::SetViewportExt(int cx, int cy) {
    return std::exchange(m_viewportExt, {cx, cy});
}

Point DeviceContext::SetViewportOrg(int x, int y) {
    return std::exchange(m_viewportOrg, {x, y});
}

const Pen* DeviceContext::SelectObject(const Pen* pen) {
    return std::exchange(m_pen, pen);
}

const Brush* DeviceContext::SelectObject(const Brush* brush) {
    return std::exchange(m_brush, brush);
}

const Font* DeviceContext::SelectObject(const Font* font) {
    return std::exchange(m_font, font);
}

ColorRef DeviceContext::SetTextColor(ColorRef color) {
    return std::exchange(m_textColor, color);
}

ColorRef DeviceContext::SetBkColor(ColorRef color) {
    return std::exchange(m_bkColor, color);
}

int DeviceContext::SetBkMode(int mode) {
    return std::exchange(m_bkMode, mode);
}

unsigned DeviceContext::SetTextAlign(unsigned align) {
    return std::exchange(m_textAlign, align);
}

namespace {

// The current position is read back whole right after it is set: written as two halves, the
// read waits for both to reach the cache (a chart's bars go MoveTo, LineTo, MoveTo, ... a
// thousand times a paint), written at once it is taken from the store itself.
void SetWhole(Point& position, int x, int y) {
    // x first in memory, as Point lays it out.
    const std::uint32_t low =
        static_cast<std::uint32_t>(std::endian::native == std::endian::little ? x : y);
    // The int-to-uint32 casts keep the two's complement bits, so negative coordinates survive the
    // round trip. On a little-endian machine, x = 3 and y = 5 give (5 << 32) | 3, whose first four
    // bytes in memory hold 3.
    const std::uint32_t high =
        static_cast<std::uint32_t>(std::endian::native == std::endian::little ? y : x);
    const std::uint64_t whole = (static_cast<std::uint64_t>(high) << 32) | low;
    // bit_cast needs Point to be exactly two ints with no padding.
    position = std::bit_cast<Point>(whole);
}

}  // namespace

Point DeviceContext::MoveTo(int x, int y) {
    // Taken before the write, so the caller gets the position being left.
    const Point before = m_position;
    SetWhole(m_position, x, y);
    return before;
}

void DeviceContext::LineTo(int x, int y) {
    // The line starts at the old position, so the position may only move after DoLine; moving it
    // first would draw from (x, y) to itself.
    DoLine(m_position, {x, y});
    SetWhole(m_position, x, y);
}

void DeviceContext::Polyline(std::span<const Point> points) {
    // A lone point makes no segment, and an empty span nothing at all.
    if (points.size() >= 2) {
        DoPolyline(points);
    }
}

void DeviceContext::DoPolyline(std::span<const Point> points) {
    // Each segment runs from points[k] back to points[k - 1], the direction the header promises,
    // so the left-out end is the earlier point.
    for (std::size_t k = 1; k < points.size(); ++k) {
        DoLine(points[k], points[k - 1]);
    }
}

void DeviceContext::VerticalLines(std::span<const VerticalLine> lines) {
    DoVerticalLines(lines);
}

void DeviceContext::DoVerticalLines(std::span<const VerticalLine> lines) {
    for (const VerticalLine& line : lines) {
        DoLine({line.x, line.from}, {line.x, line.to});
    }
}

void DeviceContext::FillRect(const Rect& rect, const Brush& brush) {
    DoFillRect(rect, brush.color);
}

void DeviceContext::Rectangle(int left, int top, int right, int bottom) {
    DoRectangle({left, top, right, bottom});
}

void DeviceContext::Ellipse(int left, int top, int right, int bottom) {
    DoEllipse({left, top, right, bottom});
}

void DeviceContext::Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
    DoPie({left, top, right, bottom}, {x1, y1}, {x2, y2});
}

void DeviceContext::Arc(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
    DoArc({left, top, right, bottom}, {x1, y1}, {x2, y2});
}

void DeviceContext::TextOut(int x, int y, const std::string& text) {
    DoText({x, y}, text);
}

void DeviceContext::FillSolidBackground(const Rect& rect) {
    // Filled with the background colour whatever the background mode is.
    DoFillRect(rect, m_bkColor);
}

void DeviceContext::DrawFocusRect(const Rect& rect) {
    DoFocusRect(rect);
}

void DeviceContext::LogicalToDevice(double x, double y, double& dx, double& dy) const {
    // Outside MM_ANISOTROPIC, or with a zero window extent that would divide by zero, logical and
    // device points are the same.
    if (m_mapMode != MM_ANISOTROPIC || m_windowExt.cx == 0 || m_windowExt.cy == 0) {
        dx = x;
        dy = y;
        return;
    }
    // With viewportOrg (0, 100), viewportExt (200, -100) and windowExt (100, 50), logical (10, 10)
    // maps to (20, 80).
    dx = m_viewportOrg.x + x * m_viewportExt.cx / m_windowExt.cx;
    dy = m_viewportOrg.y + y * m_viewportExt.cy / m_windowExt.cy;
}

double DeviceContext::ScaleX() const {
    if (m_mapMode != MM_ANISOTROPIC || m_windowExt.cx == 0) {
        return 1.0;
    }
    // The absolute value keeps the scale positive when a negative viewport extent flips the axis:
    // -100 / 50 gives 2.
    return std::fabs(static_cast<double>(m_viewportExt.cx) / m_windowExt.cx);
}

double DeviceContext::ScaleY() const {
    if (m_mapMode != MM_ANISOTROPIC || m_windowExt.cy == 0) {
        return 1.0;
    }
    return std::fabs(static_cast<double>(m_viewportExt.cy) / m_windowExt.cy);
}
