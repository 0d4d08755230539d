#include "chart/chart_drawing.h"

#include <cstdio>
#include <string>

#include "chart/chart_layout.h"
#include "platform/device_context.h"
#include "quotes/dates.h"

namespace {

using namespace ChartGeometry;

// The one font the chart creates, on paper only: bold Arial of 12 logical units.
const Font kPrintFont{"Arial", 12, 0, FW_BOLD, false, false, false, ANSI_CHARSET};

// The first and last dates along the top edge: YYMMDD.
constexpr int kDateLabelType = 7;

// The pens and the brush of one chart, in the element colours of the set in use.
struct ChartTools {
    explicit ChartTools(const ColorSet& colors)
        : axis{PS_SOLID, 0, Color(colors, ChartColorIndex::Axes)},
          monthTick{PS_SOLID, kMonthTickWidth, Color(colors, ChartColorIndex::Axes)},
          close{PS_SOLID, 0, Color(colors, ChartColorIndex::CloseTick)},
          bar{PS_SOLID, 0, Color(colors, ChartColorIndex::HighLowBar)},
          background{Color(colors, ChartColorIndex::Background)},
          volume{PS_SOLID, 0, Color(colors, ChartColorIndex::Volume)},
          ma1{PS_SOLID, 0, Color(colors, ChartColorIndex::MovingAverage1)},
          ma2{PS_SOLID, 0, Color(colors, ChartColorIndex::MovingAverage2)},
          normalText(Color(colors, ChartColorIndex::NormalText)),
          closeText(Color(colors, ChartColorIndex::CloseTick)),
          titleText(Color(colors, ChartColorIndex::TitleText)) {}

    static ColorRef Color(const ColorSet& colors, ChartColorIndex element) {
        return PaletteColor(colors[static_cast<std::size_t>(element)]);
    }

    Pen axis, monthTick, close, bar;
    Brush background;
    Pen volume, ma1, ma2;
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
    ChartDrawing(DeviceContext& dc, const ChartPicture& picture, const ChartLayout& layout)
        : m_dc(dc), m_picture(picture), m_layout(layout), m_tools(picture.colors) {}

    void Run();

private:
    void DrawAxes();
    void DrawBars();
    void DrawAverage(const Pen& pen, const SeriesColumn<float>& average, int length, int bar,
                     int x);
    void DrawPeriodTick(int bar, int x);
    std::string DateLabel(int bar) const;
    void DrawLabels();
    void DrawTitle();
    // The level of a price: Hv + h(v) + 5.
    int Level(float value) const {
        return m_layout.PriceLevel(
            ScaledHeight(value, m_range.minLow, m_range.range, m_layout.priceHeight));
    }
    bool Hidden(int bar) const;
    void Text(ColorRef color, unsigned align, int x, int y, const std::string& text);

    DeviceContext& m_dc;
    const ChartPicture& m_picture;
    const ChartLayout& m_layout;
    const ChartTools m_tools;
    ChartColumns m_columns;
    ChartRange m_range;
    int m_newestDrawn = -1;  // the newest bar drawn: the last-close label gives its close
};

void ChartDrawing::Run() {
    SavedState saved;
    saved.font = m_picture.printing ? m_dc.SelectObject(&kPrintFont) : nullptr;
    saved.pen = m_dc.SelectObject(&m_tools.axis);
    saved.brush = m_dc.SelectObject(&m_tools.background);
    m_dc.FillRect({0, 0, m_layout.width, m_layout.height}, m_tools.background);
    saved.textColor = m_dc.SetTextColor(m_tools.normalText);
    saved.bkMode = m_dc.SetBkMode(TRANSPARENT);

    DrawAxes();
    if (m_picture.series != nullptr && m_layout.HasBars()) {
        m_columns = ColumnsOf(*m_picture.series, m_picture.hasHighLow, m_picture.hasVolume);
        m_range = FindChartRange(m_columns, m_layout, m_picture.options.hideBadData != 0);
        DrawBars();
        DrawLabels();
        DrawTitle();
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
           IsBadBar(m_columns.high[bar], m_columns.low[bar], m_columns.close[bar]);
}

void ChartDrawing::DrawBars() {
    const ChartColumns& series = m_columns;
    const ViewOptions& options = m_picture.options;
    const bool hide = options.hideBadData != 0;
    const bool volume = options.showVolume && series.hasVolume;
    for (int i = m_layout.first, x = m_layout.BarX(i); i <= m_layout.last;
         ++i, x += m_layout.spacing) {
        if (!Hidden(i)) {
            m_newestDrawn = i;
            if (series.hasHighLow) {
                m_dc.SelectObject(&m_tools.bar);
                m_dc.MoveTo(x, Level(series.low[i]));
                m_dc.LineTo(x, Level(series.high[i]) + 1);  // the high itself is painted
            }
            m_dc.SelectObject(&m_tools.close);
            m_dc.MoveTo(x, Level(series.close[i]));
            m_dc.LineTo(x + kCloseTickLength, Level(series.close[i]));
            if (volume && !(hide && series.volume[i] < 0.0f)) {
                m_dc.SelectObject(&m_tools.volume);
                m_dc.MoveTo(x, kVolumeBase);
                m_dc.LineTo(x, kVolumeBase + VolumeBarHeight(series.volume[i], m_range.maxVolume,
                                                             m_layout.volumeHeight));
            }
        }
        if (options.showMA1 && m_picture.ma1 != nullptr) {
            DrawAverage(m_tools.ma1, *m_picture.ma1, options.ma1Length, i, x);
        }
        if (options.showMA2 && m_picture.ma2 != nullptr) {
            DrawAverage(m_tools.ma2, *m_picture.ma2, options.ma2Length, i, x);
        }
        DrawPeriodTick(i, x);
    }
}

// A segment back to the previous bar, from the bar after the first complete average on. A length
// below 1 has no average; guarding it keeps the segment from reaching before row 0.
void ChartDrawing::DrawAverage(const Pen& pen, const SeriesColumn<float>& average, int length,
                               int bar, int x) {
    if (bar + m_picture.firstRow <= length || bar < 1) {
        return;
    }
    m_dc.SelectObject(&pen);
    m_dc.MoveTo(x, Level(average[bar]));
    m_dc.LineTo(x - m_layout.spacing, Level(average[bar - 1]));
}

// A tick under each bar that starts a new month (a new day for intraday bars, a new year for
// monthly bars); the first bar drawn is compared with the bar before it, which is not drawn.
void ChartDrawing::DrawPeriodTick(int bar, int x) {
    const PriceSeries& series = *m_picture.series;
    if (bar == 0) {
        return;
    }
    const DayNumber date = series.date[bar], before = series.date[bar - 1];
    const bool newPeriod = m_picture.intraday    ? date != before
                           : m_picture.yearTicks ? !SameYear(date, before)
                                                 : !SameMonth(date, before);
    if (newPeriod) {
        m_dc.SelectObject(&m_tools.monthTick);
        m_dc.MoveTo(x, 0);
        m_dc.LineTo(x, kMonthTickHeight);
    }
}

void ChartDrawing::Text(ColorRef color, unsigned align, int x, int y, const std::string& text) {
    m_dc.SetTextColor(color);
    m_dc.SetTextAlign(align);
    m_dc.TextOut(x, y, text);
}

// YYMMDD, and for intraday bars the time after it: "030102 09:16".
std::string ChartDrawing::DateLabel(int bar) const {
    const PriceSeries& series = *m_picture.series;
    std::string label = FormatDate(series.date[bar], kDateLabelType, ' ');
    if (m_picture.intraday) {
        int hours, minutes, seconds;
        SplitTime(series.time[bar], hours, minutes, seconds);
        char time[16];
        std::snprintf(time, sizeof time, " %02d:%02d", hours, minutes);
        label += time;
    }
    return label;
}

void ChartDrawing::DrawLabels() {
    const ChartRange& range = m_range;
    const PriceSeries& series = *m_picture.series;
    const int top = m_layout.height - kTextTop;
    const int labelX = m_layout.LabelX();
    const int priceBase = m_layout.PriceLevel(0);
    const std::string firstDate = DateLabel(m_layout.first);
    Text(m_tools.normalText, TA_RIGHT | TA_TOP, m_layout.xLast, top, DateLabel(m_layout.last));

    if (range.hasBars && m_newestDrawn >= 0) {
        const float lastClose = series.close[m_newestDrawn];
        const float fraction = PriceFraction(lastClose, range);
        Text(m_tools.closeText, TA_LEFT | TA_BASELINE, labelX, Level(lastClose),
             PriceLabel(lastClose));
        m_dc.SetTextColor(m_tools.normalText);
        if (ShowsHighestPrice(fraction)) {
            m_dc.SetTextAlign(TA_LEFT | TA_TOP);
            m_dc.TextOut(labelX, top, PriceLabel(range.maxHigh));
        }
        if (ShowsLowestPrice(fraction)) {
            m_dc.SetTextAlign(TA_LEFT | TA_BASELINE);
            m_dc.TextOut(labelX, priceBase, PriceLabel(range.minLow));
        }
        if (m_picture.options.showVolume && m_columns.hasVolume) {
            m_dc.SetTextAlign(TA_LEFT | TA_TOP);
            m_dc.TextOut(labelX, priceBase, VolumeLabel(range.maxVolume));
        }
    }
    Text(m_tools.normalText, TA_LEFT | TA_TOP, kLabelGap, top, firstDate);
}

// The symbol and the name either side of the middle of the drawn bars; the symbol alone, centred,
// where the bars end too far left for both.
void ChartDrawing::DrawTitle() {
    const int top = m_layout.height - kTextTop;
    const int middle = m_layout.xLast / 2;
    // A chosen period follows the title: "ACME INDUSTRIES (Weekly)", after the name's padding.
    const bool period = *m_picture.periodName != '\0';
    auto withPeriod = [&](std::string text) {
        if (period) {
            text.erase(text.find_last_not_of(' ') + 1);
            text += std::string(" (") + m_picture.periodName + ")";
        }
        return text;
    };
    if (m_layout.xLast > kTitleWithName) {
        Text(m_tools.titleText, TA_RIGHT | TA_TOP, middle - kTitleGap, top, m_picture.symbol);
        m_dc.SetTextAlign(TA_LEFT | TA_TOP);
        m_dc.TextOut(middle, top, withPeriod(m_picture.name));
    } else {
        Text(m_tools.titleText, TA_CENTER | TA_TOP, middle, top, withPeriod(m_picture.symbol));
    }
}

// The mapping: the layout's W x H logical units stretched onto the target, y growing upward from
// its bottom edge.
void SetUpMapping(DeviceContext& dc, const Rect& target, Size layout) {
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(layout.cx, layout.cy);
    dc.SetViewportExt(target.Width(), -target.Height());
    dc.SetViewportOrg(0, target.Height());
}

}  // namespace

void DrawChartPicture(DeviceContext& dc, const Rect& target, Size layout,
                      const ChartPicture& picture) {
    // An empty main window (minimised) or target leaves the mapping undefined: nothing to draw.
    if (layout.cx <= 0 || layout.cy <= 0 || target.Width() <= 0 || target.Height() <= 0) {
        return;
    }
    SetUpMapping(dc, target, layout);
    const int bars = picture.series != nullptr ? picture.series->rowCount : 0;
    const ChartLayout chartLayout = ComputeChartLayout(
        layout.cx, layout.cy, picture.options.barSpace, bars, picture.options.showVolume != 0);
    ChartDrawing(dc, picture, chartLayout).Run();
}
