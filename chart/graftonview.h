#pragma once

#include <QWidget>
#include <functional>

class CBars;
class QPrinter;

// The chart on screen, on paper and in print preview, with the Next and Previous commands and
// the right-button menu that offers them. All chart work is the engine's; the view is told the
// size the chart is laid out on (the main window's client area) and tells the frame when it has
// drawn.
class CGraftonView : public QWidget {
    Q_OBJECT

public:
    explicit CGraftonView(CBars& bars, QWidget* parent = nullptr);

    // The layout size for the chart, called at every paint and print.
    void SetLayoutSizeSource(std::function<QSize()> source) { m_layoutSize = std::move(source); }
    // Called after every chart drawn on screen.
    void SetChartDrawnHandler(std::function<void()> handler) { m_chartDrawn = std::move(handler); }
    // Shows a text in the status bar's prompt pane (empty: the idle text).
    void SetPromptHandler(std::function<void(const QString&)> handler) {
        m_prompt = std::move(handler);
    }

    void OnSelectNext();
    void OnSelectPrevious();
    // One page: the Print dialog offers page 1 to 1.
    void OnFilePrint(QPrinter& printer);
    void OnFilePrintPreview(QPrinter& printer);
    // Draws the chart on the printer's printable area in paper colours; false when the printer
    // cannot be opened.
    bool PrintChart(QPrinter& printer);

    // A slide-show window is open: the right-button menu stays away.
    int slideShowActive = 0;

signals:
    // The engine's state may have changed (enable states, status panes).
    void StateChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QSize LayoutSize() const;
    void ShowContextMenu(const QPoint& position);

    CBars& m_bars;
    std::function<QSize()> m_layoutSize;
    std::function<void()> m_chartDrawn;
    std::function<void(const QString&)> m_prompt;
    int m_hoveredBar = -1;
};
