#include "chart/chart_legends.h"

#include <cmath>

#include "chart/bar_description.h"
#include "chart/chart_scene.h"
#include "chart/color_schemes.h"
#include "chart/pane_drawing.h"
#include "platform/device_context.h"

namespace {

using namespace ChartGeometry;

// The room between two pieces, and a piece's width where the surface cannot measure text (the
// recorder): about what the chart's fonts take.
constexpr int kPieceGap = 6;
constexpr double kGuessedCharWidth = 7.0;

std::string Said(const char* before, const std::string& value) {
    return *before == '\0' ? value : std::string(before) + ' ' + value;
}

// The colour a line's value is written in: its own, or where that is too dark or too light to read
// as text on the background (the classic blue on black), the same hue taken a quarter at a time
// towards white or black until it reads.
ColorRef TextColorOf(ColorRef line, ColorRef background) {
    constexpr double kTextContrast = 3.0;
    const ColorRef toward =
        ContrastRatio(Rgb(255, 255, 255), background) > ContrastRatio(Rgb(0, 0, 0), background)
            ? Rgb(255, 255, 255)
            : Rgb(0, 0, 0);
    ColorRef color = line;
    for (int quarter = 1; quarter <= 4 && ContrastRatio(color, background) < kTextContrast;
         ++quarter) {
        const auto mix = [quarter](int from, int to) { return from + (to - from) * quarter / 4; };
        color = Rgb(mix(RedOf(line), RedOf(toward)), mix(GreenOf(line), GreenOf(toward)),
                    mix(BlueOf(line), BlueOf(toward)));
    }
    return color;
}

// Writes `pieces` left to right from x on the line hanging down from y, while they end left of
// `right`.
void DrawPieces(DeviceContext& dc, const std::vector<LegendPiece>& pieces, int x, int y,
                int right) {
    for (const LegendPiece& piece : pieces) {
        const double width =
            dc.TextWidth(piece.text)
                .value_or(kGuessedCharWidth * static_cast<double>(piece.text.size()));
        // The first piece (a pane's title) stands whatever the room, as it always has.
        if (x + width > right && &piece != &pieces.front()) {
            return;
        }
        dc.SetTextColor(piece.color);
        dc.TextOut(x, y, piece.text);
        x += static_cast<int>(std::ceil(width)) + kPieceGap;
    }
}

bool HasStudies(const ShownBars& bars) {
    if (!bars.panes.empty()) {
        return true;
    }
    for (const OverlayLine& line : bars.overlays) {
        if (line.palette >= 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool HasLegends(const ChartPicture& picture) {
    return picture.bars != nullptr && HasStudies(*picture.bars);
}

std::vector<LegendPiece> StudyPaneLegend(const StudyPane& pane, int bar,
                                         const ChartPicture& picture) {
    const ColorRef titleColor = picture.Color(ChartColorIndex::NormalText);
    const ColorRef background = picture.Color(ChartColorIndex::Background);
    std::vector<LegendPiece> pieces{{pane.title, titleColor}};
    for (const PaneLine& line : pane.lines) {
        const auto at = static_cast<std::size_t>(bar);
        if (bar >= 0 && at < line.values.size() && !std::isnan(line.values[at])) {
            pieces.push_back({Said(line.readout, StudyReadout(line.values[at])),
                              TextColorOf(StudyLineColor(picture, line.palette), background)});
        }
    }
    return pieces;
}

std::vector<LegendPiece> PriceLegend(const ChartPicture& picture, int bar) {
    std::vector<LegendPiece> pieces;
    if (!HasLegends(picture) || bar < 0) {
        return pieces;
    }
    const ShownBars& bars = *picture.bars;
    const ColorRef background = picture.Color(ChartColorIndex::Background);
    const auto at = static_cast<std::size_t>(bar);
    for (const OverlayLine& line : bars.overlays) {
        if (at >= line.values.size()) {
            continue;
        }
        const float value = line.values[at];
        if (line.compared) {
            continue;  // the read-out gives its change and close
        }
        const bool shown = line.studyLine ? !std::isnan(value) : bar >= line.firstValue;
        if (shown) {
            pieces.push_back({Said(line.label, Said(line.readout, PriceReadout(value))),
                              TextColorOf(OverlayColor(picture, line), background)});
        }
    }
    return pieces;
}

int LegendBar(const ChartScene& scene, int wanted) {
    const ChartLayout& layout = scene.Layout();
    return wanted >= layout.first && wanted <= layout.last ? wanted : layout.last;
}

void DrawLegends(DeviceContext& dc, const ChartScene& scene, int wanted) {
    const ChartPicture& picture = scene.Picture();
    if (picture.bars == nullptr || !scene.HasBars()) {
        return;
    }
    const ShownBars& bars = *picture.bars;
    const int bar = LegendBar(scene, wanted);
    const int right = scene.Layout().AxisX();
    const ColorRef savedColor = dc.GetTextColor();
    const unsigned savedAlign = dc.SetTextAlign(TA_LEFT | TA_TOP);
    const ChartPane& price = scene.Price();
    DrawPieces(dc, PriceLegend(picture, bar), kLabelGap, price.bottom + price.height - 1, right);
    for (const ChartPane& pane : scene.Panes()) {
        if (pane.kind == ChartPane::Kind::kStudy) {
            // The title where it has always stood, at the top left just under the pane's line.
            DrawPieces(
                dc, StudyPaneLegend(bars.panes[static_cast<std::size_t>(pane.study)], bar, picture),
                kLabelGap, PaneSeparatorY(pane) - 1, right);
        }
    }
    dc.SetTextAlign(savedAlign);
    dc.SetTextColor(savedColor);
}
