#include "chart/chart_drawing.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chart/axis_marks.h"
#include "chart/bar_styles.h"
#include "chart/chart_legends.h"
#include "chart/chart_scene.h"
#include "chart/fill_marks.h"
#include "chart/line_runs.h"
#include "chart/pane_drawing.h"
#include "platform/device_context.h"
#include "quotes/dates.h"

namespace {

using namespace ChartGeometry;

// The one font the chart creates, on paper only: bold Arial of 12 logical units.
const Font kPrintFont{"Arial", 12, 0, FW_BOLD, false, false, false, ANSI_CHARSET};

// The first and last dates along the top edge: YYMMDD.
constexpr int kDateLabelType = 7;

// The least distance between two period ticks of a reduced chart, in units.
constexpr int kLeastTickGap = 8;

// The pens and the brush of one chart, in the element colours of the set in use.
struct ChartTools {
    explicit ChartTools(const ChartPicture& picture)
        : axis{PS_SOLID, 0, picture.Color(ChartColorIndex::Axes)},
          monthTick{PS_SOLID, kMonthTickWidth, picture.Color(ChartColorIndex::Axes)},
          close{PS_SOLID, 0, picture.Color(ChartColorIndex::CloseTick)},
          bar{PS_SOLID, 0, picture.Color(ChartColorIndex::HighLowBar)},
          background{picture.Color(ChartColorIndex::Background)},
          volume{PS_SOLID, 0, picture.Color(ChartColorIndex::Volume)},
          normalText(picture.Color(ChartColorIndex::NormalText)),
          closeText(picture.Color(ChartColorIndex::CloseTick)),
          titleText(picture.Color(ChartColorIndex::TitleText)) {}

    Pen axis, monthTick, close, bar;
    Brush background;
    Pen volume;
    ColorRef normalText, closeText, titleText;
};

// What DrawChartPicture changes in the device context, to be given back in the end.
struct SavedState {
    const Font* font = nullptr;
    const Pen* pen = nullptr;
    const Brush* brush = nullptr;
    ColorRef textColor = 0;
    int bkMode = 0;
};

// One call's drawing: the steps of a chart in the order they paint.
class ChartDrawing {
public:
    ChartDrawing(DeviceContext& dc, const ChartScene& scene, const DrawingDetails& details)
        : m_dc(dc),
          m_scene(scene),
          m_details(details),
          m_picture(scene.Picture()),
          m_layout(scene.Layout()),
          m_columns(scene.Columns()),
          m_tools(m_picture) {
        if (m_picture.bars != nullptr) {
            for (const OverlayLine& line : m_picture.bars->overlays) {
                m_overlayPens.push_back({PS_SOLID, 0, OverlayColor(m_picture, line)});
            }
        }
    }

    void Run();

private:
    void DrawAxes();
    void DrawBars();
    // Each overlay as one polyline a run, over the bars.
    void DrawOverlays();
    // The bars of a reduced chart, a column at a time, and the overlays a point a column.
    void DrawColumns();
    void DrawColumnOverlays();
    void DrawPeriodTick(int bar, int x);
    // Whether bar `bar` starts a new month (a new day for intraday bars, a new year for monthly
    // bars) against the bar before it.
    bool StartsPeriod(int bar) const;
    void DrawTick(int x);
    // A thin dotted line up the price pane at the bar a pinned base of compared securities falls
    // on, with the base's date at its top.
    void DrawPinnedBase();
    std::string DateLabel(int bar) const;
    void DrawLabels();
    void DrawTitle();
    // The bars in a style of their own, when the chart is not drawn in plain High-Low-Close.
    std::unique_ptr<StyledBars> MakeStyledBars() const;
    // "NAME (Weekly)": a chosen period follows `text`, after its padding.
    std::string WithPeriod(std::string text) const;
    // Whether the texts along the top edge would run into each other where they have always gone.
    bool TopEdgeCrowded();
    // The level of a price: Hv + h(v) + 5.
    int Level(float value) const { return m_scene.Price().map.Position(value); }
    const PriceBar& Row(int bar) const {
        return m_picture.bars->rows[static_cast<std::size_t>(bar)];
    }
    bool Hidden(int bar) const;
    void Text(ColorRef color, unsigned align, int x, int y, const std::string& text);

    DeviceContext& m_dc;
    const ChartScene& m_scene;
    const DrawingDetails& m_details;
    const ChartPicture& m_picture;
    const ChartLayout& m_layout;
    const ChartColumns& m_columns;
    const ChartTools m_tools;
    std::vector<Pen> m_overlayPens;  // one per overlay line, in its colour
    bool m_spreadTopEdge = false;    // the dates at the chart's edges, the title in its middle
};

void ChartDrawing::Run() {
    SavedState saved;
    saved.font = m_picture.printing ? m_dc.SelectObject(&kPrintFont) : nullptr;
    saved.pen = m_dc.SelectObject(&m_tools.axis);
    saved.brush = m_dc.SelectObject(&m_tools.background);
    m_dc.FillRect({0, 0, m_layout.width, m_layout.height}, m_tools.background);
    const int dateRow = m_scene.DateRowHeight();
    if (dateRow > 0) {
        m_dc.FillRect({0, -dateRow, m_layout.width, 0}, m_tools.background);
    }
    saved.textColor = m_dc.SetTextColor(m_tools.normalText);
    saved.bkMode = m_dc.SetBkMode(TRANSPARENT);

    DrawAxes();
    if (m_scene.HasBars()) {
        const ChartLooks& looks = m_picture.looks;
        std::vector<DateTick> dateTicks;
        if (looks.grid || dateRow > 0) {
            dateTicks = SceneDateTicks(m_scene, m_dc);
        }
        if (looks.grid) {
            DrawGrid(m_dc, m_scene, m_scene.GridPrices(), dateTicks,
                     m_picture.Color(LookColorIndex::Grid));
        }
        DrawBars();
        DrawPinnedBase();
        DrawFillMarks(m_dc, m_scene);
        DrawStudyPanes(m_dc, m_scene, m_details.marginFont);
        DrawLegends(m_dc, m_scene, m_details.legendBar);
        m_spreadTopEdge = TopEdgeCrowded();
        DrawLabels();
        DrawTitle();
        if (dateRow > 0) {
            DrawDateRow(m_dc, m_scene, dateTicks, m_tools.axis, m_tools.normalText);
        }
    }

    m_dc.SelectObject(saved.brush);
    m_dc.SetBkMode(saved.bkMode);
    m_dc.SetTextColor(saved.textColor);
    m_dc.SelectObject(saved.pen);
    if (m_picture.printing) {
        m_dc.SelectObject(saved.font);
    }
}

void ChartDrawing::DrawAxes() {
    const int axisX = m_layout.AxisX();
    const int separator = m_layout.volumeHeight + kInset - 1;
    m_dc.MoveTo(kInset, kInset);
    m_dc.LineTo(axisX, kInset);
    m_dc.MoveTo(kInset, separator);
    m_dc.LineTo(axisX, separator);
    m_dc.MoveTo(axisX, kInset);
    m_dc.LineTo(axisX, m_layout.height - kAxisTop);
}

bool ChartDrawing::Hidden(int bar) const {
    return m_picture.options.hideBadData != 0 &&
           IsBadBar(m_columns.High(bar), m_columns.Low(bar), m_columns.Close(bar));
}

void ChartDrawing::DrawBars() {
    if (m_scene.Reduced()) {
        DrawColumns();
        return;
    }
    const ChartColumns& series = m_columns;
    const ViewOptions& options = m_picture.options;
    const bool hide = options.hideBadData != 0;
    const bool volume = options.showVolume && series.hasVolume;
    const ChartPane* volumePane = m_scene.Volume();
    const std::unique_ptr<StyledBars> styled = MakeStyledBars();
    if (styled != nullptr && m_picture.looks.style == ChartStyle::kLine) {
        std::vector<int> drawn;
        for (int i = m_layout.first; i <= m_layout.last; ++i) {
            if (!Hidden(i)) {
                drawn.push_back(i);
            }
        }
        styled->DrawLine(m_dc, drawn);
    }
    for (int i = m_layout.first; i <= m_layout.last; ++i) {
        const int x = m_layout.BarX(i);
        if (!Hidden(i) && styled != nullptr) {
            styled->Draw(m_dc, i, x);
        } else if (!Hidden(i)) {
            if (series.hasHighLow) {
                m_dc.SelectObject(&m_tools.bar);
                m_dc.MoveTo(x, Level(series.Low(i)));
                m_dc.LineTo(x, Level(series.High(i)) + 1);  // the high itself is painted
            }
            m_dc.SelectObject(&m_tools.close);
            m_dc.MoveTo(x, Level(series.Close(i)));
            m_dc.LineTo(x + kCloseTickLength, Level(series.Close(i)));
        }
        if (!Hidden(i)) {
            if (volume && volumePane != nullptr && !(hide && series.Volume(i) < 0.0f)) {
                m_dc.SelectObject(&m_tools.volume);
                m_dc.MoveTo(x, kVolumeBase);
                m_dc.LineTo(x, volumePane->map.Position(series.Volume(i)));
            }
        }
        DrawPeriodTick(i, x);
    }
    DrawOverlays();
    if (styled != nullptr) {
        m_dc.SelectObject(&m_tools.bar);  // the styles' pens go with them
    }
}

std::unique_ptr<StyledBars> ChartDrawing::MakeStyledBars() const {
    const ChartLooks& looks = m_picture.looks;
    if (looks.style == ChartStyle::kHighLowClose && !looks.colorByDirection) {
        return nullptr;
    }
    std::vector<bool> hidden;
    if (m_picture.options.hideBadData != 0 && looks.style == ChartStyle::kHeikinAshi) {
        hidden.resize(m_columns.rows.size());
        for (std::size_t bar = 0; bar < hidden.size(); ++bar) {
            hidden[bar] = Hidden(static_cast<int>(bar));
        }
    }
    return std::make_unique<StyledBars>(
        m_columns, m_picture.bars->Has(kOpenField), looks, m_picture.palette, m_scene.Price().map,
        m_layout, m_tools.bar.color, m_tools.close.color, m_tools.background.color, hidden);
}

// A segment from each bar back to the one before it, from the line's first segment on; a bar
// without a value (NaN), or whose average overflowed, has no segment and breaks the line.
void ChartDrawing::DrawOverlays() {
    const std::vector<OverlayLine>& overlays = m_picture.bars->overlays;
    for (std::size_t index = 0; index < overlays.size(); ++index) {
        const OverlayLine& line = overlays[index];
        const auto at = [&line](int i) { return line.values[static_cast<std::size_t>(i)]; };
        m_dc.SelectObject(&m_overlayPens[index]);
        LineRuns runs(m_dc);
        for (int bar = std::max({m_layout.first, line.firstSegment, 1}); bar <= m_layout.last;
             ++bar) {
            if (!std::isfinite(at(bar)) || !std::isfinite(at(bar - 1))) {
                runs.End();
                continue;
            }
            runs.Segment(
                [&] {
                    return Point{m_layout.BarX(bar - 1), Level(at(bar - 1))};
                },
                {m_layout.BarX(bar), Level(at(bar))});
        }
        runs.End();
    }
}

void ChartDrawing::DrawColumns() {
    const std::vector<BarColumn>& grid = m_scene.Grid();
    const std::vector<ColumnBars>& reduced = m_scene.GridBars();
    const ChartPane* volumePane =
        m_picture.options.showVolume && m_columns.hasVolume ? m_scene.Volume() : nullptr;
    const std::unique_ptr<StyledBars> styled = MakeStyledBars();
    if (styled != nullptr && m_picture.looks.style == ChartStyle::kLine) {
        m_dc.SelectObject(&m_tools.bar);
        LineRuns runs(m_dc);
        for (std::size_t c = 0; c < grid.size(); ++c) {
            if (reduced[c].Drawn()) {
                runs.Add({grid[c].x, Level(reduced[c].close)});
            }
        }
        runs.End();
    }
    // The ranges, a set a pen (columns of one colour never share a pixel with another's), and
    // the volumes go to the surface side by side, at once.
    std::vector<std::pair<const Pen*, std::vector<DeviceContext::VerticalLine>>> ranges;
    std::vector<DeviceContext::VerticalLine> volumes;
    for (std::size_t c = 0; c < grid.size(); ++c) {
        const ColumnBars& column = reduced[c];
        const int x = grid[c].x;
        if (!column.Drawn()) {
            continue;
        }
        const Pen* pen = m_columns.hasHighLow ? &m_tools.bar : &m_tools.close;
        const DeviceContext::VerticalLine range =
            styled != nullptr
                ? styled->ColumnRange(column, x, pen)
                : DeviceContext::VerticalLine{x, Level(column.low), Level(column.high) + 1};
        if (pen != nullptr) {
            auto set = std::find_if(ranges.begin(), ranges.end(),
                                    [pen](const auto& known) { return known.first == pen; });
            if (set == ranges.end()) {
                set = ranges.insert(ranges.end(), {pen, {}});
            }
            set->second.push_back(range);
        }
        if (volumePane != nullptr) {
            volumes.push_back({x, kVolumeBase, volumePane->map.Position(column.volume)});
        }
    }
    for (const auto& [pen, lines] : ranges) {
        m_dc.SelectObject(pen);
        m_dc.VerticalLines(lines);
    }
    m_dc.SelectObject(&m_tools.volume);
    m_dc.VerticalLines(volumes);
    // A tick under each column where a period starts, a few units clear of the one before: the
    // ticks of every day of a long intraday history would run together into a band.
    int lastTick = -kLeastTickGap;
    for (std::size_t c = 0; c < grid.size(); ++c) {
        const int x = grid[c].x;
        if (x - lastTick < kLeastTickGap) {
            continue;
        }
        for (int bar = std::max(grid[c].first, 1); bar <= grid[c].last; ++bar) {
            if (StartsPeriod(bar)) {
                DrawTick(x);
                lastTick = x;
                break;
            }
        }
    }
    DrawColumnOverlays();
    m_dc.SelectObject(&m_tools.bar);
}

void ChartDrawing::DrawColumnOverlays() {
    const std::vector<BarColumn>& grid = m_scene.Grid();
    const std::vector<OverlayLine>& overlays = m_picture.bars->overlays;
    const auto level = [this](double value) { return Level(static_cast<float>(value)); };
    for (std::size_t index = 0; index < overlays.size(); ++index) {
        const OverlayLine& line = overlays[index];
        // The line starts at the bar its first segment reaches back to.
        const int start = std::max(line.firstSegment - 1, 0);
        m_dc.SelectObject(&m_overlayPens[index]);
        LineRuns runs(m_dc);
        for (const BarColumn& column : grid) {
            if (column.last < start) {
                continue;
            }
            const BarColumn from{column.x, std::max(column.first, start), column.last};
            runs.Column(column.x, ReduceLine(line.values, from), level);
        }
        runs.End();
    }
}

bool ChartDrawing::StartsPeriod(int bar) const {
    if (bar == 0) {
        return false;
    }
    const DayNumber date = Row(bar).date, before = Row(bar - 1).date;
    switch (m_picture.bars->ticks) {
        case PeriodTicks::kDays:
            return date != before;
        case PeriodTicks::kYears:
            return !SameYear(date, before);
        case PeriodTicks::kMonths:
            return !SameMonth(date, before);
    }
    return false;
}

void ChartDrawing::DrawTick(int x) {
    m_dc.SelectObject(&m_tools.monthTick);
    m_dc.MoveTo(x, 0);
    m_dc.LineTo(x, kMonthTickHeight);
}

void ChartDrawing::DrawPinnedBase() {
    if (!m_scene.ComparesSecurities()) {
        return;
    }
    const ShownComparison& comparison = *m_picture.bars->comparison;
    const int bar = comparison.pinnedBar;
    if (comparison.pinnedDate == 0 || bar < m_layout.first || bar > m_layout.last) {
        return;
    }
    const Pen pin{PS_DOT, 0, m_picture.Color(ChartColorIndex::Axes)};
    const int x = m_layout.BarX(bar);
    const ChartPane& price = m_scene.Price();
    const int top = price.bottom + price.height;
    m_dc.SelectObject(&pin);
    m_dc.MoveTo(x, price.bottom);
    m_dc.LineTo(x, top);
    Text(m_tools.normalText, TA_LEFT | TA_TOP, x + kLabelGap, top,
         "Base " + IsoDate(comparison.pinnedDate));
    m_dc.SelectObject(&m_tools.axis);
}

// A tick under each bar that starts a new month (a new day for intraday bars, a new year for
// monthly bars); the first bar drawn is compared with the bar before it, which is not drawn.
void ChartDrawing::DrawPeriodTick(int bar, int x) {
    if (StartsPeriod(bar)) {
        DrawTick(x);
    }
}

void ChartDrawing::Text(ColorRef color, unsigned align, int x, int y, const std::string& text) {
    m_dc.SetTextColor(color);
    m_dc.SetTextAlign(align);
    m_dc.TextOut(x, y, text);
}

// YYMMDD, and for intraday bars the time after it: "030102 09:16".
std::string ChartDrawing::DateLabel(int bar) const {
    std::string label = FormatDate(Row(bar).date, kDateLabelType, ' ');
    if (m_picture.bars->intraday) {
        label += ' ' + ClockTime(SecondsOfDay(Row(bar).time), false);
    }
    return label;
}

void ChartDrawing::DrawLabels() {
    const int top = m_layout.height - kTextTop;
    const int labelX = m_layout.LabelX();
    const std::string firstDate = DateLabel(m_layout.first);
    // The last date ends under the newest bar, or at the price axis when that would crowd it.
    Text(m_tools.normalText, TA_RIGHT | TA_TOP, m_spreadTopEdge ? m_layout.AxisX() : m_layout.xLast,
         top, DateLabel(m_layout.last));

    const Font* font = m_dc.CurrentFont();
    if (m_details.marginFont != nullptr) {
        m_dc.SelectObject(m_details.marginFont);
    }
    for (const MarginLabel& label : m_scene.PriceLabels()) {
        Text(label.lastClose ? m_tools.closeText : m_tools.normalText, label.align, labelX, label.y,
             label.text);
    }
    if (const MarginLabel* volume = m_scene.VolumeAxisLabel()) {
        Text(m_tools.normalText, volume->align, labelX, volume->y, volume->text);
    }
    for (const MarginLabel& label : m_scene.ComparedLabels()) {
        Text(label.ownColor, label.align, labelX, label.y, label.text);
        Text(label.ownColor, TA_RIGHT | TA_BASELINE, m_layout.AxisX() - kLabelGap, label.y,
             label.inside);
    }
    m_dc.SelectObject(font);
    Text(m_tools.normalText, TA_LEFT | TA_TOP, kLabelGap, top, firstDate);
}

std::string ChartDrawing::WithPeriod(std::string text) const {
    const char* periodName = m_picture.bars->periodName;
    if (*periodName == '\0') {
        periodName = m_picture.bars->storedInterval;
    }
    if (*periodName != '\0') {
        text.erase(text.find_last_not_of(' ') + 1);
        text += std::string(" (") + periodName + ")";
    }
    return text;
}

bool ChartDrawing::TopEdgeCrowded() {
    const std::optional<double> firstDate = m_dc.TextWidth(DateLabel(m_layout.first));
    const std::optional<double> lastDate = m_dc.TextWidth(DateLabel(m_layout.last));
    const std::optional<double> symbol = m_dc.TextWidth(m_picture.symbol);
    const std::optional<double> name = m_dc.TextWidth(WithPeriod(m_picture.name));
    const std::optional<double> symbolAlone = m_dc.TextWidth(WithPeriod(m_picture.symbol));
    if (!firstDate || !lastDate || !symbol || !name || !symbolAlone) {
        return false;  // a surface that cannot measure keeps the usual places
    }
    return ::TopEdgeCrowded(m_layout, {*firstDate, *lastDate, *symbol, *name, *symbolAlone});
}

// The symbol and the name either side of the middle of the drawn bars; the symbol alone, centred,
// where the bars end too far left for both. Where that would crowd the dates, the symbol and the
// name either side of the middle of the chart.
void ChartDrawing::DrawTitle() {
    const int top = m_layout.height - kTextTop;
    if (m_spreadTopEdge || m_layout.xLast > kTitleWithName) {
        const int middle = (m_spreadTopEdge ? m_layout.AxisX() : m_layout.xLast) / 2;
        Text(m_tools.titleText, TA_RIGHT | TA_TOP, middle - kTitleGap, top, m_picture.symbol);
        m_dc.SetTextAlign(TA_LEFT | TA_TOP);
        m_dc.TextOut(middle, top, WithPeriod(m_picture.name));
    } else {
        Text(m_tools.titleText, TA_CENTER | TA_TOP, m_layout.xLast / 2, top,
             WithPeriod(m_picture.symbol));
    }
}

// The mapping: the layout's W x H logical units stretched onto the target, y growing upward from
// its bottom edge.
// With a date row the chart's y = 0 lies above the row.
void SetUpMapping(DeviceContext& dc, const Rect& target, Size layout, int dateRow) {
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(layout.cx, layout.cy);
    dc.SetViewportExt(target.Width(), -target.Height());
    const int row = dateRow > 0 ? static_cast<int>(std::lround(static_cast<double>(dateRow) *
                                                               target.Height() / layout.cy))
                                : 0;
    dc.SetViewportOrg(0, target.Height() - row);
}

}  // namespace

void DrawChartPicture(DeviceContext& dc, const Rect& target, Size layout,
                      const ChartPicture& picture) {
    DrawChartPicture(dc, target,
                     ChartScene(picture, layout, Size{target.Width(), target.Height()}));
}

void DrawChartPicture(DeviceContext& dc, const Rect& target, const ChartScene& scene,
                      const DrawingDetails& details) {
    // An empty main window (minimised) or target leaves the mapping undefined: nothing to draw.
    if (!scene.Drawable()) {
        return;
    }
    SetUpMapping(dc, target, scene.LayoutSize(), scene.DateRowHeight());
    ChartDrawing(dc, scene, details).Run();
}
