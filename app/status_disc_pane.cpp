/*
 * A square status-bar widget that keeps the current row and count and paints them with
 * PaintStatusDisc through a QPainter-backed device context. SetPosition stores the values and
 * schedules a repaint.
 */
#include "app/status_disc_pane.h"

#include <QPainter>

#include "app/status_disc.h"
#include "platform/painter_device_context.h"

StatusDiscPane::StatusDiscPane(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void StatusDiscPane::SetPosition(int current, int count) {
    m_current = current;
    m_count = count;
    update();
}

QSize StatusDiscPane::sizeHint() const {
    // One line of text high plus 2 pixels, square.
    const int side = fontMetrics().height() + 2;
    return {side, side};
}

void StatusDiscPane::resizeEvent(QResizeEvent*) {
    // The pane is square: as wide as it is high, less one.
    const int side = std::max(1, height() - 1);
    // The width is set only when it differs, so a fixed width that is already right triggers no
    // new layout pass.
    if (width() != side) {
        setFixedWidth(side);
    }
}

void StatusDiscPane::paintEvent(QPaintEvent*) {
    // The smaller side is used in case the width has not yet caught up with a new height.
    const int side = std::min(width(), height());
    QPainter painter(this);
    PainterDeviceContext dc(painter);
    PaintStatusDisc(dc, {0, 0, side, side}, m_current, m_count);
}
