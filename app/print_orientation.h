#pragma once

#include <QPageLayout>
#include <QSize>

#include <optional>

class QPrinter;

// The paper follows the chart's shape until the user turns it: a chart wider than tall is offered
// on landscape paper (portrait paper would stretch it and push the price labels off the page).
class PrintOrientation {
public:
    // Sets the printer's orientation for a chart laid out on `chart` units: landscape when the
    // chart is wider than tall, portrait otherwise. A choice of the user's stays: Page Setup
    // accepted, or the page turned in the Print or the preview dialog since the last offer.
    void Offer(QPrinter& printer, QSize chart);
    // Page Setup was accepted: its orientation is the user's.
    void KeepUsersChoice() { m_usersChoice = true; }

    static QPageLayout::Orientation ForChart(QSize chart);

private:
    std::optional<QPageLayout::Orientation> m_offered;
    bool m_usersChoice = false;
};
