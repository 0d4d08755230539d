/*
 * Records drawing calls instead of painting them. Snapshot copies the pen, brush, text colour,
 * background colour and mode, alignment and font in effect; each Do method adds its own geometry
 * and appends the result to calls. Of, LinesOfColor and FindText read calls back in order, and the
 * first two split polylines into single lines through AddAsLines.
 */
#include "platform/recording_device_context.h"

RecordingDeviceContext::Call RecordingDeviceContext::Snapshot(Kind kind) const {
    // Only the tools and modes are filled here; the geometry, text and points are left empty for
    // the calling Do method to set.
    Call call{kind,
              {},
              {},
              {},
              {},
              EffectivePen(),
              EffectiveBrush(),
              GetTextColor(),
              GetBkColor(),
              GetBkMode(),
              GetTextAlign(),
              std::nullopt,
              {}};
    // A null current font means the device's own font, which stays recorded as an empty optional.
    if (CurrentFont() != nullptr) {
        call.font = *CurrentFont();
    }
    return call;
}

void RecordingDeviceContext::DoLine(Point from, Point to) {
    Call call = Snapshot(Kind::kLine);
    call.from = from;
    call.to = to;
    calls.push_back(call);
}

void RecordingDeviceContext::DoPolyline(std::span<const Point> points) {
    Call call = Snapshot(Kind::kPolyline);
    call.points.assign(points.begin(), points.end());
    calls.push_back(call);
}

void RecordingDeviceContext::AddAsLines(const Call& call, std::vector<Call>& lines) {
    if (call.kind == Kind::kLine) {
        lines.push_back(call);
        return;
    }
    // A polyline of n points gives n-1 lines, and one with fewer than two points gives none. For
    // points A, B, C the lines are B to A, then C to B.
    for (std::size_t k = 1; k < call.points.size(); ++k) {
        Call line = call;
        line.kind = Kind::kLine;
        // Clearing the points makes each segment look like a call recorded by DoLine.
        line.points.clear();
        line.from = call.points[k];
        line.to = call.points[k - 1];
        lines.push_back(line);
    }
}

void RecordingDeviceContext::DoFillRect(const Rect& rect, ColorRef color) {
    Call call = Snapshot(Kind::kFillRect);
    call.rect = rect;
    // The fill colour replaces the current brush in the record, so a check of the brush sees the
    // colour actually filled.
    call.brush = Brush{color};
    calls.push_back(call);
}

void RecordingDeviceContext::DoRectangle(const Rect& rect) {
    Call call = Snapshot(Kind::kRectangle);
    call.rect = rect;
    calls.push_back(call);
}

void RecordingDeviceContext::DoEllipse(const Rect& rect) {
    Call call = Snapshot(Kind::kEllipse);
    call.rect = rect;
    calls.push_back(call);
}

void RecordingDeviceContext::DoPie(const Rect& rect, Point from, Point to) {
    Call call = Snapshot(Kind::kPie);
    call.rect = rect;
    call.from = from;
    call.to = to;
    calls.push_back(call);
}

void RecordingDeviceContext::DoArc(const Rect& rect, Point from, Point to) {
    Call call = Snapshot(Kind::kArc);
    call.rect = rect;
    call.from = from;
    call.to = to;
    calls.push_back(call);
}

void RecordingDeviceContext::DoText(Point at, const std::string& text) {
    Call call = Snapshot(Kind::kText);
    call.from = at;
    call.text = text;
    calls.push_back(call);
}

void RecordingDeviceContext::DoFocusRect(const Rect& rect) {
    Call call = Snapshot(Kind::kFocusRect);
    call.rect = rect;
    calls.push_back(call);
}

std::vector<RecordingDeviceContext::Call> RecordingDeviceContext::Of(Kind kind) const {
    std::vector<Call> found;
    for (const Call& call : calls) {
        // Asking for lines also expands polylines into their segments, while asking for kPolyline
        // still returns each polyline whole.
        if (kind == Kind::kLine && call.kind == Kind::kPolyline) {
            AddAsLines(call, found);
        } else if (call.kind == kind) {
            found.push_back(call);
        }
    }
    return found;
}

std::vector<RecordingDeviceContext::Call> RecordingDeviceContext::LinesOfColor(
    ColorRef color) const {
    std::vector<Call> found;
    for (const Call& call : calls) {
        // A polyline's pen colour applies to all of its segments.
        if ((call.kind == Kind::kLine || call.kind == Kind::kPolyline) && call.pen.color == color) {
            AddAsLines(call, found);
        }
    }
    return found;
}

const RecordingDeviceContext::Call* RecordingDeviceContext::FindText(
    const std::string& text) const {
    // Returns the first match; the pointer points into calls and may be invalidated once calls
    // grows.
    for (const Call& call : calls) {
        if (call.kind == Kind::kText && call.text == text)
            return &call;
    }
    return nullptr;
}
