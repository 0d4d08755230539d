/*
 * Paints the study panes below the price: for each one, the separator line, the guide levels, then
 * histograms and then lines, and after all panes the scene's margin labels. PaneDrawing builds its
 * axis and guide pens and its text colour once, saves the device context's pen, text colour,
 * alignment and font, and restores them after drawing. Each study line gets a temporary pen, and
 * the axis pen is reselected before that pen goes out of scope. The colour helpers keep a study
 * line visible on any background, including white paper.
 */
#include "chart/pane_drawing.h"

#include <algorithm>
#include <cmath>

#include "chart/chart_scene.h"
#include "chart/color_schemes.h"
#include "chart/line_runs.h"
#include "platform/device_context.h"

namespace {

using namespace ChartGeometry;

// Palette index compared with the background's palette index to recognise a paper-white chart.
constexpr int kWhitePalette = 7;
// Below this contrast with the background a study's line is lost (the classic screen's blue on
// black, at 2.4, still reads).
constexpr double kLeastLineContrast = 1.5;

bool Finite(double value) {
    return std::isfinite(value);
}

class PaneDrawing {
public:
    PaneDrawing(DeviceContext& dc, const ChartScene& scene)
        : m_dc(dc),
          m_scene(scene),
          m_layout(scene.Layout()),
          m_picture(scene.Picture()),
          m_axis{PS_SOLID, 0, m_picture.Color(ChartColorIndex::Axes)},
          m_guide{PS_SOLID, 0, GuideColor(m_picture)},
          m_text(m_picture.Color(ChartColorIndex::NormalText)) {}

    void Run(const Font* labelFont) {
        const Pen* pen = m_dc.SelectObject(&m_axis);
        const ColorRef textColor = m_dc.GetTextColor();
        const unsigned align = m_dc.GetTextAlign();
        // Dereferenced without a check: DrawStudyPanes only runs this once the bars are known to
        // be non-null.
        const ShownBars& bars = *m_scene.Picture().bars;
        for (const ChartPane& pane : m_scene.Panes()) {
            if (pane.kind == ChartPane::Kind::kStudy) {
                // A study pane's `study` field indexes the shown bars' panes.
                DrawPane(pane, bars.panes[static_cast<std::size_t>(pane.study)]);
            }
        }
        const Font* font = m_dc.CurrentFont();
        if (labelFont != nullptr) {
            m_dc.SelectObject(labelFont);
        }
        m_dc.SetTextColor(m_text);
        for (const MarginLabel& label : m_scene.PaneLabels()) {
            m_dc.SetTextAlign(label.align);
            m_dc.TextOut(m_layout.LabelX(), label.y, label.text);
        }
        m_dc.SelectObject(font);
        m_dc.SetTextAlign(align);
        m_dc.SetTextColor(textColor);
        m_dc.SelectObject(pen);
    }

private:
    void DrawPane(const ChartPane& pane, const StudyPane& study) {
        const int axisX = m_layout.AxisX();
        m_dc.SelectObject(&m_axis);
        const int separator = PaneSeparatorY(pane);
        m_dc.MoveTo(kInset, separator);
        m_dc.LineTo(axisX, separator);
        // A pane whose scale has zero range, such as the {0, 0} StudyPaneRange gives when no line
        // has a value, gets only its separator.
        if (pane.map.Range() != 0.0f) {
            m_dc.SelectObject(&m_guide);
            for (double guide : study.guides) {
                const int y = pane.map.Position(static_cast<float>(guide));
                m_dc.MoveTo(kInset, y);
                m_dc.LineTo(axisX, y);
            }
            // Histograms first: the lines are drawn over them.
            for (int pass = 0; pass < 2; ++pass) {
                for (const PaneLine& line : study.lines) {
                    // Pass 0 draws only histograms and pass 1 only lines, whatever order the lines
                    // come in.
                    if (line.histogram == (pass == 0)) {
                        DrawLine(pane, line);
                    }
                }
            }
        }
        m_dc.SelectObject(&m_axis);
    }

    void DrawLine(const ChartPane& pane, const PaneLine& line) {
        const Pen pen{PS_SOLID, 0, StudyLineColor(m_picture, line.palette)};
        m_dc.SelectObject(&pen);
        const auto at = [&line](int bar) { return line.values[static_cast<std::size_t>(bar)]; };
        // A value beyond a fixed scale (a formula's) stops at the pane's edge, never drawing
        // over the pane beside it.
        const auto level = [&pane](double value) {
            // Clamping keeps every y, including the histogram baseline, within the pane band from
            // bottom to bottom + height.
            return std::clamp(pane.map.Position(static_cast<float>(value)), pane.bottom,
                              pane.bottom + pane.height);
        };
        // Baseline of histogram bars, clamped like any value, so a scale that excludes zero starts
        // its bars at the pane's edge.
        const int zero = level(0.0);
        if (m_scene.Reduced()) {
            DrawColumns(line, zero, level);
            m_dc.SelectObject(&m_axis);
            return;
        }
        // Stops at the last bar in view or at the line's last value, whichever comes first, so a
        // short line is never read past its end.
        const int end = std::min(m_layout.last, static_cast<int>(line.values.size()) - 1);
        LineRuns runs(m_dc);  // a line: one polyline a run of values
        for (int bar = m_layout.first; bar <= end; ++bar) {
            const int x = m_layout.BarX(bar);
            if (!Finite(at(bar))) {
                runs.End();
                continue;
            }
            if (line.histogram) {
                // From zero to the value, the value's own unit painted.
                const int y = level(at(bar));
                m_dc.MoveTo(x, zero);
                // The end is pushed one unit past y, away from zero, so the stroke covers the
                // value's own unit as well.
                m_dc.LineTo(x, y + (y >= zero ? 1 : -1));
            } else if (bar >= 1 && Finite(at(bar - 1))) {
                runs.Segment(
                    [&] {
                        return Point{m_layout.BarX(bar - 1), level(at(bar - 1))};
                    },
                    {x, level(at(bar))});
            }
        }
        runs.End();
        m_dc.SelectObject(&m_axis);  // the local pen goes away
    }

    // A reduced chart's line, a point a column, or its histogram from zero to the column's
    // extremes.
    template <typename Level>
    void DrawColumns(const PaneLine& line, int zero, const Level& level) {
        LineRuns runs(m_dc);
        for (const BarColumn& column : m_scene.Grid()) {
            const ColumnValue value = ReduceLine(line.values, column);
            if (!line.histogram) {
                runs.Column(column.x, value, level);
                continue;
            }
            // In a reduced chart a histogram column is drawn from zero to both its high and its
            // low, so a column spanning zero shows both sides.
            for (double extreme : {value.high, value.low}) {
                if (Finite(extreme)) {
                    const int y = level(extreme);
                    m_dc.MoveTo(column.x, zero);
                    m_dc.LineTo(column.x, y + (y >= zero ? 1 : -1));
                }
            }
        }
        runs.End();
    }

    DeviceContext& m_dc;
    const ChartScene& m_scene;
    const ChartLayout& m_layout;
    const ChartPicture& m_picture;
    const Pen m_axis;
    const Pen m_guide;
    const ColorRef m_text;
};

}  // namespace

ColorRef StudyLineColor(const ChartPicture& picture, int palette) {
    // `colors[Background]` holds the background's palette index, which `Color` turns into a
    // colour.
    const int background = picture.colors[static_cast<std::size_t>(ChartColorIndex::Background)];
    const ColorRef backgroundColor = picture.Color(background);
    ColorRef color =
        palette == background ? picture.Color(ChartColorIndex::Axes) : picture.Color(palette);
    // On white (paper) the light colours, yellow, cyan and green at full strength, hardly show:
    // they are drawn at 60 %.
    if (background == kWhitePalette && GreenOf(color) == 255) {
        color = Rgb(RedOf(color) * 3 / 5, GreenOf(color) * 3 / 5, BlueOf(color) * 3 / 5);
    }
    // Axes of the background's own colour would take the line with them.
    if (ContrastRatio(color, backgroundColor) < kLeastLineContrast) {
        const ColorRef black = Rgb(0, 0, 0), white = Rgb(255, 255, 255);
        color = ContrastRatio(black, backgroundColor) > ContrastRatio(white, backgroundColor)
                    ? black
                    : white;
    }
    return color;
}

ColorRef OverlayColor(const ChartPicture& picture, const OverlayLine& line) {
    if (line.compared) {
        return line.ownColor;
    }
    // A negative palette means the line names a chart colour index instead of a study palette
    // entry.
    return line.palette >= 0 ? StudyLineColor(picture, line.palette) : picture.Color(line.color);
}

ColorRef GuideColor(const ChartPicture& picture) {
    const ColorRef axes = picture.Color(ChartColorIndex::Axes);
    const ColorRef background = picture.Color(ChartColorIndex::Background);
    // Two fifths axes, three fifths background. For example axes 255 on background 0 gives 102.
    const auto mix = [](int a, int b) { return (2 * a + 3 * b) / 5; };
    return Rgb(mix(RedOf(axes), RedOf(background)), mix(GreenOf(axes), GreenOf(background)),
               mix(BlueOf(axes), BlueOf(background)));
}

int PaneSeparatorY(const ChartPane& pane) {
    // The top unit of the band: the pane's highest value plus the gap above, less one.
    return pane.bottom + pane.height + kPaneGapAbove - 1;
}

void DrawStudyPanes(DeviceContext& dc, const ChartScene& scene, const Font* labelFont) {
    // Nothing is drawn without shown bars or without study panes, so Run may assume both.
    if (scene.Picture().bars == nullptr || !scene.HasBars() ||
        scene.Picture().bars->panes.empty()) {
        return;
    }
    PaneDrawing(dc, scene).Run(labelFont);
}
