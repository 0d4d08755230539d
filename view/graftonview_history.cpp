// The view's ways through the history of the security on show: period, scrolling, zoom, dragging
// and the crosshair.

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

#include "chart/bars.h"
#include "chart/chart_navigator.h"
#include "chart/chart_scene.h"
#include "paint/chart_painting.h"
#include "view/graftonview.h"

namespace {

// Qt reports wheel turns in eighths of a degree, so 120 is one 15-degree notch.
constexpr int kWheelNotch = 120;        // the angle of one notch of a mouse wheel, in 1/8 degrees
// With 200 bars in view a notch scrolls 20 bars; the std::max in wheelEvent keeps it at least 1
// when fewer than 10 are shown.
constexpr int kWheelStepsPerPage = 10;  // a notch scrolls a tenth of the bars shown

}  // namespace

BarPeriod CGraftonView::Period() const {
    return m_navigator.Period();
}

// The navigator is given the layout size because how far it moves depends on how many bars fit;
// HistoryMoved then repaints and emits StateChanged.
void CGraftonView::SetPeriod(BarPeriod period) {
    m_navigator.SetPeriod(period, ChartSize(LayoutSize()));
    HistoryMoved();
}

void CGraftonView::ScrollPages(int pages) {
    m_navigator.ScrollPages(pages, ChartSize(LayoutSize()));
    HistoryMoved();
}

void CGraftonView::ScrollToOldest() {
    m_navigator.ScrollToOldest(ChartSize(LayoutSize()));
    HistoryMoved();
}

void CGraftonView::ScrollToNewest() {
    m_navigator.ScrollToNewest();
    HistoryMoved();
}

void CGraftonView::ZoomBy(int steps) {
    m_navigator.ZoomBy(steps, ChartSize(LayoutSize()));
    HistoryMoved();
}

int CGraftonView::ZoomSpacing() const {
    return m_navigator.ZoomSpacing();
}

void CGraftonView::ResetZoom() {
    m_navigator.ResetZoom();
    HistoryMoved();
}

void CGraftonView::FitHistory() {
    m_navigator.FitHistory(ChartSize(LayoutSize()));
    HistoryMoved();
}

void CGraftonView::ShowSpan(std::int64_t first, std::int64_t last) {
    m_navigator.ShowSpan(first, last, ChartSize(LayoutSize()));
    HistoryMoved();
}

void CGraftonView::mouseDoubleClickEvent(QMouseEvent* event) {
    // A left double-click goes first to the drawing editor; only when the editor does not take it
    // does the whole history get fitted, and then the base handler still runs.
    if (event->button() == Qt::LeftButton && m_bars.IsSeriesLoaded() &&
        m_drawings.DoubleClick(SceneNow(), event->position().toPoint())) {
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton && m_bars.IsSeriesLoaded()) {
        FitHistory();
    }
    QWidget::mouseDoubleClickEvent(event);
}

// Only repaints; unlike the history changes, StateChanged is not emitted.
void CGraftonView::ShowCrosshair(bool shown) {
    m_crosshair = shown;
    update();
}

ChartPicture CGraftonView::ShownPicture() {
    return m_navigator.Picture(ChartSize(LayoutSize()), false);
}

void CGraftonView::HistoryMoved() {
    update();
    emit StateChanged();
}

void CGraftonView::wheelEvent(QWheelEvent* event) {
    // Accepted even without a series, so the wheel is never passed on to the parent.
    event->accept();
    if (!m_bars.IsSeriesLoaded()) {
        return;
    }
    const QPoint angle = event->angleDelta();
    // Vertical turn is used, horizontal only when vertical is zero. The remainder is kept: a pad
    // sending 40 three times reaches 120, which is one step with 0 left. An amount of 250 gives 2
    // steps with 10 kept, and -130 gives -1 step with -10 kept.
    m_wheelTurn += angle.y() != 0 ? angle.y() : angle.x();
    const int steps = m_wheelTurn / kWheelNotch;
    m_wheelTurn -= steps * kWheelNotch;
    if (steps == 0) {
        return;
    }
    const Size layout = ChartSize(LayoutSize());
    if (event->modifiers() & Qt::ControlModifier) {
        // Around the mouse: the bar pointed at stays under it.
        const ChartScene scene(m_navigator.Picture(layout, false), layout, ChartSize(size()));
        // LogicalX turns the mouse's view x into the chart's own x, the point the zoom keeps
        // still.
        m_navigator.ZoomAt(steps, layout, scene.LogicalX(static_cast<int>(event->position().x())));
    } else {
        // Turned away from the user, the wheel goes back in time.
        const int step = std::max(1, m_navigator.VisibleBars(layout) / kWheelStepsPerPage);
        m_navigator.ScrollBy(steps * step, layout);
    }
    HistoryMoved();
}

void CGraftonView::DragTo(int x) {
    const QSize layout = LayoutSize();
    const ChartPicture picture = m_navigator.Picture(ChartSize(layout), false);
    const double pixelsPerBar =
        ChartScene(picture, ChartSize(layout), ChartSize(size())).PixelsPerBar();
    // Moves closer to the start than the system drag distance leave the chart and cursor as they
    // are; a non-positive bar spacing stops here before the division.
    if (pixelsPerBar <= 0.0 || std::abs(x - m_dragStartX) < QApplication::startDragDistance()) {
        return;
    }
    // Dragged to the right, the chart shows what lies to the left: older bars.
    const int bars = static_cast<int>(std::lround((x - m_dragStartX) / pixelsPerBar));
    // Example: 30 pixels right at 6 pixels per bar gives 5 bars further back than at the drag's
    // start.
    setCursor(Qt::ClosedHandCursor);
    // The target is measured from the drag's start, not from the last move, so rounding never
    // accumulates. Scrolling only on a change avoids a repaint and StateChanged on every pixel.
    if (m_dragStartBehind + bars != m_navigator.BarsBehindNewest()) {
        m_navigator.ScrollTo(m_dragStartBehind + bars, ChartSize(layout));
        HistoryMoved();
    }
}

void CGraftonView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_bars.IsSeriesLoaded() &&
        m_drawings.Release(SceneNow(), event->position().toPoint(),
                           event->modifiers() & Qt::ShiftModifier)) {
        // The cross cursor stays while the editor is still placing, for example between the points
        // of a drawing.
        if (!m_drawings.Placing()) {
            unsetCursor();
        }
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // Any left release the editor does not take ends a drag; -1 marks that none is under way.
        m_dragStartX = -1;
        unsetCursor();
    }
    QWidget::mouseReleaseEvent(event);
}
