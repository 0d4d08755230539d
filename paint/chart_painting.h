#pragma once

#include <QFont>
#include <QSize>

#include "chart/chart_picture.h"
#include "platform/gdi_types.h"

class CBars;
class ChartScene;
class QPainter;

// Draws `picture` on the painter's device, laid out for `layout` (the size the main window gives
// the chart) and stretched onto a `target` of that size at the device's origin. The window, the
// slide show, printing and the command line's rendering all paint through here; the painter is
// left as it was found, and nothing of the engine changes. On screen the chart's text is in the
// painter's font, the labels right of the axes in MarginLabelFont.
void PaintChart(QPainter& painter, QSize layout, QSize target, const ChartPicture& picture);
// The engine's own chart, on screen or on paper.
void PaintChart(QPainter& painter, const CBars& bars, QSize layout, QSize target, bool printing);
// The same for a chart already laid out: the scene's layout onto its target size, the legends
// giving the values of bar `legendBar` (the one under the mouse; -1 for the newest in view).
void PaintChart(QPainter& painter, const ChartScene& scene, int legendBar = -1);

// A size of the chart's arithmetic from one of Qt's.
inline Size ChartSize(QSize size) {
    return Size{size.width(), size.height()};
}
