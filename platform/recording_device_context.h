#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/device_context.h"

// A device context that draws nothing and remembers every drawing call in logical units, with the
// tools and modes in effect, so tests can check geometry exactly.
class RecordingDeviceContext : public DeviceContext {
public:
    enum class Kind {
        kLine,
        kPolyline,
        kFillRect,
        kRectangle,
        kEllipse,
        kPie,
        kArc,
        kText,
        kFocusRect
    };

    struct Call {
        Kind kind;
        Point from;  // lines: start; pies and arcs: the first radial point; text: the anchor
        Point to;    // lines: end (not painted); pies and arcs: the second radial point
        Rect rect;
        std::string text;
        Pen pen;
        Brush brush;  // the current brush, or the FillRect brush
        ColorRef textColor;
        ColorRef bkColor;
        int bkMode;
        unsigned textAlign;
        std::optional<Font> font;   // empty: the device's own font
        std::vector<Point> points;  // polylines: the points, each drawn back to the one before
    };

    std::vector<Call> calls;

    // The calls of one kind, in order. Lines include each polyline's segments, as the lines
    // from each of its points back to the one before, so that a check of lines holds whichever
    // way they were drawn.
    std::vector<Call> Of(Kind kind) const;
    // The lines drawn with a pen of `color`, polylines' segments among them.
    std::vector<Call> LinesOfColor(ColorRef color) const;
    // The text call that drew `text`, if any.
    const Call* FindText(const std::string& text) const;

protected:
    void DoLine(Point from, Point to) override;
    void DoPolyline(std::span<const Point> points) override;
    void DoFillRect(const Rect& rect, ColorRef color) override;
    void DoRectangle(const Rect& rect) override;
    void DoEllipse(const Rect& rect) override;
    void DoPie(const Rect& rect, Point from, Point to) override;
    void DoArc(const Rect& rect, Point from, Point to) override;
    void DoText(Point at, const std::string& text) override;
    void DoFocusRect(const Rect& rect) override;

private:
    Call Snapshot(Kind kind) const;
    // `call` as lines: itself, or a polyline's segments.
    static void AddAsLines(const Call& call, std::vector<Call>& lines);
};
