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
// chart's text is in ChartScreenFont.
void PaintChart(QPainter& painter, CBars& bars, QSize layout, QSize target,
                const ChartPicture& picture);
void PaintChart(QPainter& painter, CBars& bars, QSize layout, QSize target, bool printing);
// The same for a chart already laid out: the scene's layout onto its target size.
void PaintChart(QPainter& painter, CBars& bars, const ChartScene& scene);

// A size of the chart's arithmetic from one of Qt's.
inline Size ChartSize(QSize size) {
    return Size{size.width(), size.height()};
}

// The font for the chart's text on screen: `font` (the window's), made smaller when eight digits
// of it ("19725.00", "123456K") would not fit the `margin` device pixels right of the price axis.
QFont ChartScreenFont(const QFont& font, double margin, const QPaintDevice* device);
// The same for the painter's font and device, for a chart laid out on `layout` and drawn on
// `target`: the margin is the label room right of the price axis.
QFont ChartScreenFont(const QPainter& painter, QSize layout, QSize target);
