/*
 * Chooses landscape paper for a wide chart and portrait otherwise, and stops choosing once the
 * printer's orientation differs from the last one offered, since that change was the user's.
 */
#include "app/print_orientation.h"

#include <QPrinter>

// A square chart is not wider than tall, so it gets portrait.
QPageLayout::Orientation PrintOrientation::ForChart(QSize chart) {
    return chart.width() > chart.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
}

void PrintOrientation::Offer(QPrinter& printer, QSize chart) {
    const QPageLayout::Orientation current = printer.pageLayout().orientation();
    if (m_offered && current != *m_offered) {
        m_usersChoice = true;  // turned in a dialog since the last offer
    }
    if (m_usersChoice) {
        return;
    }
    m_offered = ForChart(chart);
    printer.setPageOrientation(*m_offered);
}
