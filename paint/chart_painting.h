#pragma once

#include <QFont>
#include <QSize>

#include "chart/chart_drawing.h"

class CBars;
class ChartScene;
class QPainter;
class QPaintDevice;

// Draws `picture`, a picture of `bars` (the engine's own when not given), on the painter's device,
// laid out for `layout` (the size the main window gives the chart) and stretched onto a `target`
// of that size at the device's origin. The window, the slide show, printing and the command
// line's rendering all paint through here; the painter is left as it was found. On screen the
// chart's text is in the painter's font, the labels right of the price axis in MarginLabelFont.
void PaintChart(QPainter& painter, CBars& bars, QSize layout, QSize target,
                const ChartPicture& picture);
void PaintChart(QPainter& painter, CBars& bars, QSize layout, QSize target, bool printing);
// The same for a chart already laid out: the scene's layout onto its target size.
void PaintChart(QPainter& painter, CBars& bars, const ChartScene& scene);

// A size of the chart's arithmetic from one of Qt's.
inline Size ChartSize(QSize size) {
    return Size{size.width(), size.height()};
}
