#include "cli/cli.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "chart/bars.h"
#include "chart/chart_navigator.h"
#include "cli/compared_columns.h"
#include "cli/dump_notes.h"
#include "cli/stderr_notifier.h"
#include "export/series_csv.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"
#include "quotes/quote_file.h"
#include "quotes/security_table.h"
#include "quotes/series_reader.h"
#include "quotes/status.h"
#include "quotes/text_encoding.h"
#include "settings/view_option_settings.h"

bool OpenMasterFromCommandLine(CBars& bars, const QString& masterPath) {
    // The viewing options the window would use, read without creating a settings file.
    SettingsStore settings;
    if (settings.OpenExistingKey(QLatin1String(SettingsKeys::kProductKeyPath))) {
        ApplyStoredViewOptions(bars, settings);
    }
    const QByteArray path =
        QByteArray::fromStdString(MasterPathFor(masterPath.toLocal8Bit().toStdString()));
    if (!bars.SetMasterPath(path.constData())) {
        std::fprintf(stderr, "grafton: %s: You have not selected a file named \"MASTER\"\n",
                     path.constData());
        return false;
    }
    if (!OpenQuoteFile(path.constData())) {
        std::fprintf(stderr, "grafton: cannot open %s: %s\n", path.constData(),
                     OpenFailureReason(path.constData()).c_str());
        return false;
    }
    // The command line never writes into a quote directory: a MASTER with empty symbols is
    // repaired in the table only. ReadMaster reports "File read failed" itself.
    bars.SetMasterRepairWritten(false);
    return bars.ReadMaster() == 0;
}

int LoadNamedSecurity(CBars& bars, const QString& asked, const char* option) {
    const std::string name = Utf8ToWindows1252(asked.toStdString());
    std::vector<int> fitting;
    const int row = FindNamedRow(bars.Rows(), name, fitting);
    if (!fitting.empty()) {
        // The last of them as the example of each way of asking.
        const SecurityRow& last = bars.Rows()[static_cast<std::size_t>(fitting.back())];
        std::string ask = std::string(option) + " " + RowName(bars.Rows(), fitting.back());
        if (last.location) {
            ask += std::string(" or ") + option + " " + RowFileName(last);
        }
        std::fprintf(stderr, "grafton: %s; ask for one of them, such as %s\n",
                     SeveralRowsProblem(bars.Rows(), name, fitting).c_str(), ask.c_str());
        return 2;
    }
    if (row < 0) {
        std::fprintf(stderr, "grafton: %s\n",
                     NoSuchSecurityProblem(bars.GetDirectory(), name).c_str());
        return 1;
    }
    // The engine says why on standard error: the file and the reason.
    return bars.LoadRow(row) == 0 && bars.IsSeriesLoaded() ? 0 : 1;
}

int RunList(const QString& masterPath) {
    StderrNotifier notifier;
    CBars bars(&notifier);
    if (!OpenMasterFromCommandLine(bars, masterPath)) {
        return 1;
    }
    const int count = bars.GetSymbolCount();
    if (count == 0) {
        std::printf("No Symbols Read\n");
        return 0;
    }
    // Names and symbols are Windows-1252 in the files, UTF-8 on the terminal; the symbol column
    // is padded by characters.
    for (int i = 0; i < count; ++i) {
        const QString symbol = QString::fromStdString(Windows1252ToUtf8(bars.GetSymbol(i)));
        const std::string name = Windows1252ToUtf8(bars.GetName(i));
        std::printf("Symbol %3d of %d  %s  %s\n", i + 1, count,
                    symbol.leftJustified(16).toUtf8().constData(), name.c_str());
    }
    return 0;
}

int RunDump(const QString& symbol, const QString& masterPath, const HistoryRequest& request) {
    StderrNotifier notifier;
    CBars bars(&notifier);
    if (!OpenMasterFromCommandLine(bars, masterPath)) {
        return 1;
    }
    if (const int status = LoadNamedSecurity(bars, symbol, "--dump")) {
        return status;
    }
    ChartNavigator navigator(bars);
    std::string csv;
    std::string problem;
    const ChartHistory* history = DumpCurrentSecurity(bars, navigator, request, csv, problem);
    if (history == nullptr) {
        std::fprintf(stderr, "grafton: %s\n", problem.c_str());
        return 1;
    }
    const std::string shown = Windows1252ToUtf8(bars.GetSymbol(bars.GetCurrentIndex()));
    for (const std::string& note : DumpNotes(*history, shown)) {
        std::fprintf(stderr, "grafton: %s\n", note.c_str());
    }
    std::fwrite(csv.data(), 1, csv.size(), stdout);
    return 0;
}

const ChartHistory* DumpCurrentSecurity(CBars& bars, ChartNavigator& navigator,
                                        const HistoryRequest& request, std::string& csv,
                                        std::string& problem) {
    // Every bar of the whole file at the period, through the end date: a conversion never cuts
    // data, so without --period the file is printed as stored, not the engine's own 800 days.
    HistoryRequest whole = request;
    whole.periodGiven = true;
    const ChartHistory* history = nullptr;
    if (!ApplyHistoryRequest(bars, navigator, whole, Size{}, problem) ||
        (history = navigator.History(&problem)) == nullptr) {
        return nullptr;
    }
    // Through the last bar on or before the end date, or the newest.
    const int end =
        request.end != 0 ? history->LastBarOnOrBefore(request.end) + 1 : history->BarCount();
    if (request.compared.empty()) {
        csv = HistoryCsv(*history, bars.GetViewOptions(), 0, end);
        return history;
    }
    const Comparison& comparison = history->Compared();
    // From --base, or from the first bar dumped.
    const CalendarKey base =
        request.base != 0 ? comparison.BaseAtDate(request.base) : comparison.BaseAtBar(0);
    const ComparedColumns columns = MakeComparedColumns(comparison, base);
    csv = HistoryCsv(*history, bars.GetViewOptions(), 0, end, columns.Columns());
    return history;
}
