#pragma once

#include <QFont>
#include <QSize>

#include "chart/chart_history.h"

class CBars;
class QPainter;
class QPaintDevice;

// Draws the chart of `bars` on the painter's device, laid out for `layout` (the size the main
// window gives the chart) and stretched onto a `target` of that size at the device's origin.
// The window, the slide show, printing and the command line's rendering all paint through here;
// the painter is left as it was found. On screen the chart's text is in ChartScreenFont. `window`
// takes the chart to other bars of the security (a period, the past, a zoom).
void PaintChart(QPainter& painter, CBars& bars, QSize layout, QSize target, bool printing,
                const ChartWindow& window = {});

// The font for the chart's text on screen: `font` (the window's), made smaller when eight digits
// of it ("19725.00", "123456K") would not fit the `margin` device pixels right of the price axis.
QFont ChartScreenFont(const QFont& font, double margin, const QPaintDevice* device);
// The same for the painter's font and device, for a chart laid out on `layout` and drawn on
// `target`: the margin is the label room right of the price axis.
QFont ChartScreenFont(const QPainter& painter, QSize layout, QSize target);
