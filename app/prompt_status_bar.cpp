/*
 * Paints the status bar as QStatusBar does, but draws the message cut by ReadoutThatFits to the
 * width left of the visible panes. MessageRect gives that room to both ShownMessage and
 * paintEvent, so the text measured is the text drawn.
 */
#include "app/prompt_status_bar.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QSizeGrip>
#include <QStyleOption>

#include "chart/bar_description.h"

QRect PromptStatusBar::MessageRect() const {
    // The margins QStatusBar keeps around its message.
    int left = 6;
    // The size grip is skipped, as it is not a pane; for a visible pane at x = 500 the right edge
    // becomes 498.
    int right = width() - 12;
    for (const QWidget* pane : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (pane->isVisible() && qobject_cast<const QSizeGrip*>(pane) == nullptr) {
            right = std::min(right, pane->x() - 2);
        }
    }
    return QRect(left, 0, right - left, height());
}

QString PromptStatusBar::ShownMessage() const {
    const QString message = currentMessage();
    const QFontMetricsF metrics(font());
    // Widths are measured in the bar's own font, the one the painter draws with, so a part judged
    // to fit is not clipped.
    return QString::fromStdString(ReadoutThatFits(
        message.toStdString(), MessageRect().width(), [&metrics](const std::string& part) {
            return metrics.horizontalAdvance(QString::fromStdString(part));
        }));
}

void PromptStatusBar::paintEvent(QPaintEvent* event) {
    // As QStatusBar paints itself, the message cut at a whole item.
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, this);
    for (const QWidget* pane : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!pane->isVisible() || qobject_cast<const QSizeGrip*>(pane) != nullptr) {
            continue;
        }
        // Each pane's frame reaches two pixels past it on the left and right and one above and
        // below; only frames in the repainted area are drawn.
        const QRect frame = pane->geometry().adjusted(-2, -1, 2, 1);
        if (event->rect().intersects(frame)) {
            QStyleOption paneOption(0);
            paneOption.rect = frame;
            paneOption.palette = palette();
            paneOption.state = QStyle::State_None;
            style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &paneOption, &painter, pane);
        }
    }
    // With no message only the panel and the pane frames are painted.
    if (!currentMessage().isEmpty()) {
        painter.setPen(palette().windowText().color());
        painter.drawText(MessageRect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                         ShownMessage());
    }
}
