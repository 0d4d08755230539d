#pragma once

#include <QObject>

class QDockWidget;
class QMainWindow;

// Keeps a panel docked beside the chart to at most half of its main window's width, however the
// window is sized: in a small window the chart still has room to be read.
class DockWidthLimit : public QObject {
public:
    // Follows `window`'s size for `dock`; both must outlive it (it is `dock`'s child).
    DockWidthLimit(QMainWindow& window, QDockWidget& dock);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Apply();

    QMainWindow& m_window;
    QDockWidget& m_dock;
};
