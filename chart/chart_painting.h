#pragma once

#include <QSize>

class CBars;
class QPainter;

// Draws the chart of `bars` on the painter's device, laid out for `layout` (the size the main
// window gives the chart) and stretched onto a `target` of that size at the device's origin.
// The window, the slide show, printing and the command line's rendering all paint through here;
// the painter is left as it was found.
void PaintChart(QPainter& painter, CBars& bars, QSize layout, QSize target, bool printing);
