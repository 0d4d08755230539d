// Painting the chart: DrawChart.

#include <string>

#include "chart/bars.h"
#include "chart/chart_layout.h"
#include "platform/device_context.h"
#include "quotes/dates.h"

namespace {

// The one font the chart creates, on paper only: bold Arial of 12 logical units.
const Font kPrintFont{"Arial", 12, 0, FW_BOLD, false, false, false, ANSI_CHARSET};

}  // namespace

void CBars::SetLayoutSize(int width, int height) {
    m_layoutWidth = width;
    m_layoutHeight = height;
}

int CBars::DrawChart(DeviceContext& dc, const Rect& target, bool printing) {
    const int targetWidth = target.Width();
    const int targetHeight = target.Height();
    const int W = m_layoutWidth < 0 ? targetWidth : m_layoutWidth;
    const int H = m_layoutHeight < 0 ? targetHeight : m_layoutHeight;
    // An empty main window (minimised) or target leaves the mapping undefined: nothing to draw.
    if (W <= 0 || H <= 0 || targetWidth <= 0 || targetHeight <= 0) {
        m_workingColorSet = m_screenColorSet;
        return 0;
    }
    auto color = [this, printing](ChartColorIndex element) { return ColorOf(element, printing); };

    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(W, H);
    dc.SetViewportExt(targetWidth, -targetHeight);
    dc.SetViewportOrg(0, targetHeight);

    const Font* previousFont = printing ? dc.SelectObject(&kPrintFont) : nullptr;

    const Pen axisPen{PS_SOLID, 0, color(ChartColorIndex::Axes)};
    const Pen* previousPen = dc.SelectObject(&axisPen);
    const Pen monthPen{PS_SOLID, 3, color(ChartColorIndex::Axes)};
    const Pen closePen{PS_SOLID, 0, color(ChartColorIndex::CloseTick)};
    const Pen barPen{PS_SOLID, 0, color(ChartColorIndex::HighLowBar)};

    const Brush background{color(ChartColorIndex::Background)};
    const Brush* previousBrush = dc.SelectObject(&background);
    dc.FillRect({0, 0, W, H}, background);

    const ColorRef previousTextColor = dc.SetTextColor(color(ChartColorIndex::NormalText));
    const int previousBkMode = dc.SetBkMode(TRANSPARENT);

    const Pen volumePen{PS_SOLID, 0, color(ChartColorIndex::Volume)};
    const Pen ma1Pen{PS_SOLID, 0, color(ChartColorIndex::MovingAverage1)};
    const Pen ma2Pen{PS_SOLID, 0, color(ChartColorIndex::MovingAverage2)};

    const int n = m_seriesLoaded ? m_series.rowCount : 0;
    const ChartLayout layout = ComputeChartLayout(W, H, m_barSpace, n, m_showVolume != 0);
    const int P = layout.plotWidth;
    const int Hv = layout.volumeHeight;
    const int Hp = layout.priceHeight;
    const int s = layout.spacing;

    dc.MoveTo(5, 5);
    dc.LineTo(P + 5, 5);
    dc.MoveTo(5, Hv + 4);
    dc.LineTo(P + 5, Hv + 4);
    dc.MoveTo(P + 5, 5);
    dc.LineTo(P + 5, H - 16);

    if (layout.HasBars()) {
        const bool hide = m_hideBadData != 0;
        const ChartRange range = FindChartRange(m_series, layout, hide);
        auto level = [&](float value) {
            return layout.PriceLevel(ScaledHeight(value, range.minLow, range.range, Hp));
        };
        auto hidden = [&](int i) {
            return hide && IsBadBar(m_series.high[i], m_series.low[i], m_series.close[i]);
        };
        auto drawAverage = [&](const Pen& pen, const SeriesColumn<float>& average, int i, int x) {
            dc.SelectObject(&pen);
            dc.MoveTo(x, level(average[i]));
            dc.LineTo(x - s, level(average[i - 1]));
        };

        int newestShown = -1;  // the bar whose close the last-close label gives
        for (int i = layout.first, x = layout.BarX(i); i <= layout.last; ++i, x += s) {
            if (!hidden(i)) {
                newestShown = i;
                dc.SelectObject(&barPen);
                dc.MoveTo(x, level(m_series.low[i]));
                dc.LineTo(x, level(m_series.high[i]) + 1);
                dc.SelectObject(&closePen);
                dc.MoveTo(x, level(m_series.close[i]));
                dc.LineTo(x + 2, level(m_series.close[i]));
                if (m_showVolume && !(hide && m_series.volume[i] < 0.0f)) {
                    dc.SelectObject(&volumePen);
                    dc.MoveTo(x, 6);
                    dc.LineTo(x, 6 + VolumeBarHeight(m_series.volume[i], range.maxVolume, Hv));
                }
            }
            if (i > m_ma1Length && m_showMA1) {
                drawAverage(ma1Pen, m_ma1, i, x);
            }
            if (i > m_ma2Length && m_showMA2) {
                drawAverage(ma2Pen, m_ma2, i, x);
            }
            if (i > 0 && !SameMonth(m_series.date[i], m_series.date[i - 1])) {
                dc.SelectObject(&monthPen);
                dc.MoveTo(x, 0);
                dc.LineTo(x, 5);
            }
        }

        const std::string firstDate = FormatDate(m_series.date[layout.first], 7, ' ');
        dc.SetTextColor(color(ChartColorIndex::NormalText));
        dc.SetTextAlign(TA_RIGHT | TA_TOP);
        dc.TextOut(layout.xLast, H - 3, FormatDate(m_series.date[layout.last], 7, ' '));

        if (range.hasBars && newestShown >= 0) {
            const float lastClose = m_series.close[newestShown];
            const float fraction = PriceFraction(lastClose, range);
            dc.SetTextColor(color(ChartColorIndex::CloseTick));
            dc.SetTextAlign(TA_LEFT | TA_BASELINE);
            dc.TextOut(P + 7, level(lastClose), PriceLabel(lastClose));
            dc.SetTextColor(color(ChartColorIndex::NormalText));
            if (ShowsHighestPrice(fraction)) {
                dc.SetTextAlign(TA_LEFT | TA_TOP);
                dc.TextOut(P + 7, H - 3, PriceLabel(range.maxHigh));
            }
            if (ShowsLowestPrice(fraction)) {
                dc.SetTextAlign(TA_LEFT | TA_BASELINE);
                dc.TextOut(P + 7, Hv + 5, PriceLabel(range.minLow));
            }
            if (m_showVolume) {
                dc.SetTextAlign(TA_LEFT | TA_TOP);
                dc.TextOut(P + 7, Hv + 5, VolumeLabel(range.maxVolume));
            }
        }
        dc.SetTextColor(color(ChartColorIndex::NormalText));
        dc.SetTextAlign(TA_LEFT | TA_TOP);
        dc.TextOut(7, H - 3, firstDate);

        const char* symbol = GetSymbol(m_currentIndex);
        const char* name = GetName(m_currentIndex);
        dc.SetTextColor(color(ChartColorIndex::TitleText));
        if (layout.xLast > 350) {
            dc.SetTextAlign(TA_RIGHT | TA_TOP);
            dc.TextOut(layout.xLast / 2 - 5, H - 3, symbol != nullptr ? symbol : "");
            dc.SetTextAlign(TA_LEFT | TA_TOP);
            dc.TextOut(layout.xLast / 2, H - 3, name != nullptr ? name : "");
        } else {
            dc.SetTextAlign(TA_CENTER | TA_TOP);
            dc.TextOut(layout.xLast / 2, H - 3, symbol != nullptr ? symbol : "");
        }
    }

    dc.SelectObject(previousBrush);
    dc.SetBkMode(previousBkMode);
    dc.SetTextColor(previousTextColor);
    dc.SelectObject(previousPen);
    if (printing) {
        dc.SelectObject(previousFont);
    }
    m_workingColorSet = m_screenColorSet;
    return 0;
}
