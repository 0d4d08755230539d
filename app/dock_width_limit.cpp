#include "app/dock_width_limit.h"

#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QStyle>
#include <algorithm>

DockWidthLimit::DockWidthLimit(QMainWindow& window, QDockWidget& dock)
    : QObject(&dock), m_window(window), m_dock(dock) {
    m_window.installEventFilter(this);
    connect(&m_dock, &QDockWidget::topLevelChanged, this, [this] { Apply(); });
    Apply();
}

bool DockWidthLimit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window && event->type() == QEvent::Resize) {
        Apply();
    }
    return QObject::eventFilter(watched, event);
}

void DockWidthLimit::Apply() {
    // Floating, the panel is a window of its own and may be as wide as the user likes. Docked, it
    // and the handle beside it take half the window at most.
    const int handle =
        m_window.style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, &m_window);
    m_dock.setMaximumWidth(m_dock.isFloating() ? QWIDGETSIZE_MAX
                                               : std::max(m_window.width() / 2 - handle, 1));
}
