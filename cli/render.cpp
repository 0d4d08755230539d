/*
 * Renders charts headless. RunRender fills in the window's stored studies when none were asked,
 * then draws either one security into a named file or every security of the master into a
 * directory. Both paths apply the history request to a ChartNavigator and pass its picture to
 * WriteChart, which paints it through PaintChart into the chart file writer. A single chart's
 * failure returns 1 at once. In a batch, each security's failure goes to the batch's collector and
 * the rest still run.
 */
#include "cli/render.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "chart/bars.h"
#include "chart/chart_navigator.h"
#include "cli/batch_run.h"
#include "cli/cli.h"
#include "cli/stderr_notifier.h"
#include "export/chart_export.h"
#include "paint/chart_painting.h"
#include "platform/notifier.h"
#include "platform/safe_file.h"
#include "quotes/text_encoding.h"
#include "settings/study_settings.h"

namespace {

// Draws the chart `navigator` shows of the current security of `bars` into `path` as `format`;
// `error` says why it could not be written.
bool WriteChart(CBars& bars, ChartNavigator& navigator, const QString& path, ChartFormat format,
                const QSize& size, bool printing, ChartFileWrite write, QString& error) {
    // The picture is computed once for the requested size and reused by the painting callback,
    // which WriteChartFile calls with the size it draws to.
    const ChartPicture picture = navigator.Picture(ChartSize(size), printing);
    return WriteChartFile(
        path, format, size,
        [&](QPainter& painter, QSize target) { PaintChart(painter, bars, size, target, picture); },
        write, &error);
}

void ReportWriteFailure(const QString& error) {
    std::fprintf(stderr, "grafton: %s\n", error.toLocal8Bit().constData());
}

int RenderOne(const RenderRequest& request) {
    StderrNotifier notifier;
    CBars bars(&notifier);
    bars.SetChartLooks(request.looks);
    if (!OpenMasterFromCommandLine(bars, request.masterPath)) {
        return 1;
    }
    if (bars.GetSymbolCount() == 0) {
        std::fprintf(stderr, "grafton: %s holds no securities\n", qPrintable(request.masterPath));
        return 1;
    }
    if (!request.symbol.isEmpty()) {
        // A non-zero status from looking up --symbol becomes this run's exit status.
        if (const int status = LoadNamedSecurity(bars, request.symbol, "--symbol")) {
            return status;
        }
    } else if (bars.LoadCurrentSymbol() != 0) {
        return 1;
    }
    if (!bars.IsSeriesLoaded()) {
        return 1;
    }
    ChartNavigator navigator(bars);
    std::string problem;
    if (!ApplyHistoryRequest(bars, navigator, request.history, ChartSize(request.size), problem)) {
        std::fprintf(stderr, "grafton: %s\n", problem.c_str());
        return 1;
    }
    const std::optional<ChartFormat> format = ChartFormatOfPath(request.output);
    // The refusal is put in `error` first, so an output whose extension names no format is
    // reported with it.
    QString error = ChartNameRefusal(QDir::toNativeSeparators(request.output));
    if (!format || !WriteChart(bars, navigator, request.output, *format, request.size,
                               request.printing, ChartFileWrite::kReplaceWhenComplete, error)) {
        ReportWriteFailure(error);
        return 1;
    }
    return 0;
}

// Every security into a file of its own, named after its row and symbol.
int RenderAll(const RenderRequest& request) {
    const std::optional<ChartFormat> named = ChartFormatNamed(request.format);
    // A --format word that names no format falls back to PNG.
    const ChartFormat format = named.value_or(ChartFormat::kPng);
    const QString extension = ChartFormatExtension(format);
    return RunBatch(request.masterPath, request.output, "Rendering", "charts",
                    [&](CBars& bars, ChartNavigator& navigator, int row, const std::string& symbol,
                        FailureCollector& collector) {
                        // Rows are passed 1-based, and the table's row count sets the digit width
                        // of every name in the batch.
                        const QString path =
                            QDir(request.output)
                                .filePath(ChartFileName(row + 1, QString::fromStdString(symbol),
                                                        extension, bars.GetSymbolCount()));
                        bars.SetChartLooks(request.looks);
                        std::string problem;
                        if (!ApplyHistoryRequest(bars, navigator, request.history,
                                                 ChartSize(request.size), problem)) {
                            // The problem is collected and this security skipped; the batch goes
                            // on with the next.
                            collector.ShowMessage(problem, MessageIcon::kError);
                            return;
                        }
                        QString failure;
                        if (!WriteChart(bars, navigator, path, format, request.size,
                                        request.printing, ChartFileWrite::kInBatch, failure)) {
                            collector.ShowMessage(failure.toStdString(), MessageIcon::kError);
                        }
                    });
}

}  // namespace

QString ChartFileName(int row, const QString& symbol, const QString& extension, int rows) {
    QString safe;
    for (const QChar c : symbol) {
        const bool plain = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                           c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('_');
        // Compares UTF-16 units, so any non-ASCII character becomes '_' (two for a character
        // outside the basic plane).
        safe += plain ? c : QLatin1Char('_');
    }
    // Example: row 7, symbol "BRK/B", extension png and 999 rows give 3 digits and
    // "007_BRK_B.png"; with 12000 rows the width is 5, giving "00007_BRK_B.png".
    const int digits = std::max(3, static_cast<int>(QString::number(rows).size()));
    return QStringLiteral("%1_%2.%3").arg(row, digits, 10, QLatin1Char('0')).arg(safe, extension);
}

int RunRender(const RenderRequest& asked) {
    // Without --study the charts have the studies the window draws.
    RenderRequest request = asked;
    if (request.history.studies.empty()) {
        request.history.studies = StoredStudiesForCommandLine();
    }
    // `all` chooses the batch into a directory; otherwise one file is written at `output`.
    return request.all ? RenderAll(request) : RenderOne(request);
}
