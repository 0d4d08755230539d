/*
 * Turns the chart's placed drawings into flat shapes for painting: segments, labels and handles in
 * logical units. MakeDrawingShapes runs one ShapeMaker over every placed drawing and reuses the
 * slots of `shapes`. The maker maps bar positions to x through PositionX and prices to y through
 * the price pane's map. It keeps a shape only if some part of it can show in DrawingArea. Level
 * and price texts come from a per-thread cache, so repeated paints format each number once.
 */
#include "chart/drawing_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "chart/chart_scene.h"

namespace {

using namespace ChartGeometry;

double PriceY(const ChartPane& pane, double price) {
    return pane.map.ExactPosition(price);
}

bool Finite(const ShapePoint& point) {
    return std::isfinite(point.x) && std::isfinite(point.y);
}

// Whether the segment has a part in the area (a rough test: its bounding box meets the area).
bool Meets(const ShapeSegment& segment, const ShapeArea& area) {
    // Here y grows upward: the area's bottom is the pane's bottom, and its top lies a pane height
    // above it. A diagonal segment near a corner may pass this test even though it misses the
    // area.
    return std::max(segment.from.x, segment.to.x) >= area.left &&
           std::min(segment.from.x, segment.to.x) <= area.right &&
           std::max(segment.from.y, segment.to.y) >= area.bottom &&
           std::min(segment.from.y, segment.to.y) <= area.top;
}

std::string FormatLevelText(double percent, double price) {
    char text[64];
    // A level at 61.8 with a price of 1234.5 reads "61.8%  1234.50".
    std::snprintf(text, sizeof text, "%g%%  %s", percent, DrawingPriceText(price).c_str());
    return text;
}

// The texts of the labels, each formatted once: a scroll step makes the shapes of the drawings
// again, and formatting a number costs more than the rest of a shape. Kept per thread (charts
// are painted on the thread of their surface) and forgotten whole when they grow many.
class LabelTexts {
public:
    // A level's percentage and price; a horizontal line's price alone without a percentage.
    const std::string& Text(std::optional<double> percent, double price) {
        // The flag keeps a horizontal line's price apart from a level at 0% of the same price,
        // whose key would otherwise hold the same two numbers.
        const Key key{percent.value_or(0.0), price, percent.has_value()};
        auto found = m_texts.find(key);
        if (found == m_texts.end()) {
            // Past 4096 texts the whole cache is dropped rather than evicted one entry at a time.
            if (m_texts.size() > 4096) {
                m_texts.clear();
            }
            found = m_texts
                        .emplace(key, percent ? FormatLevelText(*percent, price)
                                              : DrawingPriceText(price))
                        .first;
        }
        return found->second;
    }

private:
    struct Key {
        double percent, price;
        bool level;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            const std::size_t a = std::hash<double>()(key.percent);
            const std::size_t b = std::hash<double>()(key.price);
            // Scaling the price's hash before the xor keeps an equal percent and price from
            // cancelling to zero.
            return a ^ (b * 0x9e3779b97f4a7c15ULL) ^ static_cast<std::size_t>(key.level);
        }
    };
    std::unordered_map<Key, std::string, KeyHash> m_texts;
};

LabelTexts& ThreadLabelTexts() {
    // Each thread gets its own cache, so no locking is needed.
    thread_local LabelTexts texts;
    return texts;
}

class ShapeMaker {
public:
    explicit ShapeMaker(const ChartScene& scene)
        : m_layout(scene.Layout()), m_price(scene.Price()), m_area(DrawingArea(scene)) {
        // The area's edges as fractional bar positions, computed once per maker for clipping trend
        // lines.
        m_leftPosition = PositionAtX(m_layout, m_area.left);
        m_rightPosition = PositionAtX(m_layout, m_area.right);
    }

    // False when nothing of the drawing is in the area.
    bool Make(const PlacedDrawing& placed, DrawingShape& shape) const {
        const Drawing& drawing = *placed.drawing;
        shape.index = placed.index;
        shape.drawing = &drawing;
        // Shapes are reused slots, so their earlier contents are cleared while their storage
        // stays.
        shape.segments.clear();
        shape.labels.clear();
        shape.handles.clear();
        switch (drawing.kind) {
            case DrawingKind::kTrend:
                Trend(placed, shape);
                break;
            case DrawingKind::kHorizontal:
                Horizontal(drawing, shape);
                break;
            case DrawingKind::kVertical:
                Vertical(placed, shape);
                break;
            case DrawingKind::kFibonacci:
                Fibonacci(placed, shape);
                break;
            case DrawingKind::kText:
                Text(placed, shape);
                break;
        }
        return std::any_of(shape.segments.begin(), shape.segments.end(),
                           [this](const ShapeSegment& s) { return Meets(s, m_area); }) ||
               std::any_of(shape.labels.begin(), shape.labels.end(), [this](const ShapeLabel& l) {
                   // Margin labels always count. Other labels count when they sit at or left of
                   // the right edge and within the pane, or up to 40 units above its top, where
                   // text drawn above a level still shows.
                   return l.place == ShapeLabel::Place::kMargin ||
                          (l.at.x <= m_area.right && l.at.y >= m_area.bottom &&
                           l.at.y <= m_area.top + 40);
               });
    }

private:
    ShapePoint At(double position, double price) const {
        return {PositionX(m_layout, position), PriceY(m_price, price)};
    }

    void Trend(const PlacedDrawing& placed, DrawingShape& shape) const {
        TrendLine line = placed.trend;
        // The line uses a log scale only when both prices are positive, as their logarithms
        // require.
        line.logarithmic = m_price.map.IsLogarithmic() && line.price1 > 0.0 && line.price2 > 0.0;
        double fromX, fromPrice, toX, toPrice;
        if (line.Clip(m_leftPosition, m_rightPosition, fromX, fromPrice, toX, toPrice)) {
            const ShapeSegment segment{At(fromX, fromPrice), At(toX, toPrice)};
            // An end that maps to no finite point drops the segment; handles are still added for
            // both points.
            if (Finite(segment.from) && Finite(segment.to)) {
                shape.segments.push_back(segment);
            }
        }
        const Drawing& drawing = *placed.drawing;
        for (int point = 0; point < 2; ++point) {
            shape.handles.push_back(At(placed.x[point], drawing.points[point].price));
        }
    }

    void Horizontal(const Drawing& drawing, DrawingShape& shape) const {
        const double y = PriceY(m_price, drawing.points[0].price);
        if (!std::isfinite(y)) {
            return;
        }
        // The line spans the whole area, and its margin label appears only while its price is
        // inside the pane.
        shape.segments.push_back({{m_area.left, y}, {m_area.right, y}});
        if (y >= m_area.bottom && y <= m_area.top) {
            shape.labels.push_back(
                {ShapeLabel::Place::kMargin,
                 {static_cast<double>(m_layout.LabelX()), y},
                 ThreadLabelTexts().Text(std::nullopt, drawing.points[0].price)});
        }
        // The handle sits where the line meets the middle of the chart.
        shape.handles.push_back({(m_area.left + m_area.right) / 2.0, y});
    }

    void Vertical(const PlacedDrawing& placed, DrawingShape& shape) const {
        const double x = PositionX(m_layout, placed.x[0]);
        shape.segments.push_back({{x, m_area.bottom}, {x, m_area.top}});
        shape.handles.push_back({x, (m_area.bottom + m_area.top) / 2.0});
    }

    void Fibonacci(const PlacedDrawing& placed, DrawingShape& shape) const {
        const PlacedFibonacci& fib = placed.fibonacci;
        // An extended side runs to the area's edge instead of the placed end.
        const double left = fib.extendLeft ? m_area.left : PositionX(m_layout, fib.left);
        const double right = fib.extendRight ? m_area.right : PositionX(m_layout, fib.right);
        for (const FibonacciLevel& level : fib.levels) {
            const double y = PriceY(m_price, level.price);
            if (!std::isfinite(y)) {
                continue;
            }
            shape.segments.push_back({{left, y}, {right, y}});
            // A level's text is made only where it can show: a scroll step makes the shapes of
            // every drawing again.
            const ShapePoint at{std::max(left, m_area.left), y};
            if (at.x <= m_area.right && y >= m_area.bottom && y <= m_area.top + 40) {
                shape.labels.push_back({ShapeLabel::Place::kAbove, at,
                                        ThreadLabelTexts().Text(level.percent, level.price)});
            }
        }
        // The move itself, from its first point to its second, faintly joins them.
        const Drawing& drawing = *placed.drawing;
        for (int point = 0; point < 2; ++point) {
            shape.handles.push_back(At(placed.x[point], drawing.points[point].price));
        }
    }

    void Text(const PlacedDrawing& placed, DrawingShape& shape) const {
        const ShapePoint at = At(placed.x[0], placed.drawing->points[0].price);
        // A note whose anchor maps to no finite point gets no segments or labels, so Make reports
        // it as not shown.
        if (!Finite(at)) {
            return;
        }
        shape.labels.push_back({ShapeLabel::Place::kNote, at, placed.drawing->text});
        shape.handles.push_back(at);
    }

    const ChartLayout& m_layout;
    const ChartPane& m_price;
    ShapeArea m_area;
    double m_leftPosition = 0.0, m_rightPosition = 0.0;
};

}  // namespace

ShapeArea DrawingArea(const ChartScene& scene) {
    const ChartPane& price = scene.Price();
    // Horizontally from the inset to the price axis; vertically the price pane.
    return {static_cast<double>(kInset), static_cast<double>(scene.Layout().AxisX()),
            static_cast<double>(price.bottom), static_cast<double>(price.bottom + price.height)};
}

double PositionX(const ChartLayout& layout, double position) {
    // Position first - 1 sits at kInset, and each bar lies one spacing further on: with first 10
    // and spacing 4, bar 10 lies at kInset + 4. PositionAtX is the exact inverse.
    return kInset + (position - layout.first + 1) * layout.spacing;
}

double PositionAtX(const ChartLayout& layout, double x) {
    return (x - kInset) / layout.spacing + layout.first - 1;
}

void MakeDrawingShapes(const ChartScene& scene, std::vector<DrawingShape>& shapes) {
    const ShownBars* bars = scene.Picture().bars;
    std::size_t count = 0;
    if (bars != nullptr && !bars->drawings.empty() && scene.HasBars()) {
        const ShapeMaker maker(scene);
        for (const PlacedDrawing& placed : bars->drawings) {
            // A slot is added only when needed. A drawing that Make rejects leaves its slot at
            // `count` to be overwritten by the next. The final resize drops any leftover slots,
            // down to none when there are no bars or drawings.
            if (shapes.size() <= count) {
                shapes.emplace_back();
            }
            if (maker.Make(placed, shapes[count])) {
                ++count;
            }
        }
    }
    shapes.resize(count);
}

std::string DrawingPriceText(double price) {
    char text[64];
    // A price of magnitude 1 or more gets two decimals, a smaller one four: 1234.5 gives "1234.50"
    // and 0.05 gives "0.0500".
    std::snprintf(text, sizeof text, std::fabs(price) >= 1.0 ? "%.2f" : "%.4f", price);
    return text;
}
