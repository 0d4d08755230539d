/*
 * Hosts the chart in a Qt widget. Each paint builds a ChartPicture from the navigator at the
 * layout size and a ChartScene that maps it onto the widget, then paints the chart, the legends
 * and the crosshair and refreshes the status read-out. Symbol stepping goes through an optional
 * row-order callback when one is set, and otherwise through the bars' own symbol index; it does
 * nothing while a slide show runs. Mouse presses and moves go to the drawing editor first, and
 * only events it does not take scroll the chart or open the context menu. Printing paints the same
 * picture, laid out at the view's layout size, onto the printer page.
 */
#include "view/graftonview.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "chart/bar_description.h"
#include "chart/bars.h"
#include "chart/chart_legends.h"
#include "chart/chart_navigator.h"
#include "chart/chart_scene.h"
#include "paint/chart_painting.h"
#include "res/command_table.h"
#include "view/crosshair.h"

namespace {

// A step past every row of any list: to its first or last security.
constexpr int kAllRows = 1 << 24;

}  // namespace

CGraftonView::CGraftonView(CBars& bars, ChartNavigator& navigator, QWidget* parent)
    : QWidget(parent), m_bars(bars), m_navigator(navigator) {
    // The chart paints its own background: no erasing before a repaint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Mouse tracking delivers moves without a button held, which the crosshair and the read-out
    // follow.
    setMouseTracking(true);
    // StrongFocus lets the view take keyboard focus both by tab and by click.
    setFocusPolicy(Qt::StrongFocus);
    setWhatsThis(QLatin1String(kChartHelp));
}

CGraftonView::~CGraftonView() = default;

QSize ChartLayoutSizeOf(const QWidget& window) {
    const auto* mainWindow = qobject_cast<const QMainWindow*>(&window);
    const QWidget* menu = mainWindow != nullptr ? mainWindow->menuWidget() : nullptr;
    const int menuHeight = menu != nullptr && menu->isVisible() ? menu->height() : 0;
    // Only a visible menu widget is subtracted; a window that is not a QMainWindow keeps its full
    // height.
    return QSize(window.width(), window.height() - menuHeight);
}

QSize CGraftonView::LayoutSize() const {
    if (isWindow()) {
        // A top-level view lays the chart out at its own size.
        return size();
    }
    QSize layout = ChartLayoutSizeOf(*window());
    // A panel docked beside the chart (the symbol list) takes its room from the chart's layout
    // too, so the chart keeps its proportions and its texts their room; without one, the layout
    // is the window's as it always was.
    if (const auto* mainWindow = qobject_cast<const QMainWindow*>(window())) {
        for (const QDockWidget* dock :
             mainWindow->findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly)) {
            // Hidden and floating docks take no room beside the chart and are skipped.
            if (dock->isHidden() || dock->isFloating() || !dock->isVisible()) {
                continue;
            }
            switch (mainWindow->dockWidgetArea(const_cast<QDockWidget*>(dock))) {
                case Qt::LeftDockWidgetArea:
                case Qt::RightDockWidgetArea:
                    // A left or right dock takes its width and a top or bottom one its height: a
                    // 1200 by 800 window with a 250-wide symbol list lays out at 950 by 800, less
                    // any menu.
                    layout.rwidth() -= dock->width();
                    break;
                case Qt::TopDockWidgetArea:
                case Qt::BottomDockWidgetArea:
                    layout.rheight() -= dock->height();
                    break;
                default:
                    break;
            }
        }
    }
    // expandedTo keeps both sides at least 1, even when docks cover the whole window.
    return layout.expandedTo(QSize(1, 1));
}

void CGraftonView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QSize layout = LayoutSize();
    const ChartPicture picture = m_navigator.Picture(ChartSize(layout), false);
    // The picture is laid out at the layout size, which differs from the widget's size when docks
    // or a menu take room; the scene maps one onto the other.
    const ChartScene scene(picture, ChartSize(layout), ChartSize(size()));
    // The bar is stored before painting, so UpdateReadout can later tell when the mouse has
    // reached another bar and a repaint is due.
    m_legendBar = LegendBarUnderMouse(scene);
    PaintChart(painter, scene, m_legendBar);
    // m_mouse.x() is -1 after the mouse leaves, which hides the crosshair.
    if (m_crosshair && m_mouse.x() >= 0) {
        PaintCrosshair(painter, LocateCrosshair(scene, m_mouse), picture);
    }
    UpdateReadout(scene);
    emit ChartDrawn();
}

void CGraftonView::PaintShownChart(QPainter& painter, QSize target) {
    const QSize layout = LayoutSize();
    PaintChart(painter, layout, target, m_navigator.Picture(ChartSize(layout), false));
}

void CGraftonView::OnSelectNext() {
    Step(+1);
}

void CGraftonView::OnSelectPrevious() {
    Step(-1);
}

std::optional<int> CGraftonView::RowInOrder(int steps) const {
    if (!m_rowOrder || m_bars.GetSymbolCount() == 0) {
        return std::nullopt;
    }
    // The callback maps the current index and a step count to a row; a negative row means no move.
    return m_rowOrder(m_bars.GetCurrentIndex(), steps);
}

bool CGraftonView::StepInOrder(int steps) {
    const std::optional<int> row = RowInOrder(steps);
    if (!row) {
        return false;
    }
    if (*row >= 0 && *row != m_bars.GetCurrentIndex()) {
        // The row is turned into a relative move because MoveBy counts steps from the current
        // index.
        MoveBy(*row - m_bars.GetCurrentIndex());
    }
    return true;
}

void CGraftonView::Step(int steps) {
    if (!StepInOrder(steps)) {
        // Without an order (no callback, or no symbols), steps go by the bars' own index.
        MoveBy(steps);
    }
}

bool CGraftonView::CanStep(int direction) const {
    if (const std::optional<int> row = RowInOrder(direction)) {
        return *row >= 0 && *row != m_bars.GetCurrentIndex();
    }
    // HasNextSymbol and HasPreviousSymbol return an int, and only 1 counts as yes.
    return (direction > 0 ? m_bars.HasNextSymbol() : m_bars.HasPreviousSymbol()) == 1;
}

void CGraftonView::MoveBy(int rows) {
    if (m_slideShowActive) {
        return;  // the show steps on its own
    }
    m_bars.MoveSymbolIndex(rows);
    update();
    emit StateChanged();
}

void CGraftonView::OnSelectFirst() {
    if (!StepInOrder(-kAllRows)) {
        // Stepping by kAllRows asks the order for its first row. Without an order the move goes to
        // index 0; from index 7 that is a move of -7.
        MoveBy(-m_bars.GetCurrentIndex());
    }
}

void CGraftonView::OnSelectLast() {
    if (!StepInOrder(kAllRows)) {
        // For example, with 50 symbols at index 7, a move of 50 - 1 - 7 = 42 lands on 49.
        MoveBy(m_bars.GetSymbolCount() - 1 - m_bars.GetCurrentIndex());
    }
}

void CGraftonView::OnSlideShowStarted() {
    m_slideShowActive = true;
}

void CGraftonView::OnSlideShowEnded() {
    m_slideShowActive = false;
    update();
    emit StateChanged();
}

void CGraftonView::mousePressEvent(QMouseEvent* event) {
    // The drawing editor gets left presses first; a slide show or an unloaded series keeps them
    // from it.
    if (event->button() == Qt::LeftButton && m_bars.IsSeriesLoaded() && !m_slideShowActive &&
        m_drawings.Press(SceneNow(), event->position().toPoint(),
                         event->modifiers() & Qt::ShiftModifier)) {
        event->accept();
        return;
    }
    // A right click while placing or dragging cancels that and opens no menu.
    if (event->button() == Qt::RightButton && m_drawings.Busy()) {
        m_drawings.Cancel();
        unsetCursor();
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton && !m_slideShowActive) {
        ShowContextMenu(event->globalPosition().toPoint());
    } else if (event->button() == Qt::LeftButton && m_bars.IsSeriesLoaded()) {
        m_dragStartX = static_cast<int>(event->position().x());
        // The press records its x and the bars behind the newest, so later moves scroll relative
        // to where the drag began.
        m_dragStartBehind = m_navigator.BarsBehindNewest();
    }
    QWidget::mousePressEvent(event);
}

void CGraftonView::ShowContextMenu(const QPoint& position) {
    QMenu menu(this);
    // The drawing under the menu's position is found with the same hit test as clicks and passed
    // to AddDrawingItems.
    const int drawing = m_bars.IsSeriesLoaded()
                            ? DrawingEditor::DrawingAt(SceneNow(), mapFromGlobal(position))
                            : -1;
    if (AddDrawingItems(menu, drawing)) {
        menu.addSeparator();
    }
    QAction* next = menu.addAction(QStringLiteral("Next"));
    QAction* previous = menu.addAction(QStringLiteral("Previous"));
    next->setEnabled(CanStep(+1));
    previous->setEnabled(CanStep(-1));
    if (m_chartCommands) {
        menu.addSeparator();
        m_chartCommands(menu);
    }
    // exec blocks until the menu closes; only Next and Previous are handled here.
    QAction* chosen = menu.exec(position);
    if (chosen == next) {
        OnSelectNext();
    } else if (chosen == previous) {
        OnSelectPrevious();
    }
}

DayNumber CGraftonView::DateUnderMouse() {
    const QSize layout = LayoutSize();
    const ChartPicture picture = m_navigator.Picture(ChartSize(layout), false);
    const ChartScene scene(picture, ChartSize(layout), ChartSize(size()));
    if (picture.bars == nullptr || !scene.HasBars()) {
        return 0;
    }
    // With the mouse off the chart or over no bar, the layout's first bar gives the date.
    int bar = m_mouse.x() >= 0 ? scene.BarAtPixel(m_mouse.x()) : -1;
    if (bar < 0) {
        bar = scene.Layout().first;
    }
    return picture.bars->rows[static_cast<std::size_t>(bar)].date;
}

void CGraftonView::mouseMoveEvent(QMouseEvent* event) {
    m_mouse = event->position().toPoint();
    if (m_bars.IsSeriesLoaded() &&
        m_drawings.Move(SceneNow(), m_mouse, event->modifiers() & Qt::ShiftModifier)) {
        event->accept();
        return;
    }
    // m_dragStartX is set by a left press, and a held left button then scrolls the chart.
    if (m_dragStartX >= 0 && (event->buttons() & Qt::LeftButton)) {
        DragTo(m_mouse.x());
    } else if (m_crosshair) {
        update();  // the crosshair follows; the read-out comes with the paint
    } else {
        UpdateReadout();
    }
    QWidget::mouseMoveEvent(event);
}

void CGraftonView::leaveEvent(QEvent* event) {
    // (-1, -1) marks the mouse as outside; the paint and the read-out test for x >= 0.
    m_mouse = QPoint(-1, -1);
    if (m_crosshair) {
        update();
    }
    UpdateReadout();
    QWidget::leaveEvent(event);
}

// The read-out follows the chart: whatever changed it (another security, new options, a new
// size), the bar under the mouse is looked up again at every paint.
void CGraftonView::UpdateReadout() {
    const QSize layout = LayoutSize();
    const ChartPicture picture = m_navigator.Picture(ChartSize(layout), false);
    UpdateReadout(ChartScene(picture, ChartSize(layout), ChartSize(size())));
}

int CGraftonView::LegendBarUnderMouse(const ChartScene& scene) const {
    return m_mouse.x() >= 0 ? scene.BarAtPixel(m_mouse.x()) : -1;
}

void CGraftonView::UpdateReadout(const ChartScene& scene) {
    // The legends follow the mouse from bar to bar.
    if (LegendBarUnderMouse(scene) != m_legendBar && HasLegends(scene.Picture())) {
        update();
    }
    QString text;
    if (m_mouse.x() >= 0) {
        const int bar = scene.BarAtPixel(m_mouse.x());
        const std::optional<BarColumn> column = scene.BarsAtPixel(m_mouse.x());
        text = QString::fromStdString(
            DescribeBars(scene.Picture(), column ? column->first : bar, bar));
        if (!text.isEmpty() && scene.Scale() == PriceScale::kPercent) {
            // On the percent scale, the bar close's value on that scale is added after the
            // description.
            const float close = scene.Picture().bars->rows[static_cast<std::size_t>(bar)].close;
            text += QStringLiteral("  ") + QString::fromStdString(ScaleText(scene, close));
        }
    }
    if (text.isEmpty() && scene.ScaleFellBack() && scene.Scale() == PriceScale::kLinear) {
        // The stored scale picks the reason: a logarithmic scale fell back because of a price at
        // or below zero, any other because the first close is not positive.
        text = scene.Picture().looks.scale == PriceScale::kLogarithmic
                   ? QStringLiteral("A price at or below zero: the chart is on the linear scale")
                   : QStringLiteral(
                         "The first close is not positive: the chart is on the linear "
                         "scale");
    }
    // PromptChanged is emitted only when the text changes, not on every mouse move.
    if (text != m_readout) {
        m_readout = text;
        emit PromptChanged(text);
    }
}

bool CGraftonView::PrintChart(QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    // The target is the page's paint rectangle in device pixels at the printer's resolution, while
    // the chart keeps the view's layout size, so the print has the view's proportions.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSize layout = LayoutSize();
    PaintChart(painter, layout, page.size(), m_navigator.Picture(ChartSize(layout), true));
    return painter.end();
}

void CGraftonView::OnFilePrint(QPrinter& printer) {
    // The chart is a single page, so both the print range and the dialog are fixed to page 1.
    printer.setFromTo(1, 1);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, 1);
    dialog.setWindowTitle(QStringLiteral("Print"));
    if (dialog.exec() == QDialog::Accepted && !PrintChart(printer)) {
        QMessageBox::warning(
            this, QStringLiteral("Grafton"),
            QStringLiteral("The chart could not be printed on %1.")
                .arg(printer.outputFileName().isEmpty() ? printer.printerName()
                                                        : printer.outputFileName()));
    }
}

void CGraftonView::OnFilePrintPreview(QPrinter& printer) {
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { PrintChart(*target); });
    preview.exec();
}
