/*
 * Makes a label behave like a hyperlink: it is underlined, coloured by a visited flag that its
 * owner holds, shows a hand cursor while hovered, and opens its target through a replaceable URL
 * opener. Clicks, Enter, Return and Space all lead to Click. Click resolves the target, starts a
 * one-second timer during which hover changes are ignored, and marks the link visited when the URL
 * opens. The mouse handlers feed SetHovering, which changes the cursor only when the pointer
 * crosses the label's edge.
 */
#include "dialogs/statlink.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimerEvent>

std::function<bool(const QUrl&)> CStaticLink::s_openUrl = [](const QUrl& url) {
    return QDesktopServices::openUrl(url);
};

CStaticLink::CStaticLink(QWidget* parent) : QLabel(parent) {
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    // Mouse tracking delivers move events without a button held, which hover detection needs.
    setMouseTracking(true);
    setTextInteractionFlags(Qt::NoTextInteraction);
    // Reachable with Tab and followed with Enter or the space bar, as a link in a browser is.
    setFocusPolicy(Qt::StrongFocus);
}

void CStaticLink::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            Click();
            event->accept();
            return;
        default:
            QLabel::keyPressEvent(event);
    }
}

void CStaticLink::paintEvent(QPaintEvent* event) {
    // Only a visited flag equal to 1 selects the visited colour; a missing flag means normal.
    const QColor wanted = m_pVisited != nullptr && *m_pVisited == 1 ? m_rgbVisited : m_rgbNormal;
    // The palette is set only when the colour changes, because setPalette schedules another
    // repaint, and setting it on every paint would keep repainting.
    if (palette().color(QPalette::WindowText) != wanted) {
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, wanted);
        setPalette(colours);
    }
    QLabel::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The focus frame is drawn over the text, after the label has painted, so Tab navigation
        // is visible.
        focus.rect = contentsRect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void CStaticLink::mouseReleaseEvent(QMouseEvent* event) {
    // The release must fall inside the label, so pressing and then dragging off it cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Click();
    }
    QLabel::mouseReleaseEvent(event);
}

void CStaticLink::Click() {
    // The target defaults to the label's text on the first click and is kept after that.
    if (m_target.isEmpty()) {
        m_target = text();
    }
    // A target containing the mailbox prefix gets mailto: in front of it once; the startsWith test
    // stops a second click from adding it again.
    if (m_target.contains(QLatin1String(kMailboxPrefix)) &&
        !m_target.startsWith(QLatin1String("mailto:"))) {
        m_target.prepend(QLatin1String("mailto:"));
    }
    m_bCaptured = 0;
    m_bJustClicked = 1;
    if (m_clickTimer != 0) {
        killTimer(m_clickTimer);
    }
    // Restarting the timer means each click gets a full pause of kClickPause ms (one second) from
    // its own time.
    m_clickTimer = startTimer(kClickPause);
    // When the desktop cannot open the URL, the click beeps and returns, leaving the visited flag
    // unchanged.
    if (!s_openUrl(QUrl(m_target))) {
        QApplication::beep();
        return;
    }
    if (m_pVisited != nullptr) {
        *m_pVisited = 1;
    }
    unsetCursor();
    update();
}

void CStaticLink::SetHovering(bool inside) {
    if (m_bJustClicked) {
        return;  // for a second after a click the mouse is ignored
    }
    // The cursor changes only on transitions, and m_bCaptured records the current state.
    if (!m_bCaptured && inside) {
        m_bCaptured = 1;
        setCursor(Qt::PointingHandCursor);
    } else if (m_bCaptured && !inside) {
        m_bCaptured = 0;
        unsetCursor();
    }
}

void CStaticLink::mouseMoveEvent(QMouseEvent* event) {
    QLabel::mouseMoveEvent(event);
    SetHovering(rect().contains(event->position().toPoint()));
}

void CStaticLink::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    SetHovering(true);
}

void CStaticLink::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    SetHovering(false);
}

void CStaticLink::timerEvent(QTimerEvent* event) {
    QLabel::timerEvent(event);
    // Killing the timer makes it one-shot. The cursor is not re-checked here, so it updates on the
    // next mouse move.
    if (event->timerId() == m_clickTimer) {
        killTimer(m_clickTimer);
        m_clickTimer = 0;
        m_bJustClicked = 0;
    }
}
