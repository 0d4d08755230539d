#pragma once

#include <string>
#include <vector>

#include "chart/chart_drawing.h"
#include "chart/chart_layout.h"
#include "chart/scale_map.h"

// One band of a chart's height with a vertical scale of its own: the price pane, the panes of the
// studies under it, and the volume band at the bottom.
struct ChartPane {
    enum class Kind { kPrice, kVolume, kStudy };
    Kind kind = Kind::kPrice;
    int study = -1;  // a study pane's index in ShownBars::panes
    int bottom = 0;  // logical y of its lowest unit
    int height = 0;  // logical units
    ScaleMap map;    // its values to logical y

    bool Contains(double y) const { return y >= bottom && y <= bottom + height; }
};

// A chart laid out once for one paint: the picture, the layout of its bars on the layout size,
// the range of the bars shown, the panes with their vertical maps, and the stretch of logical
// units onto the target's device pixels (y growing upward in logical units, downward in
// pixels). Drawing, the crosshair, the read-out, hit-testing and dragging all read it; nothing
// else lays a chart out.
class ChartScene {
public:
    ChartScene(const ChartPicture& picture, Size layout, Size target);

    const ChartPicture& Picture() const { return m_picture; }
    Size LayoutSize() const { return m_size; }
    Size TargetSize() const { return m_target; }
    const ChartLayout& Layout() const { return m_layout; }
    const ChartColumns& Columns() const { return m_columns; }
    const ChartRange& Range() const { return m_range; }
    // Whether there is anything to draw at all: a layout and a target that are not empty.
    bool Drawable() const { return m_drawable; }
    // Whether bars are laid out: a series is shown and at least two bars fit.
    bool HasBars() const { return m_hasBars; }

    const std::vector<ChartPane>& Panes() const { return m_panes; }
    const ChartPane& Price() const { return m_panes.front(); }
    // The volume band; null when the options hide volume.
    const ChartPane* Volume() const;
    // The pane of study pane `index` of the bars shown; null when it has none (too little
    // height).
    const ChartPane* StudyPaneAt(int index) const;

    // The scale the prices are drawn on: the one chosen, or linear where it cannot show the
    // prices in view (a logarithmic scale with a price at or below zero, a percent scale whose
    // first close is not positive).
    PriceScale Scale() const { return m_scale; }
    bool ScaleFellBack() const { return m_scale != m_picture.looks.scale; }
    // The close the percent scale measures from: that of the first bar shown.
    double PercentBase() const { return m_percentBase; }
    // The logical height of the date-label row under the chart (0 while axis labels are off):
    // the chart's own y = 0 lies that far above the bottom of the layout.
    int DateRowHeight() const { return m_dateRow; }

    // Logical units and device pixels. A pixel's logical position is that of its centre.
    int DeviceX(double x) const;
    int DeviceY(double y) const;
    double LogicalX(int pixelX) const;
    double LogicalY(int pixelY) const;
    // How many device pixels one bar takes across.
    double PixelsPerBar() const;
    // The shown bar at device column `pixelX`: the nearest, within half a spacing; -1 when none.
    int BarAtPixel(int pixelX) const;
    // The pane at device row `pixelY`; null outside every pane.
    const ChartPane* PaneAtPixel(int pixelY) const;

private:
    // Takes the bands of the studies' panes out of the bottom of the price pane.
    void AddStudyPanes();

    ChartPicture m_picture;
    Size m_size;
    Size m_target;
    double m_sx = 1.0, m_sy = 1.0;
    bool m_drawable = false;
    bool m_hasBars = false;
    ChartLayout m_layout;
    ChartColumns m_columns;
    ChartRange m_range;
    std::vector<ChartPane> m_panes;
    PriceScale m_scale = PriceScale::kLinear;
    double m_percentBase = 0.0;
    int m_dateRow = 0;
    double m_originY = 0.0;  // the device y of the chart's logical y = 0
};

// A price as the scale in use writes it: the price itself, or its change in percent on the
// percent scale (the crosshair's price box and the read-out).
std::string ScaleText(const ChartScene& scene, double price);

// The texts of the labels `scene` draws right of the price axis, in the order it draws them: the
// last close, the highest and the lowest price where they show, the volume label, then the
// studies' panes' labels; none without bars.
std::vector<std::string> MarginLabels(const ChartScene& scene);
