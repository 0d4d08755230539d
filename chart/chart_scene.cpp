/*
 * Lays a chart out once for one paint. The constructor finds the stretch from layout units to
 * target pixels, sets aside the date row, lays out the bars and finds their range, and when the
 * spacing is under a unit reduces them to columns. It then chooses the scale, builds the price and
 * volume panes, and calls LayOutPanes and PlaceLabels; both read m_scale, so ChooseScale must run
 * first. The rest converts between logical units and device pixels and hit-tests bars and panes
 * from the stored factors and origin.
 */
#include "chart/chart_scene.h"

#include <algorithm>
#include <cmath>

#include "chart/date_labels.h"
#include "chart/price_labels.h"
#include "quotes/price_text.h"

ChartScene::ChartScene(const ChartPicture& picture, Size layout, Size target)
    : m_picture(picture), m_size(layout), m_target(target) {
    // With an empty size the factors stay 1.0, so nothing divides by zero, and m_hasBars stays
    // false.
    m_drawable = layout.cx > 0 && layout.cy > 0 && target.cx > 0 && target.cy > 0;
    if (m_drawable) {
        m_sx = static_cast<double>(target.cx) / layout.cx;
        m_sy = static_cast<double>(target.cy) / layout.cy;
    }
    // The date labels take a row under the chart, which keeps its own y = 0 above it.
    if (picture.looks.axisLabels && layout.cy > kDateRowHeight * 4) {
        m_dateRow = kDateRowHeight;
    }
    // With layout height 300 and target height 600, m_sy is 2, so the row takes twice its logical
    // height in pixels above the target's bottom.
    m_originY = target.cy - std::round(m_dateRow * m_sy);
    const int bars = picture.bars != nullptr ? picture.bars->Count() : 0;
    // A positive fitted spacing wins over the option's whole-unit spacing.
    const double spacing =
        picture.fittedSpacing > 0.0 ? picture.fittedSpacing : picture.options.barSpace;
    // The layout is computed on the height above the date row.
    m_layout = ComputeChartLayout(layout.cx, layout.cy - m_dateRow, spacing, bars,
                                  picture.options.showVolume != 0);
    if (picture.bars != nullptr) {
        m_columns = ColumnsOf(*picture.bars);
        m_hasBars = m_drawable && m_layout.HasBars();
    }
    if (m_hasBars) {
        const bool hide = picture.options.hideBadData != 0;
        m_range = FindChartRange(m_columns, m_layout, hide);
        // Under one unit per bar, several bars share a device column, so they are reduced to
        // columns.
        if (m_layout.spacing < 1.0) {
            // Columns of bars: the volume scale is that of the columns' sums.
            m_grid = ColumnGrid(m_layout);
            m_gridBars = ReduceBars(m_columns, picture.bars->Has(kOpenField), m_grid, hide);
            if (m_columns.hasVolume) {
                // The range's volume came from single bars; it is reset and taken again from the
                // column sums, so the volume pane built below scales to the summed columns.
                m_range.maxVolume = 0.0f;
                for (const ColumnBars& column : m_gridBars) {
                    m_range.maxVolume = std::max(m_range.maxVolume, column.volume);
                }
            }
        }
    }
    // ChooseScale needs the range, the columns and m_layout.first, all set above.
    ChooseScale();
    // Prices from Hv + 5 up; volume bars rise from y = 6.
    ChartPane price;
    price.kind = ChartPane::Kind::kPrice;
    price.bottom = m_layout.PriceLevel(0);
    price.height = m_layout.priceHeight;
    m_panes.push_back(price);
    if (picture.options.showVolume != 0) {
        ChartPane volume;
        volume.kind = ChartPane::Kind::kVolume;
        volume.bottom = ChartGeometry::kVolumeBase;
        volume.height = m_layout.volumeHeight - 1;
        volume.map =
            ScaleMap(0.0f, m_range.maxVolume, m_layout.volumeHeight, ChartGeometry::kVolumeBase);
        m_panes.push_back(volume);
    }
    // LayOutPanes inserts study panes right after the front one, so Price() stays the front pane.
    LayOutPanes();
    PlaceLabels();
}

void ChartScene::ChooseScale() {
    if (!m_hasBars || !m_range.hasBars) {
        m_scale = m_picture.looks.scale;  // nothing drawn: nothing to fall back from
        return;
    }
    // Compared securities are drawn in percent of the close at their base, whatever the scale
    // the user chose (which comes back when the last of them goes).
    if (m_picture.bars->comparison && m_picture.bars->comparison->chartBase > 0.0) {
        m_percentBase = m_picture.bars->comparison->chartBase;
        m_scale = PriceScale::kPercent;
        return;
    }
    // m_scale starts as linear, so a case whose test fails falls back to linear by leaving it
    // unchanged.
    switch (m_picture.looks.scale) {
        case PriceScale::kLinear:
            break;
        case PriceScale::kLogarithmic:
            // A logarithmic scale needs a positive lowest low and a finite highest high above it.
            if (m_range.minLow > 0.0f && m_range.maxHigh > m_range.minLow &&
                std::isfinite(m_range.maxHigh)) {
                m_scale = PriceScale::kLogarithmic;
            }
            break;
        case PriceScale::kPercent: {
            // The percent scale measures from the first shown bar's close, which must be positive
            // and finite.
            const float base = m_columns.Close(m_layout.first);
            if (base > 0.0f && std::isfinite(base)) {
                m_percentBase = base;
                m_scale = PriceScale::kPercent;
            }
            break;
        }
    }
}

const ChartPane* ChartScene::Volume() const {
    for (const ChartPane& pane : m_panes) {
        if (pane.kind == ChartPane::Kind::kVolume) {
            return &pane;
        }
    }
    return nullptr;
}

int ChartScene::DeviceX(double x) const {
    return static_cast<int>(std::lround(x * m_sx));
}

int ChartScene::DeviceY(double y) const {
    return static_cast<int>(std::lround(m_originY - y * m_sy));
}

double ChartScene::LogicalX(int pixelX) const {
    // The pixel's centre is used: with layout width 300 and target width 600, pixel 10 gives 10.5
    // × 300 / 600 = 5.25.
    return m_target.cx > 0 ? (pixelX + 0.5) * m_size.cx / m_target.cx : 0.0;
}

double ChartScene::LogicalY(int pixelY) const {
    // This inverts DeviceY, whose y grows upward from m_originY.
    return (m_originY - (pixelY + 0.5)) / m_sy;
}

double ChartScene::PixelsPerBar() const {
    // With spacing 3, target width 600 and layout width 300, a bar takes 6 pixels; max keeps a
    // zero width from dividing.
    return m_layout.spacing * m_target.cx / std::max(1, m_size.cx);
}

int ChartScene::BarAtPixel(int pixelX) const {
    if (m_picture.bars == nullptr || m_target.cx <= 0 || m_size.cx <= 0) {
        return -1;
    }
    if (Reduced()) {
        const BarColumn* column = ColumnAt(m_grid, LogicalX(pixelX));
        // A reduced column answers with its newest bar.
        return column != nullptr ? column->last : -1;
    }
    return BarIndexAt(m_layout, LogicalX(pixelX));
}

std::optional<BarColumn> ChartScene::BarsAtPixel(int pixelX) const {
    if (Reduced()) {
        if (m_target.cx <= 0 || m_size.cx <= 0) {
            return std::nullopt;
        }
        const BarColumn* column = ColumnAt(m_grid, LogicalX(pixelX));
        return column != nullptr ? std::optional(*column) : std::nullopt;
    }
    const int bar = BarAtPixel(pixelX);
    if (bar < 0) {
        return std::nullopt;
    }
    // One bar is returned as a column whose first and last bar are both that bar.
    return BarColumn{m_layout.BarX(bar), bar, bar};
}

const ChartPane* ChartScene::PaneAtPixel(int pixelY) const {
    const double y = LogicalY(pixelY);
    for (const ChartPane& pane : m_panes) {
        if (pane.Contains(y)) {
            return &pane;
        }
    }
    return nullptr;
}

std::vector<std::string> MarginLabels(const ChartScene& scene) {
    std::vector<std::string> labels;
    for (const MarginLabel& label : scene.PriceLabels()) {
        labels.push_back(label.text);
    }
    if (const MarginLabel* volume = scene.VolumeAxisLabel()) {
        labels.push_back(volume->text);
    }
    for (const MarginLabel& label : scene.PaneLabels()) {
        labels.push_back(label.text);
    }
    for (const MarginLabel& label : scene.ComparedLabels()) {
        labels.push_back(label.text);
    }
    return labels;
}

std::string ScaleText(const ChartScene& scene, double price) {
    if (scene.Scale() == PriceScale::kPercent) {
        return PercentText(price, scene.PercentBase());
    }
    return PriceReadout(static_cast<float>(price));
}
