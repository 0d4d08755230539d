#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

#include "chart/chart_picture.h"

class ChartScene;
class QPainter;

// The crosshair over a chart on screen: a vertical line through the bar under the mouse and a
// horizontal one at the mouse, the price at the mouse beside the price axis and the bar's full
// date (and time) below the bars.
struct Crosshair {
    int barX = -1;  // view pixels; -1 when no bar is under the mouse
    int y = -1;     // view pixels; -1 when the mouse is outside the chart's height
    int top = 0, bottom = 0, left = 0, right = 0;  // the plot the lines span, view pixels
    int labelX = 0;                                // where the price label starts
    QString price;                                 // empty outside the price and study panes
    QString date;                                  // empty without a bar
    // The last close's label right of the axis, which the price box keeps clear of: its
    // baseline (view pixels; -1 without one) and its text.
    int closeBaseline = -1;
    QString close;
};

// The crosshair for the mouse at `mouse` (view pixels) over the chart of `scene`, whose target is
// the view.
Crosshair LocateCrosshair(const ChartScene& scene, QPoint mouse);

// Draws it in the frame (axes) colour of `picture`, the labels in boxes of that colour; the price
// box moves left of the axis where it would cover the last close's label.
void PaintCrosshair(QPainter& painter, const Crosshair& crosshair, const ChartPicture& picture);
