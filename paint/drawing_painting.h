#pragma once

class ChartScene;
class QPainter;

// Paints the user's drawings of `scene` over its chart (MakeDrawingShapes): lines in their colour,
// width and style, clipped to the price pane; a horizontal line's price in the margin; a Fibonacci
// retracement's levels with their percentages and prices; a text note; and the handles of the
// drawing selected. The painter is left as it was found.
void PaintDrawings(QPainter& painter, const ChartScene& scene);
