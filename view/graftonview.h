#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

#include "chart/chart_picture.h"
#include "quotes/period_bars.h"
#include "view/drawing_editor.h"

class CBars;
class ChartNavigator;
class ChartScene;
class QMenu;
class QPainter;
class QPrinter;

// The chart on screen, on paper and in print preview, with the Next and Previous commands and
// the right-button menu that offers them. All chart work is the engine's. The chart is laid out on
// the client area of the main window the view sits in (its own size when it stands alone); the
// view tells whoever listens when it has drawn and what bar the mouse is over.
class CGraftonView : public QWidget {
    Q_OBJECT

public:
    // The view draws what `navigator` (the document's, over `bars`) hands out.
    CGraftonView(CBars& bars, ChartNavigator& navigator, QWidget* parent = nullptr);
    ~CGraftonView() override;

    // Next and Previous, Home and End (the first and the last security), Page Up and Page Down
    // (ten back and forward, stopping at the ends): in the row order when one is set and gives
    // one, else through the table.
    void OnSelectNext();
    void OnSelectPrevious();
    void OnSelectFirst();
    void OnSelectLast();
    void Step(int steps);
    // Whether Next (+1) or Previous (-1) reaches another security.
    bool CanStep(int direction) const;
    // Charts the security `rows` table rows on (negative: back), stopping at the ends.
    void MoveBy(int rows);

    // The order of a list on screen that the stepping commands follow: `order(tableRow, steps)`
    // is the table row `steps` rows on from the security of `tableRow` in that list (the last one
    // there is when fewer follow; -1 when none does), or nothing while the table's order holds.
    using RowOrder = std::function<std::optional<int>(int tableRow, int steps)>;
    void SetRowOrder(RowOrder order) { m_rowOrder = std::move(order); }
    // One page: the Print dialog offers page 1 to 1.
    void OnFilePrint(QPrinter& printer);
    void OnFilePrintPreview(QPrinter& printer);
    // Draws the chart on the printer's printable area in paper colours; false when the printer
    // cannot be opened.
    bool PrintChart(QPrinter& printer);

    // The size the chart is laid out on.
    QSize LayoutSize() const;

    // The history of the security on show (the mouse wheel and dragging reach it too): a period,
    // a page or all the way back in time and forward again, a wider or narrower bar spacing for
    // the session; Ctrl+0 (ResetZoom) returns to the stored spacing and the newest bars.
    BarPeriod Period() const;
    void SetPeriod(BarPeriod period);
    void ScrollPages(int pages);  // positive: back in time
    void ScrollToOldest();
    void ScrollToNewest();
    void ZoomBy(int steps);  // positive: wider bars
    void ResetZoom();
    // The whole history in the chart's width (a double-click does it too).
    void FitHistory();
    // The bars from moment `first` to moment `last` (a trade's entry and exit; ChartMoment) in
    // view, narrowed where they must be to fit.
    void ShowSpan(std::int64_t first, std::int64_t last);
    int ZoomSpacing() const;  // the session's bar spacing; 0 while it is the stored one
    // What the chart shows now, as drawn on screen.
    ChartPicture ShownPicture();
    // Paints the chart as the view shows it (period, scrolling, zoom; no crosshair) onto a target
    // of `target` pixels: Export Chart and Copy.
    void PaintShownChart(QPainter& painter, QSize target);
    ChartNavigator& Navigator() { return m_navigator; }
    // The date of the bar under the mouse (as the context menu was opened), else of the first bar
    // in view; 0 without bars.
    DayNumber DateUnderMouse();

    // The crosshair over the chart, off at first.
    bool CrosshairShown() const { return m_crosshair; }
    void ShowCrosshair(bool shown);

    // Drawing on the chart with the mouse (the Draw menu starts it; the keeper of the drawings is
    // its host).
    DrawingEditor& Drawings() { return m_drawings; }
    // Starts placing a drawing of `kind`; says why not when the drawings cannot be changed.
    void StartDrawing(DrawingKind kind);

    // What the right-button menu offers after Next and Previous (the frame's chart commands).
    void SetChartCommands(std::function<void(QMenu&)> add) { m_chartCommands = std::move(add); }

    // While a slide-show window is open the right-button menu and Next/Previous stay away.
    bool SlideShowActive() const { return m_slideShowActive; }
    void OnSlideShowStarted();
    // The slide show has ended: the chart it leaves current is drawn.
    void OnSlideShowEnded();

signals:
    // The engine's state may have changed (enable states, status panes).
    void StateChanged();
    // The chart has been drawn on screen.
    void ChartDrawn();
    // The text for the status bar's prompt pane: the bar under the mouse, or empty for the idle
    // text.
    void PromptChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void ShowContextMenu(const QPoint& position);
    // The chart as it is drawn now, for the mouse.
    ChartScene SceneNow();
    // The right-button menu's items for the drawing under the mouse; false when there is none.
    bool AddDrawingItems(QMenu& menu, int drawing);
    // The row `steps` rows on in the row order; nothing while the table's order holds.
    std::optional<int> RowInOrder(int steps) const;
    // Steps in the row order; false (nothing done) while the table's order holds.
    bool StepInOrder(int steps);
    void UpdateReadout();
    void UpdateReadout(const ChartScene& scene);
    // The bar under the mouse, whose values the legends give; -1 without one.
    int LegendBarUnderMouse(const ChartScene& scene) const;
    // The history moved: drawn again, and the read-out follows.
    void HistoryMoved();
    // A drag with the left button reached view x `x`: the bars follow the mouse.
    void DragTo(int x);

    CBars& m_bars;
    ChartNavigator& m_navigator;
    bool m_slideShowActive = false;
    QPoint m_mouse{-1, -1};  // where the mouse is over the view, (-1, -1) when it is not
    QString m_readout;       // the read-out the status bar shows
    int m_legendBar = -1;    // the bar the legends were last drawn at (-1: the newest in view)
    bool m_crosshair = false;
    int m_wheelTurn = 0;  // wheel angle not yet worth a step (fine-grained wheels and pads)
    // A drag with the left button: where it started and how far back the chart was then.
    int m_dragStartX = -1;
    int m_dragStartBehind = 0;
    std::function<void(QMenu&)> m_chartCommands;
    RowOrder m_rowOrder;
    DrawingEditor m_drawings;
};

// The size a chart is laid out on for a window: the client area of a main window below its menu
// bar, or the whole of any other window.
QSize ChartLayoutSizeOf(const QWidget& window);
