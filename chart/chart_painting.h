#pragma once

#include <QFont>
#include <QSize>

class CBars;
class QPainter;
class QPaintDevice;

// Draws the chart of `bars` on the painter's device, laid out for `layout` (the size the main
// window gives the chart) and stretched onto a `target` of that size at the device's origin.
// The window, the slide show, printing and the command line's rendering all paint through here;
// the painter is left as it was found. On screen the chart's text is in ChartScreenFont.
void PaintChart(QPainter& painter, CBars& bars, QSize layout, QSize target, bool printing);

// The font for the chart's text on screen: `font` (the window's), made smaller when eight digits
// of it ("19725.00", "123456K") would not fit the `margin` device pixels right of the price axis.
QFont ChartScreenFont(const QFont& font, double margin, const QPaintDevice* device);
