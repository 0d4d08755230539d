#include "cli/dump_all.h"

#include <QDir>

#include "chart/bars.h"
#include "chart/chart_navigator.h"
#include "cli/batch_run.h"
#include "cli/cli.h"
#include "cli/render.h"
#include "platform/safe_file.h"

int RunDumpAll(const QString& masterPath, const QString& folder, const HistoryRequest& request) {
    return RunBatch(masterPath, folder, "Writing", "files",
                    [&](CBars& bars, ChartNavigator& navigator, int row, const std::string& symbol,
                        FailureCollector& collector) {
                        std::string csv;
                        std::string problem;
                        if (!DumpCurrentSecurity(bars, navigator, request, csv, problem)) {
                            collector.ShowMessage(problem, MessageIcon::kError);
                            return;
                        }
                        const QString path = QDir(folder).filePath(
                            ChartFileName(row + 1, QString::fromStdString(symbol),
                                          QStringLiteral("csv"), bars.GetSymbolCount()));
                        // Like the batch render's charts, the files are not waited for on the disk:
                        // a batch can be run again.
                        QString error;
                        if (!WriteFileSafely(path, QByteArray::fromStdString(csv), &error,
                                             SafeFileWriter::Durability::kNoSync)) {
                            collector.ShowMessage(error.toStdString(), MessageIcon::kError);
                        }
                    });
}
