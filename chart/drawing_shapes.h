#pragma once

#include <string>
#include <vector>

#include "chart/chart_layout.h"
#include "chart/placed_drawings.h"

class ChartScene;
struct ChartPane;

// The user's drawings as the chart of one scene shows them: lines, labels and handles in logical
// units (y growing upward), worked out from where the history placed them and from the scene's
// bars and price scale. Painting draws these; the chart view hit-tests them. Nothing here knows a
// surface.

struct ShapePoint {
    double x = 0.0, y = 0.0;
};

struct ShapeSegment {
    ShapePoint from, to;
};

// A text that goes with a drawing.
struct ShapeLabel {
    enum class Place {
        kAbove,   // above `at`, starting there: a Fibonacci level's percentage and price
        kMargin,  // right of the price axis at height `at.y`: a horizontal line's price
        kNote,    // a text note, its top left at `at`
    };
    Place place = Place::kAbove;
    ShapePoint at;
    std::string text;
};

struct DrawingShape {
    int index = 0;  // in the set
    const Drawing* drawing = nullptr;
    std::vector<ShapeSegment> segments;
    std::vector<ShapeLabel> labels;
    // Where the drawing's points are: the handles a selected drawing shows, in the drawing's point
    // order (one for one-point kinds).
    std::vector<ShapePoint> handles;
};

// The area drawings are drawn in: the price pane's, from the left inset to the price axis.
struct ShapeArea {
    double left = 0.0, right = 0.0, bottom = 0.0, top = 0.0;
};
ShapeArea DrawingArea(const ChartScene& scene);

// Logical x of bar position `position` (a fraction between bars, or beyond them), and back.
double PositionX(const ChartLayout& layout, double position);
double PositionAtX(const ChartLayout& layout, double x);

// The shapes of the drawings of `scene`'s bars that have a part in its area, in the set's order,
// into `shapes` (its storage reused). A trend line is straight on the screen: its ends at their
// bars and prices, interpolated by bar position between them, in log price on a logarithmic
// scale; extended, it reaches the edge of the area.
void MakeDrawingShapes(const ChartScene& scene, std::vector<DrawingShape>& shapes);

// A price as a drawing's label writes it: two decimals from 1 up, four below.
std::string DrawingPriceText(double price);
