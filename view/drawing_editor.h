#pragma once

#include <QPoint>
#include <optional>

#include "drawings/drawing.h"

class ChartScene;
class DrawingHost;

// Drawing on the chart with the mouse: a kind chosen (Draw menu) is placed click by click, the
// drawing following the mouse from its first point until the last (Esc cancels); Shift puts a point
// on the nearest of its bar's open, high, low and close. Clicking a drawing selects it; dragging
// one of its handles moves that point, dragging the line moves it whole (not a locked one).
// Positions are device pixels of the view; the scene is the chart as it is drawn now.
class DrawingEditor {
public:
    void SetHost(DrawingHost* host) { m_host = host; }
    DrawingHost* Host() const { return m_host; }

    // Starts placing a new drawing of `kind`; false when the drawings cannot be changed.
    bool StartPlacing(DrawingKind kind);
    bool Placing() const { return m_placing.has_value(); }
    // Whether the mouse is busy with a drawing (placing or dragging one).
    bool Busy() const { return Placing() || m_drag.has_value(); }
    // Stops placing or dragging; nothing is kept.
    void Cancel();

    // Each returns whether it took the event (the view does nothing more with it).
    bool Press(const ChartScene& scene, QPoint at, bool shift);
    bool Move(const ChartScene& scene, QPoint at, bool shift);
    bool Release(const ChartScene& scene, QPoint at, bool shift);
    bool DoubleClick(const ChartScene& scene, QPoint at);

    // The drawing at device point `at` (its line, a handle or its text), the topmost; -1 for
    // none.
    static int DrawingAt(const ChartScene& scene, QPoint at);
    // The point (date, time and price) under device point `at`: the bar nearest to it (beyond
    // the bars, the period's calendar), the price there, or with `shift` the nearest of the
    // bar's open, high, low and close. None outside the price pane.
    static std::optional<DrawingPoint> PointAt(const ChartScene& scene, QPoint at, bool shift);

private:
    struct PlacingState {
        Drawing drawing;
        int pointsSet = 0;
    };
    struct DragState {
        int index = -1;
        int handle = -1;  // the point dragged; -1: the whole drawing
        QPoint from;
        Drawing original;
        bool moved = false;
    };
    // The drawing being placed with its next point at `point`, shown over the chart.
    void ShowPlacing(const DrawingPoint& point);
    // The drawing `drag` moves, with the mouse at `at`.
    std::optional<Drawing> Dragged(const ChartScene& scene, QPoint at, bool shift) const;

    DrawingHost* m_host = nullptr;
    std::optional<PlacingState> m_placing;
    std::optional<DragState> m_drag;
};
