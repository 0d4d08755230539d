/*
 * Builds the one-line text read-out of a bar or a run of bars, and trims such a line to a width.
 * DescribeBars checks the range and merges the bars' prices. It then appends items in a fixed
 * order: period name, date or date range, the price fields the series has, volume, change, overlay
 * lines, pane studies, compared securities and backtest fills. Every item after the first starts
 * with two spaces, and ReadoutThatFits relies on that to cut only between whole items.
 */
#include "chart/bar_description.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "chart/bars.h"
#include "quotes/dates.h"

namespace {

// The leading two spaces are the separator that ReadoutThatFits splits on; a label or value
// holding two spaces would split there too.
void Append(std::string& text, const char* label, const std::string& value) {
    text += "  ";
    text += label;
    text += ' ';
    text += value;
}

// A study's further lines follow its first one's label: "BB(20,2) 104.20 100.10 96.00"; a line
// with a read-out label of its own says it before its value.
void AppendStudyValue(std::string& text, const char* label, const char* readout,
                      const std::string& value) {
    // An empty label marks a further line of the same study, so no separator is added and its
    // value joins the previous item.
    if (*label != '\0') {
        text += "  ";
        text += label;
    }
    if (*readout != '\0') {
        text += ' ';
        text += readout;
    }
    text += ' ' + value;
}

}  // namespace

std::string StudyReadout(double value) {
    // Values of 100000 or more in size, of either sign, print with no decimals, so 123456.7 gives
    // "123457". Smaller values go through PriceReadout as a float.
    if (std::fabs(value) >= 1e5) {
        char text[64];
        std::snprintf(text, sizeof text, "%.0f", value);
        return text;
    }
    return PriceReadout(static_cast<float>(value));
}

std::string DescribeBar(const ChartPicture& picture, int index) {
    return DescribeBars(picture, index, index);
}

std::string DescribeBars(const ChartPicture& picture, int first, int index) {
    const ShownBars* shown = picture.bars;
    // Rejects a missing series, an index outside the bars and a first after index. A first equal
    // to index means a single bar.
    if (shown == nullptr || index < 0 || index >= shown->Count() || first < 0 || first > index) {
        return {};
    }
    const auto when = [shown](int at) {
        std::string date = IsoDate(shown->rows[static_cast<std::size_t>(at)].date);
        if (shown->intraday) {
            date += ' ' + ClockTime(shown->SecondsOf(at), true);
        }
        return date;
    };
    // One bar's prices, or those of the bars from `first` on as one: the first open, the
    // extremes, the last close and the volumes' sum.
    PriceBar bar = shown->rows[static_cast<std::size_t>(index)];
    double volume = bar.volume;
    if (first < index) {
        bar.open = shown->rows[static_cast<std::size_t>(first)].open;
        // Reset because the loop below adds the volume of every bar in the range, including index
        // itself.
        volume = 0.0;
        for (int at = first; at <= index; ++at) {
            const PriceBar& row = shown->rows[static_cast<std::size_t>(at)];
            bar.high = std::max(bar.high, row.high);
            bar.low = std::min(bar.low, row.low);
            volume += row.volume;
        }
    }
    std::string text;
    if (*shown->periodName != '\0') {
        text = std::string(shown->periodName) + "  ";  // "Weekly  2026-12-11 ..."
    }
    text += when(first < index ? first : index);
    if (first < index) {
        text += " to " + when(index) + " (" + std::to_string(index - first + 1) + " bars)";
    }
    const struct {
        FieldRole role;
        const char* label;
        float value;
    } prices[] = {{kOpenField, "O", bar.open},
                  {kHighField, "H", bar.high},
                  {kLowField, "L", bar.low},
                  {kCloseField, "C", bar.close}};
    for (const auto& price : prices) {
        if (shown->Has(price.role)) {
            Append(text, price.label, PriceReadout(price.value));
        }
    }
    if (shown->HasVolume()) {
        char volumeText[64];
        std::snprintf(volumeText, sizeof volumeText, "%.0f", volume);
        Append(text, "Vol", volumeText);
    }
    if (shown->comparison) {
        Append(text, "Chg", ChartChangeReadout(*shown->comparison, index));
    }
    for (const OverlayLine& line : shown->overlays) {
        // Read at index even for a run of bars, so lines show their value at the last bar.
        const float value = line.values[static_cast<std::size_t>(index)];
        if (line.compared) {
            continue;  // said below, in its own terms
        }
        if (line.studyLine) {
            if (!std::isnan(value)) {
                AppendStudyValue(text, line.label, line.readout, PriceReadout(value));
            }
        } else if (index >= line.firstValue && std::isfinite(value)) {
            Append(text, line.label, PriceReadout(value));
        }
    }
    for (const StudyPane& pane : shown->panes) {
        const char* label = pane.title;
        for (const PaneLine& line : pane.lines) {
            const double value = line.values[static_cast<std::size_t>(index)];
            if (!std::isnan(value)) {
                AppendStudyValue(text, label, line.readout, StudyReadout(value));
                // Only the first line of a pane that has a value carries the pane's title; later
                // lines follow it with no separator.
                label = "";
            }
        }
    }
    // Each compared security's change and close at the bar, or that it has none.
    if (shown->comparison) {
        const ShownComparison& comparison = *shown->comparison;
        for (std::size_t i = 0; i < comparison.overlays.size(); ++i) {
            const OverlayLine& line =
                shown->overlays[static_cast<std::size_t>(comparison.overlays[i])];
            Append(text, line.label, ComparedReadout(comparison, static_cast<int>(i), index));
        }
    }
    // A backtest's fills on the bar, at the price they were made at.
    for (const FillMark& fill : shown->fills) {
        // Fills anywhere in the range from first to index are listed, not only those at index.
        if (fill.bar >= first && fill.bar <= index) {
            Append(text, fill.buy ? "Bought" : "Sold", StudyReadout(fill.price));
        }
    }
    return text;
}

std::string DescribeBar(const CBars& bars, int index) {
    return DescribeBar(bars.Picture(false), index);
}

std::string ReadoutThatFits(const std::string& readout, double room,
                            const std::function<double(const std::string&)>& width) {
    if (width(readout) <= room) {
        return readout;
    }
    std::string fits;
    // Walks each two-space boundary and keeps the longest prefix that fits. The first prefix is
    // kept even when too wide, so for "D  C 1  V 2" with room for "D  C 1" the result is "D  C 1".
    for (std::size_t end = readout.find("  "); end != std::string::npos;
         end = readout.find("  ", end + 2)) {
        const std::string candidate = readout.substr(0, end);
        if (fits.empty() || width(candidate) <= room) {
            fits = candidate;
        } else {
            break;
        }
    }
    // A readout with no separator comes back whole, even when it does not fit.
    return fits.empty() ? readout : fits;
}
