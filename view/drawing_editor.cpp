/*
 * Turns mouse events on a chart scene into drawing edits kept by a DrawingHost. Placing and
 * dragging are two optional states. Press fills in placing points one at a time or starts a drag
 * on the drawing it hits. Move previews the drawing under the mouse through the host without
 * keeping it. Release, or the last placing click, hands the result to Change or falls back to
 * Restore. Screen points become dates, times and prices through the scene's layout, the price
 * pane's map and a BarTimeline of the shown bars. AsKept strips the fields a kind does not keep
 * before DrawingProblem judges the result.
 */
#include "view/drawing_editor.h"

#include <QPointF>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "chart/chart_scene.h"
#include "chart/drawing_shapes.h"
#include "drawings/bar_timeline.h"
#include "view/drawing_host.h"

namespace {

// A handle takes the mouse within a square of this half-size, not a circle.
constexpr double kHandleReach = 6.0;  // device pixels around a handle that take the mouse
constexpr double kLineReach = 4.0;    // either side of a line

// The bars of the chart as drawn, as a timeline: where a pixel's bar is in time.
BarTimeline TimelineOf(const ShownBars& bars) {
    return BarTimeline(bars.rows, bars.period, bars.intraday, bars.seconds);
}

// A price read off the screen, to the digits a pixel can tell apart: 636.28 rather than
// 636.2837461.
double RoundedPrice(double price, const ChartPane& pane) {
    // The price spanned by one unit up from the pane's bottom sets how many decimals a screen
    // position can tell apart.
    const double perUnit =
        std::fabs(pane.map.Value(pane.bottom + 1.0) - pane.map.Value(pane.bottom));
    if (!(perUnit > 0.0) || !std::isfinite(price)) {
        return price;
    }
    // For example, a unit worth 0.037 gives log10 = -1.43 and floor -2, so 2 decimals. Units of 1
    // or more give 0, and the count stays within 0 to 8.
    const int decimals = std::clamp(static_cast<int>(-std::floor(std::log10(perUnit))), 0, 8);
    char text[64];
    // Printing at those decimals and reading the text back rounds in decimal, so 636.2837461 at 2
    // decimals comes back as 636.28.
    std::snprintf(text, sizeof text, "%.*f", decimals, price);
    return std::strtod(text, nullptr);
}

double Distance(QPointF p, QPointF a, QPointF b) {
    const QPointF d = b - a;
    const double length = d.x() * d.x() + d.y() * d.y();
    // t is the projection of p onto the segment as a fraction of its length. It is clamped so that
    // points past either end measure to that endpoint; a zero-length segment measures to a.
    double t = length > 0.0 ? ((p - a).x() * d.x() + (p - a).y() * d.y()) / length : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF nearest = a + t * d;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

QPointF Device(const ChartScene& scene, const ShapePoint& point) {
    return {static_cast<double>(scene.DeviceX(point.x)),
            static_cast<double>(scene.DeviceY(point.y))};
}

// The handle of `shape` at `at`; -1 for none.
int HandleAt(const ChartScene& scene, const DrawingShape& shape, QPointF at) {
    for (std::size_t handle = 0; handle < shape.handles.size(); ++handle) {
        const QPointF p = Device(scene, shape.handles[handle]);
        if (std::fabs(p.x() - at.x()) <= kHandleReach &&
            std::fabs(p.y() - at.y()) <= kHandleReach) {
            return static_cast<int>(handle);
        }
    }
    return -1;
}

bool Touches(const ChartScene& scene, const DrawingShape& shape, QPointF at) {
    // Handles are tested first, then segments within kLineReach, then note labels.
    if (HandleAt(scene, shape, at) >= 0) {
        return true;
    }
    for (const ShapeSegment& segment : shape.segments) {
        if (Distance(at, Device(scene, segment.from), Device(scene, segment.to)) <= kLineReach) {
            return true;
        }
    }
    // Note boxes grow with the ratio of target width to layout width, never below 1.
    const double scale =
        scene.LayoutSize().cx > 0
            ? std::max(1.0, static_cast<double>(scene.TargetSize().cx) / scene.LayoutSize().cx)
            : 1.0;
    for (const ShapeLabel& label : shape.labels) {
        if (label.place != ShapeLabel::Place::kNote) {
            continue;
        }
        const QPointF p = Device(scene, label.at);
        // A note's box is 7 units wide per character (at least one) and 14 high, below and right
        // of its anchor: a 4-character note at scale 2 spans 56 by 28 pixels.
        const double width =
            7.0 * scale * static_cast<double>(std::max<std::size_t>(label.text.size(), 1));
        if (at.x() >= p.x() && at.x() <= p.x() + width && at.y() >= p.y() &&
            at.y() <= p.y() + 14.0 * scale) {
            return true;
        }
    }
    return false;
}

// The drawing as its line of the file keeps it: a horizontal line has no date, a vertical line
// no price, a one-point kind no second point.
Drawing AsKept(Drawing drawing) {
    // Points from the mouse carry a date, a time and a price; these lines drop the parts the kind
    // does not use, so what is compared and kept holds only those it does.
    if (PointCount(drawing.kind) == 1) {
        drawing.points[1] = DrawingPoint();
    }
    if (drawing.kind == DrawingKind::kHorizontal) {
        drawing.points[0].date = 0;
        drawing.points[0].seconds = -1;
    } else if (drawing.kind == DrawingKind::kVertical) {
        drawing.points[0].price = 0.0;
    }
    return drawing;
}

QString KindTitle(DrawingKind kind) {
    switch (kind) {
        case DrawingKind::kTrend:
            return QStringLiteral("Trend Line");
        case DrawingKind::kHorizontal:
            return QStringLiteral("Horizontal Line");
        case DrawingKind::kVertical:
            return QStringLiteral("Vertical Line");
        case DrawingKind::kFibonacci:
            return QStringLiteral("Fibonacci Retracement");
        case DrawingKind::kText:
            return QStringLiteral("Text Note");
    }
    // A value outside the listed kinds gets an empty title.
    return {};
}

}  // namespace

bool DrawingEditor::StartPlacing(DrawingKind kind) {
    // Any placing or drag in progress is dropped first, and the kept set is restored if one was
    // busy.
    Cancel();
    if (m_host == nullptr || !m_host->CanEdit()) {
        return false;
    }
    PlacingState placing;
    placing.drawing = MakeDrawing(kind);
    if (kind == DrawingKind::kText) {
        // A text note starts with placeholder text; Press opens its properties once it is placed.
        placing.drawing.text = "Note";
    }
    m_placing = placing;
    return true;
}

void DrawingEditor::Cancel() {
    // Busy is read before the states are reset, because afterwards it would be false.
    const bool busy = Busy();
    m_placing.reset();
    m_drag.reset();
    if (busy && m_host != nullptr) {
        m_host->Restore();
    }
}

std::optional<DrawingPoint> DrawingEditor::PointAt(const ChartScene& scene, QPoint at, bool shift) {
    const ShownBars* bars = scene.Picture().bars;
    const ChartPane* pane = scene.PaneAtPixel(at.y());
    if (bars == nullptr || bars->Count() == 0 || !scene.HasBars() || pane == nullptr ||
        pane->kind != ChartPane::Kind::kPrice) {
        return std::nullopt;
    }
    // The x is rounded to a whole bar position, so a point snaps to the nearest bar or, past the
    // bars, to a whole step of the timeline.
    const double position = std::round(PositionAtX(scene.Layout(), scene.LogicalX(at.x())));
    const BarTimeline timeline = TimelineOf(*bars);
    DrawingPoint point;
    if (!timeline.PointAt(position, point)) {
        return std::nullopt;
    }
    const double price = pane->map.Value(scene.LogicalY(at.y()));
    point.price = RoundedPrice(price, *pane);
    // Snapping needs a real row; a position beyond the bars keeps the plain rounded price.
    if (shift && position >= 0 && position < bars->Count()) {
        const PriceBar& bar = bars->rows[static_cast<std::size_t>(position)];
        double best = point.price;
        double nearest = INFINITY;
        // Only finite, positive fields count, compared with the unrounded mouse price; if none is
        // valid, the rounded price stays. For example, the mouse at 101.3 over open 100, high 102,
        // low 99 and close 101 picks 101.
        for (const float value : {bar.open, bar.high, bar.low, bar.close}) {
            if (std::isfinite(value) && value > 0.0f && std::fabs(value - price) < nearest) {
                nearest = std::fabs(value - price);
                best = PriceOfFloat(value);
            }
        }
        point.price = best;
    }
    return point;
}

int DrawingEditor::DrawingAt(const ChartScene& scene, QPoint at) {
    std::vector<DrawingShape> shapes;
    MakeDrawingShapes(scene, shapes);
    const QPointF point(at);
    // Shapes are walked from the end, so where shapes overlap, the one last in the list (the
    // topmost) wins.
    for (auto shape = shapes.rbegin(); shape != shapes.rend(); ++shape) {
        if (Touches(scene, *shape, point)) {
            return shape->index;
        }
    }
    return -1;
}

void DrawingEditor::ShowPlacing(const DrawingPoint& point) {
    Drawing drawing = m_placing->drawing;
    // Every point not yet set follows the mouse, so a trend line after its first click shows from
    // that point to the mouse.
    for (int i = m_placing->pointsSet; i < PointCount(drawing.kind); ++i) {
        drawing.points[static_cast<std::size_t>(i)] = point;
    }
    drawing = AsKept(drawing);
    // An invalid preview is skipped, and the host keeps showing what it showed before.
    if (!DrawingProblem(drawing).empty()) {
        return;
    }
    DrawingSet set = m_host->Set();
    // The preview is added to a copy of the host's set; the kept set changes only through Change.
    const int index = set.Add(drawing);
    m_host->Preview(set, index);
}

bool DrawingEditor::Press(const ChartScene& scene, QPoint at, bool shift) {
    if (m_host == nullptr) {
        return false;
    }
    if (m_placing) {
        const std::optional<DrawingPoint> point = PointAt(scene, at, shift);
        if (!point) {
            // A click outside the price pane is still taken, so it neither selects nor starts a
            // scroll, and placing goes on.
            return true;
        }
        Drawing& drawing = m_placing->drawing;
        // pointsSet advances here; while points are still missing, the drawing is only previewed.
        drawing.points[static_cast<std::size_t>(m_placing->pointsSet++)] = *point;
        if (m_placing->pointsSet < PointCount(drawing.kind)) {
            ShowPlacing(*point);
            return true;
        }
        const Drawing done = AsKept(drawing);
        // Placing ends before the checks, so a rejected drawing leaves nothing pending, and
        // Restore removes its preview.
        m_placing.reset();
        if (!DrawingProblem(done).empty() || !m_host->CanEdit()) {
            m_host->Restore();
            return true;
        }
        DrawingSet set = m_host->Set();
        const int index = set.Add(done);
        m_host->Change(set, index, QStringLiteral("Add ") + KindTitle(done.kind));
        if (done.kind == DrawingKind::kText) {
            m_host->OpenProperties(index);  // the note's text
        }
        return true;
    }
    const int index = DrawingAt(scene, at);
    if (index < 0) {
        // A click on empty chart clears any selection and returns false, which leaves the press to
        // the view's scrolling.
        if (m_host->Selected() >= 0) {
            m_host->Select(-1);
        }
        return false;
    }
    m_host->Select(index);
    const Drawing& drawing = m_host->Set().At(index);
    if (!drawing.locked && m_host->CanEdit()) {
        std::vector<DrawingShape> shapes;
        MakeDrawingShapes(scene, shapes);
        int handle = -1;
        // If several shapes share the index, the last one's handle test counts.
        for (const DrawingShape& shape : shapes) {
            if (shape.index == index) {
                handle = HandleAt(scene, shape, QPointF(at));
            }
        }
        // A horizontal or vertical line, or a note, moves whole whichever part is taken.
        if (PointCount(drawing.kind) == 1) {
            handle = -1;
        }
        // The drawing is copied into the drag state, so each move is worked out from the original
        // rather than from the previous preview.
        m_drag = DragState{index, handle, at, drawing, false};
    }
    return true;
}

std::optional<Drawing> DrawingEditor::Dragged(const ChartScene& scene, QPoint at,
                                              bool shift) const {
    Drawing drawing = m_drag->original;
    if (m_drag->handle >= 0) {
        const std::optional<DrawingPoint> point = PointAt(scene, at, shift);
        if (!point) {
            return std::nullopt;
        }
        drawing.points[static_cast<std::size_t>(m_drag->handle)] = *point;
    } else {
        const ShownBars* bars = scene.Picture().bars;
        if (bars == nullptr || bars->Count() == 0) {
            return std::nullopt;
        }
        const ChartLayout& layout = scene.Layout();
        // A whole move shifts every point by the number of bars between the press and the mouse
        // (both rounded) and by the logical y difference. Pressing at bar 120 and moving to bar
        // 125 moves each point 5 bars later.
        const double bars0 = std::round(PositionAtX(layout, scene.LogicalX(m_drag->from.x())));
        const double bars1 = std::round(PositionAtX(layout, scene.LogicalX(at.x())));
        const double dy = scene.LogicalY(at.y()) - scene.LogicalY(m_drag->from.y());
        const ChartPane& pane = scene.Price();
        const BarTimeline timeline = TimelineOf(*bars);
        for (int i = 0; i < PointCount(drawing.kind); ++i) {
            DrawingPoint& point = drawing.points[static_cast<std::size_t>(i)];
            // A horizontal line keeps its date and a vertical line keeps its price, whatever the
            // mouse does.
            if (drawing.kind != DrawingKind::kHorizontal && bars1 != bars0) {
                DrawingPoint moved = point;
                // If any shifted point falls where the timeline gives no point, the move is
                // refused at this mouse position.
                if (!timeline.PointAt(timeline.Position(point) + (bars1 - bars0), moved)) {
                    return std::nullopt;
                }
                point.date = moved.date;
                point.seconds = moved.seconds;
            }
            if (drawing.kind != DrawingKind::kVertical && dy != 0.0) {
                // The price is moved through the pane's map, so the shift follows the pane's
                // scale, then rounded to what a unit can show.
                point.price =
                    RoundedPrice(pane.map.Value(pane.map.ExactPosition(point.price) + dy), pane);
            }
        }
    }
    drawing = AsKept(drawing);
    if (!DrawingProblem(drawing).empty()) {
        return std::nullopt;
    }
    return drawing;
}

bool DrawingEditor::Move(const ChartScene& scene, QPoint at, bool shift) {
    if (m_host == nullptr) {
        return false;
    }
    if (m_placing) {
        if (m_placing->pointsSet > 0) {
            if (const std::optional<DrawingPoint> point = PointAt(scene, at, shift)) {
                ShowPlacing(*point);
            }
        }
        // Returning false lets the view still update its read-out or crosshair as the mouse moves.
        return false;  // the read-out still follows the mouse
    }
    if (!m_drag) {
        return false;
    }
    // Until the mouse has gone 3 pixels (Manhattan distance) from the press, the drag stays a
    // click and nothing is previewed.
    if (!m_drag->moved && (at - m_drag->from).manhattanLength() < 3) {
        return true;
    }
    // At a position Dragged rejects, the last preview stays and moved is left unchanged.
    if (const std::optional<Drawing> drawing = Dragged(scene, at, shift)) {
        DrawingSet set = m_host->Set();
        set.Replace(m_drag->index, *drawing);
        m_host->Preview(set, m_drag->index);
        m_drag->moved = true;
    }
    return true;
}

bool DrawingEditor::Release(const ChartScene& scene, QPoint at, bool shift) {
    if (m_host == nullptr || !m_drag) {
        // Without a drag, a release is taken only while placing, since placing works on presses.
        return m_placing.has_value();
    }
    // The drag is copied and reset first, so the editor is no longer busy when Change or Restore
    // run.
    const DragState drag = *m_drag;
    const std::optional<Drawing> drawing =
        drag.moved ? Dragged(scene, at, shift) : std::optional<Drawing>();
    m_drag.reset();
    // A drag that ends where it started, or at a refused spot, records no change; if it had
    // previewed anything, Restore puts the kept set back.
    if (drawing && *drawing != drag.original) {
        DrawingSet set = m_host->Set();
        set.Replace(drag.index, *drawing);
        m_host->Change(set, drag.index, QStringLiteral("Move ") + KindTitle(drawing->kind));
    } else if (drag.moved) {
        m_host->Restore();
    }
    return true;
}

bool DrawingEditor::DoubleClick(const ChartScene& scene, QPoint at) {
    if (m_host == nullptr || Placing()) {
        // While placing, double clicks are taken and ignored; without a host they are not taken.
        return Placing();
    }
    const int index = DrawingAt(scene, at);
    if (index < 0) {
        return false;
    }
    // The first click of the pair may have started a drag, which is dropped before the properties
    // open.
    m_drag.reset();
    m_host->Select(index);
    m_host->OpenProperties(index);
    return true;
}
