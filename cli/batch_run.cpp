#include "cli/batch_run.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

#include <unistd.h>

#include "chart/bars.h"
#include "chart/chart_navigator.h"
#include "cli/cli.h"
#include "cli/stderr_notifier.h"
#include "export/chart_export.h"
#include "platform/safe_file.h"
#include "quotes/security_pass.h"
#include "quotes/text_encoding.h"

namespace {

constexpr int kProgressIntervalMs = 100;

void ReportWriteFailure(const QString& error) {
    std::fprintf(stderr, "grafton: %s\n", error.toLocal8Bit().constData());
}

// What one thread of a batch keeps from one security to the next.
struct BatchWorker {
    FailureCollector collector;
    CBars bars{&collector};
    ChartNavigator navigator{bars};
    bool opened = false;
};

// A folder removed or filled while the batch runs fails every file after: it is told once, and
// the batch ends.
class FolderWatch {
public:
    explicit FolderWatch(const QString& folder) : m_folder(folder) {}

    // After a failed row: false when the folder no longer takes files.
    bool StillTakesFiles() {
        QString error;
        if (FolderTakesNewFiles(m_folder, &error)) {
            return true;
        }
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_problem.isEmpty()) {
            m_problem = error;
        }
        return false;
    }
    const QString& Problem() const { return m_problem; }

private:
    QString m_folder;
    std::mutex m_mutex;
    QString m_problem;
};

}  // namespace

ProgressLine::ProgressLine(const char* verb)
    : m_verb(verb), m_shown(::isatty(STDERR_FILENO) == 1) {}

void ProgressLine::Show(int done, int total) {
    if (m_shown && total > 0) {
        m_length = std::fprintf(stderr, "\r%s %d of %d", m_verb, std::min(done + 1, total), total);
        std::fflush(stderr);
    }
}

void ProgressLine::Clear() {
    if (m_shown && m_length > 0) {
        std::fprintf(stderr, "\r%*s\r", m_length, "");
        std::fflush(stderr);
    }
}

namespace {

// The folder made where it is missing; false, having said why, when it takes no file: that is
// told once, not once a security.
bool PrepareFolder(const QString& folder) {
    QString error;
    std::error_code made;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), made);
    if (made) {
        ReportWriteFailure(
            QStringLiteral("cannot write %1: %2")
                .arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(made.message())));
        return false;
    }
    if (!FolderTakesNewFiles(folder, &error)) {
        ReportWriteFailure(error);
        return false;
    }
    return true;
}

// The rows of the directory's table; -1, having said why, when it cannot be opened.
int CountRows(const QString& masterPath) {
    StderrNotifier notifier;
    CBars probe(&notifier);
    return OpenMasterFromCommandLine(probe, masterPath) ? probe.GetSymbolCount() : -1;
}

}  // namespace

int RunBatch(const QString& masterPath, const QString& folder, const char* verb, const char* noun,
             const BatchStep& step) {
    if (!PrepareFolder(folder)) {
        return 1;
    }
    const int rows = CountRows(masterPath);
    if (rows < 0) {
        return 1;
    }
    FolderWatch watch(folder);
    PassControl control;
    ProgressLine progress(verb);
    auto makeWorker = [&] {
        auto worker = std::make_unique<BatchWorker>();
        worker->opened = OpenMasterFromCommandLine(worker->bars, masterPath);
        return [&, worker = std::move(worker)](int row, std::string& problem) {
            CBars& bars = worker->bars;
            FailureCollector& collector = worker->collector;
            if (!worker->opened || row >= bars.GetSymbolCount()) {
                problem = "the directory could not be read again";
                return false;
            }
            const std::string symbol = Windows1252ToUtf8(bars.GetSymbol(row));
            collector.SetRow(row, symbol);
            // The engine tells the collector why a security does not load.
            if (bars.LoadRow(row) == 0 && bars.IsSeriesLoaded()) {
                step(bars, worker->navigator, row, symbol, collector);
            }
            if (collector.failures.empty()) {
                return true;
            }
            if (!watch.StillTakesFiles()) {
                control.cancel = true;
                return false;  // told once with the folder
            }
            for (const FailureCollector::Failure& failure : collector.failures) {
                problem += (problem.empty() ? "" : "\ngrafton: ") + failure.text;
            }
            return false;
        };
    };
    const PassOutcome outcome = RunSecurityPass(
        rows, makeWorker,
        {kPassThreads, &control, [&progress](int done, int total) { progress.Show(done, total); },
         kProgressIntervalMs});
    progress.Clear();
    for (const RowFailure& failure : outcome.failures) {
        if (!failure.problem.empty()) {
            std::fprintf(stderr, "grafton: %s\n", failure.problem.c_str());
        }
    }
    if (!watch.Problem().isEmpty()) {
        ReportWriteFailure(watch.Problem());
    }
    const auto written = static_cast<std::size_t>(outcome.done) - outcome.failures.size();
    const auto unwritten = static_cast<std::size_t>(rows) - written;
    if (unwritten > 0) {
        std::fprintf(stderr, "grafton: %zu of the %s could not be written\n", unwritten, noun);
        return 1;
    }
    return 0;
}
