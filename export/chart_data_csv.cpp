/*
 * Builds File > Export Data's CSV from the navigator's history: either every bar, or the range of
 * history bars matching the first and last bars the chart now draws, which goes to HistoryCsv as a
 * half-open range.
 */
#include "export/chart_data_csv.h"

#include <span>

#include "chart/chart_history.h"
#include "chart/chart_scene.h"
#include "export/series_csv.h"

std::string ChartDataCsv(ChartNavigator& navigator, const ViewOptions& options, ChartDataRows rows,
                         Size layout, Size target, std::string& problem) {
    const ChartHistory* history = navigator.History(&problem);
    if (history == nullptr) {
        return {};
    }
    int from = 0, end = history->BarCount();
    if (rows == ChartDataRows::kInView) {
        // The bars the chart draws, found in the history by their date and time: the chart as
        // opened shows the engine's own rows.
        const ChartPicture picture = navigator.Picture(layout, false);
        const ChartScene scene(picture, layout, target);
        // The range stays empty when the chart draws no bars.
        end = from;
        if (scene.HasBars()) {
            const std::span<const PriceBar> shown = picture.bars->rows;
            const PriceBar& first = shown[static_cast<std::size_t>(scene.Layout().first)];
            const PriceBar& last = shown[static_cast<std::size_t>(scene.Layout().last)];
            // Matched by date and time because the picture's rows need not be the history's; the
            // layout's first and last index the shown rows, and +1 makes `end` exclusive.
            from = history->FirstBarAtOrAfter(first.date, first.time);
            end = history->LastBarAtOrBefore(last.date, last.time) + 1;
        }
    }
    return HistoryCsv(*history, options, from, end);
}
