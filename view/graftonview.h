#pragma once

#include <QWidget>

class CBars;
class QPrinter;

// The chart on screen, on paper and in print preview, with the Next and Previous commands and
// the right-button menu that offers them. All chart work is the engine's. The chart is laid out on
// the client area of the main window the view sits in (its own size when it stands alone); the
// view tells whoever listens when it has drawn and what bar the mouse is over.
class CGraftonView : public QWidget {
    Q_OBJECT

public:
    explicit CGraftonView(CBars& bars, QWidget* parent = nullptr);

    void OnSelectNext();
    void OnSelectPrevious();
    // Home and End: the first and the last security; Page Up and Page Down: ten rows back and
    // forward (stopping at the ends).
    void OnSelectFirst();
    void OnSelectLast();
    void MoveBy(int rows);
    // One page: the Print dialog offers page 1 to 1.
    void OnFilePrint(QPrinter& printer);
    void OnFilePrintPreview(QPrinter& printer);
    // Draws the chart on the printer's printable area in paper colours; false when the printer
    // cannot be opened.
    bool PrintChart(QPrinter& printer);

    // The size the chart is laid out on.
    QSize LayoutSize() const;

    // A slide-show window is open: the right-button menu stays away.
    int slideShowActive = 0;
    // The slide show has ended: the flag goes down and the chart it leaves current is drawn.
    void OnSlideShowEnded();

signals:
    // The engine's state may have changed (enable states, status panes).
    void StateChanged();
    // The chart has been drawn on screen.
    void ChartDrawn();
    // The text for the status bar's prompt pane: the bar under the mouse, or empty for the idle
    // text.
    void PromptChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void ShowContextMenu(const QPoint& position);
    void UpdateReadout();

    CBars& m_bars;
    int m_mouseX = -1;  // where the mouse is over the view, -1 when it is not
    QString m_readout;  // the read-out the status bar shows
};

// The size a chart is laid out on for a window: the client area of a main window below its menu
// bar, or the whole of any other window.
QSize ChartLayoutSizeOf(const QWidget& window);
