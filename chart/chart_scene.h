#pragma once

#include <optional>
#include <string>
#include <vector>

#include "chart/chart_layout.h"
#include "chart/chart_picture.h"
#include "chart/column_reduction.h"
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

// One label right of an axis: the logical y it is drawn at, anchored there by `align` (TA_LEFT
// with TA_BASELINE, or TA_TOP for one that hangs down from y), its text, whether it takes the last
// close's colour rather than the text's, and a study pane's index in ShownBars::panes for the
// label of one.
struct MarginLabel {
    int y = 0;
    unsigned align = 0;
    std::string text;
    bool lastClose = false;
    int pane = -1;
    ColorRef ownColor = 0;    // a compared security's label: its line's colour (0: none)
    std::string inside = {};  // a compared security's symbol, written left of the price axis
};

// A chart laid out once for one paint: the picture, the layout of its bars on the layout size,
// the range of the bars shown, the panes with their vertical maps, the labels right of the axes,
// and the stretch of logical units onto the target's device pixels (y growing upward in logical
// units, downward in pixels). Drawing, the margin font, the crosshair, the read-out, hit-testing
// and dragging all read it; nothing else lays a chart out.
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
    // The newest bar drawn (hidden bad bars are not): the last-close label gives its close; -1
    // when none is.
    int NewestDrawn() const { return m_newestDrawn; }

    // Whether the bars lie closer than a unit apart, so that the chart draws columns of them.
    bool Reduced() const { return !m_grid.empty(); }
    // The columns and what each draws of its bars, left to right; none unless Reduced.
    const std::vector<BarColumn>& Grid() const { return m_grid; }
    const std::vector<ColumnBars>& GridBars() const { return m_gridBars; }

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
    bool ScaleFellBack() const { return m_scale != m_picture.looks.scale && !ComparesSecurities(); }
    // Whether compared securities are drawn, on the percent scale from their base.
    bool ComparesSecurities() const {
        return m_picture.bars != nullptr && m_picture.bars->comparison.has_value() &&
               m_scale == PriceScale::kPercent;
    }
    // The close the percent scale measures from: that of the first bar shown.
    double PercentBase() const { return m_percentBase; }
    // The lowest and the highest price of the price pane's scale: the bars' lowest low and highest
    // high, or beyond them where a study's line over the price leaves the bars' range.
    double ScaleLow() const { return m_scaleLow; }
    double ScaleHigh() const { return m_scaleHigh; }
    // The logical height of the date-label row under the chart (0 while axis labels are off):
    // the chart's own y = 0 lies that far above the bottom of the layout.
    int DateRowHeight() const { return m_dateRow; }

    // Whether the price axis is labelled at round values rather than with the three labels of the
    // linear scale: on the logarithmic and percent scales, and with axis labels on.
    bool UsesScaleLabels() const;
    // The labels right of the price axis, each at the height of the price it names: the last close,
    // the highest and the lowest price where they keep clear of it, then on a labelled scale the
    // round values that keep clear of them and of each other; none without bars.
    const std::vector<MarginLabel>& PriceLabels() const { return m_priceLabels; }
    // The label of the highest volume at the top of the volume band; null when none is shown.
    const MarginLabel* VolumeAxisLabel() const {
        return m_volumeLabel.empty() ? nullptr : &m_volumeLabel.front();
    }
    // The labels right of the studies' panes: the levels of an oscillator on a fixed scale, else
    // the highest and the lowest value of its scale; in a pane too low for two, the upper one
    // alone.
    const std::vector<MarginLabel>& PaneLabels() const { return m_paneLabels; }
    // The labels of the compared securities' lines, in their colours: each one's change at the
    // newest bar in view it has in the margin and its symbol just left of the axis, at that
    // height (moved apart where they would overlap); none without a comparison.
    const std::vector<MarginLabel>& ComparedLabels() const { return m_comparedLabels; }
    // The round prices the grid lines lie at (the round labels' values, leaving none out); none
    // while the grid is off.
    const std::vector<double>& GridPrices() const { return m_gridPrices; }

    // Logical units and device pixels. A pixel's logical position is that of its centre.
    int DeviceX(double x) const;
    int DeviceY(double y) const;
    double LogicalX(int pixelX) const;
    double LogicalY(int pixelY) const;
    // How many device pixels one bar takes across.
    double PixelsPerBar() const;
    // The shown bar at device column `pixelX`: the nearest, within half a spacing; in a reduced
    // chart the newest bar of the column there. -1 when none.
    int BarAtPixel(int pixelX) const;
    // The bars at device column `pixelX`: one bar, or a reduced chart's column of them; null
    // outside the bars.
    std::optional<BarColumn> BarsAtPixel(int pixelX) const;
    // The pane at device row `pixelY`; null outside every pane.
    const ChartPane* PaneAtPixel(int pixelY) const;

private:
    // The scale the picture asks for, where the bars in view allow it.
    void ChooseScale();
    // The bands of the studies' panes out of the bottom of the price pane, and the price pane's
    // map over the bars and the studies' lines over them.
    void LayOutPanes();
    // The labels right of the axes, placed once for the drawing and the margin font alike.
    void PlaceLabels();
    void PlacePriceLabels();
    void PlacePaneLabels();
    // The compared lines' labels; their heights are added to `taken`.
    void PlaceComparedLabels(std::vector<int>& taken);
    // The round values of the price scale that keep `minGap` clear of `taken` positions.
    std::vector<double> RoundValues(const std::vector<int>& taken) const;

    ChartPicture m_picture;
    Size m_size;
    Size m_target;
    double m_sx = 1.0, m_sy = 1.0;
    bool m_drawable = false;
    bool m_hasBars = false;
    ChartLayout m_layout;
    ChartColumns m_columns;
    ChartRange m_range;
    std::vector<BarColumn> m_grid;
    std::vector<ColumnBars> m_gridBars;
    std::vector<ChartPane> m_panes;
    PriceScale m_scale = PriceScale::kLinear;
    double m_percentBase = 0.0;
    double m_scaleLow = 0.0, m_scaleHigh = 0.0;
    bool m_widened = false;  // a study's line over the price leaves the bars' range
    int m_dateRow = 0;
    double m_originY = 0.0;  // the device y of the chart's logical y = 0
    int m_newestDrawn = -1;
    std::vector<MarginLabel> m_priceLabels;
    std::vector<MarginLabel> m_volumeLabel;  // none or one
    std::vector<MarginLabel> m_paneLabels;
    std::vector<MarginLabel> m_comparedLabels;
    std::vector<double> m_gridPrices;
};

// A price as the scale in use writes it: the price itself, or its change in percent on the
// percent scale (the crosshair's price box and the read-out).
std::string ScaleText(const ChartScene& scene, double price);

// The texts of the labels `scene` draws right of its axes: the price labels, the volume label,
// then the studies' panes' labels; none without bars. The margin font is made to fit them all.
std::vector<std::string> MarginLabels(const ChartScene& scene);
