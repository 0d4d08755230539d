#include "view/graftonview.h"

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
#include "chart/chart_painting.h"

CGraftonView::CGraftonView(CBars& bars, QWidget* parent) : QWidget(parent), m_bars(bars) {
    // The chart paints its own background: no erasing before a repaint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

QSize ChartLayoutSizeOf(const QWidget& window) {
    const auto* mainWindow = qobject_cast<const QMainWindow*>(&window);
    const QWidget* menu = mainWindow != nullptr ? mainWindow->menuWidget() : nullptr;
    const int menuHeight = menu != nullptr && menu->isVisible() ? menu->height() : 0;
    return QSize(window.width(), window.height() - menuHeight);
}

QSize CGraftonView::LayoutSize() const {
    return isWindow() ? size() : ChartLayoutSizeOf(*window());
}

void CGraftonView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintChart(painter, m_bars, LayoutSize(), size(), false);
    emit ChartDrawn();
}

void CGraftonView::OnSelectNext() {
    if (slideShowActive) {
        return;  // the show steps on its own
    }
    m_bars.MoveSymbolIndex(+1);
    update();
    emit StateChanged();
}

void CGraftonView::OnSelectPrevious() {
    if (slideShowActive) {
        return;
    }
    m_bars.MoveSymbolIndex(-1);
    update();
    emit StateChanged();
}

void CGraftonView::OnSlideShowEnded() {
    slideShowActive = 0;
    update();
    emit StateChanged();
}

void CGraftonView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton && !slideShowActive) {
        ShowContextMenu(event->globalPosition().toPoint());
    }
    QWidget::mousePressEvent(event);
}

void CGraftonView::ShowContextMenu(const QPoint& position) {
    QMenu menu(this);
    QAction* next = menu.addAction(QStringLiteral("Next"));
    QAction* previous = menu.addAction(QStringLiteral("Previous"));
    next->setEnabled(m_bars.HasNextSymbol() == 1);
    previous->setEnabled(m_bars.HasPreviousSymbol() == 1);
    // Centred horizontally on the click.
    const QPoint at(position.x() - menu.sizeHint().width() / 2, position.y());
    QAction* chosen = menu.exec(at);
    if (chosen == next) {
        OnSelectNext();
    } else if (chosen == previous) {
        OnSelectPrevious();
    }
}

void CGraftonView::mouseMoveEvent(QMouseEvent* event) {
    const QSize layout = LayoutSize();
    const int bar = BarIndexAtViewX(m_bars, static_cast<int>(event->position().x()), width(),
                                    layout.width(), layout.height());
    if (bar != m_hoveredBar) {
        emit PromptChanged(QString::fromStdString(DescribeBar(m_bars, bar)));
    }
    m_hoveredBar = bar;
    QWidget::mouseMoveEvent(event);
}

void CGraftonView::leaveEvent(QEvent* event) {
    if (m_hoveredBar >= 0) {
        emit PromptChanged(QString());
    }
    m_hoveredBar = -1;
    QWidget::leaveEvent(event);
}

bool CGraftonView::PrintChart(QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    PaintChart(painter, m_bars, LayoutSize(), page.size(), true);
    return painter.end();
}

void CGraftonView::OnFilePrint(QPrinter& printer) {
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
