/*
 * Carries a command-line HistoryRequest into the engine. ApplyHistoryRequest first hands CBars the
 * asked studies, the current security's drawings and the comparison set. Only then, and only when
 * the request needs the whole history, does it set the navigator's period and read or scroll the
 * history. DrawingsFolderOf picks the folder the drawings come from, and LoadDrawings reads the
 * one file for the symbol at the current row.
 */
#include "cli/history_request.h"

#include "chart/bars.h"
#include "chart/chart_navigator.h"
#include "chart/security_drawings.h"
#include "cli/compared_columns.h"
#include "drawings/drawing_file.h"
#include "lists/quote_directory_folder.h"
#include "lists/watch_lists.h"
#include "quotes/text_encoding.h"

#include <QFile>
#include <cstdio>
#include <memory>

namespace {

// Gives the engine the drawings of its security on show from `folder`.
void LoadDrawings(CBars& bars, const std::string& folder) {
    const int row = bars.GetCurrentIndex();
    const char* symbol = bars.GetSymbol(row);
    // With no folder, symbol or directory the drawings are cleared, replacing any set for an
    // earlier security.
    if (folder.empty() || symbol == nullptr || bars.GetDirectory() == nullptr) {
        bars.SetDrawings(nullptr);
        return;
    }
    DrawingFile file = ReadDrawingFile(DrawingFilePath(folder, symbol));
    // A message does not stop loading: whatever set was read is still attached.
    if (!file.message.empty()) {
        std::fprintf(stderr, "grafton: %s\n", file.message.c_str());
    }
    auto drawings = std::make_shared<SecurityDrawings>();
    drawings->directory = bars.GetDirectory();
    drawings->row = row;
    drawings->symbol = symbol;
    drawings->set = std::move(file.set);
    bars.SetDrawings(std::move(drawings));
}

}  // namespace

std::string DrawingsFolderOf(const HistoryRequest& request, const std::string& directory) {
    // Order of choice: --no-drawings gives empty, then --drawings DIR, then the data folder's
    // drawings folder for the quote directory, passed through QFile's name encoding both ways.
    if (!request.drawings) {
        return {};
    }
    if (!request.drawingsFolder.empty()) {
        return request.drawingsFolder;
    }
    return QFile::encodeName(DrawingsFolder(WatchLists::DefaultDataFolder(),
                                            QFile::decodeName(directory.c_str())))
        .toStdString();
}

bool ApplyHistoryRequest(CBars& bars, ChartNavigator& navigator, const HistoryRequest& request,
                         Size layout, std::string& problem) {
    // Studies are set only when some are asked and they differ from those in place.
    if (!request.studies.empty() && bars.Studies() != request.studies) {
        bars.SetStudies(request.studies);
    }
    const char* directory = bars.GetDirectory();
    LoadDrawings(bars, DrawingsFolderOf(request, directory != nullptr ? directory : ""));
    if (!request.compared.empty()) {
        auto set = std::make_shared<ChartComparisonSet>();
        if (!ComparedSetOf(bars, request.compared, request.base, *set, problem)) {
            return false;
        }
        // The new set replaces the old one only when it differs.
        if (bars.ComparisonSet() == nullptr || !(*bars.ComparisonSet() == *set)) {
            bars.SetComparison(std::move(set));
        }
    }
    // Reached with no period, end, study or comparison asked, where the drawings are all that was
    // set.
    if (!request.WantsWholeHistory()) {
        return true;
    }
    navigator.SetPeriod(request.period, layout);
    const bool read = request.end != 0 ? navigator.ScrollToDate(request.end, &problem)
                                       : navigator.History(&problem) != nullptr;
    if (!read) {
        // Falls back to a plain reason when the navigator gave none.
        if (problem.empty()) {
            problem = "the security's file cannot be read";
        }
        return false;
    }
    if (const ChartHistory* history = navigator.History();
        history != nullptr && !history->ComparisonProblems().empty()) {
        problem = "--compare " + history->ComparisonProblems().front();
        return false;
    }
    const ShownBars* shown = navigator.Shown(layout);
    // An end date with nothing shown means every bar is later than it; the message adds the first
    // bar's date when the history has any bars.
    if (request.end != 0 && (shown == nullptr || shown->Count() == 0)) {
        const char* symbol = bars.GetSymbol(bars.GetCurrentIndex());
        const ChartHistory* history = navigator.History();
        problem = "no bars on or before " + IsoDate(request.end);
        if (history != nullptr && history->BarCount() > 0) {
            problem += " (the history of " + Windows1252ToUtf8(symbol != nullptr ? symbol : "") +
                       " starts " + IsoDate(history->Bars().front().date) + ")";
        }
        return false;
    }
    return true;
}
