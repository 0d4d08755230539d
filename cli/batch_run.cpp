#include "cli/batch_run.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "chart/bars.h"
#include "chart/chart_navigator.h"
#include "cli/cli.h"
#include "cli/stderr_notifier.h"
#include "export/chart_export.h"
#include "platform/safe_file.h"
#include "quotes/text_encoding.h"

namespace {

void PrintInRowOrder(std::vector<FailureCollector::Failure> failures) {
    std::stable_sort(failures.begin(), failures.end(),
                     [](const auto& a, const auto& b) { return a.row < b.row; });
    for (const auto& failure : failures) {
        std::fprintf(stderr, "grafton: %s\n", failure.text.c_str());
    }
}

constexpr int kProgressIntervalMs = 100;

void ReportWriteFailure(const QString& error) {
    std::fprintf(stderr, "grafton: %s\n", error.toLocal8Bit().constData());
}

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

// Each worker opens the directory in an engine of its own and does every row r with
// r % workers == its number.
int RunBatch(const QString& masterPath, const QString& folder, const char* verb, const char* noun,
             const BatchStep& step) {
    // A folder that takes no file is told once, not once a security.
    QString error;
    std::error_code made;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), made);
    if (made) {
        ReportWriteFailure(
            QStringLiteral("cannot write %1: %2")
                .arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(made.message())));
        return 1;
    }
    if (!FolderTakesNewFiles(folder, &error)) {
        ReportWriteFailure(error);
        return 1;
    }
    {
        StderrNotifier notifier;
        CBars probe(&notifier);
        if (!OpenMasterFromCommandLine(probe, masterPath)) {
            return 1;
        }
    }
    const int workers = std::max(1, std::min(QThread::idealThreadCount(), 2));
    std::atomic<int> done{0};
    std::atomic<int> total{0};
    std::vector<FailureCollector> collectors(static_cast<std::size_t>(workers));
    std::vector<std::unique_ptr<QThread>> threads;
    for (int worker = 0; worker < workers; ++worker) {
        FailureCollector& collector = collectors[static_cast<std::size_t>(worker)];
        threads.emplace_back(QThread::create([&, worker] {
            CBars bars(&collector);
            ChartNavigator navigator(bars);
            if (!OpenMasterFromCommandLine(bars, masterPath)) {
                return;
            }
            total = bars.GetSymbolCount();
            for (int row = worker; row < bars.GetSymbolCount(); row += workers, ++done) {
                const std::string symbol = Windows1252ToUtf8(bars.GetSymbol(row));
                collector.SetRow(row, symbol);
                bars.MoveSymbolIndex(row - bars.GetCurrentIndex());
                if (!bars.IsSeriesLoaded()) {
                    continue;  // the engine has told the collector why
                }
                step(bars, navigator, row, symbol, collector);
            }
        }));
        threads.back()->start();
    }
    ProgressLine progress(verb);
    for (const auto& thread : threads) {
        while (!thread->wait(QDeadlineTimer(kProgressIntervalMs))) {
            progress.Show(done, total);
        }
    }
    progress.Clear();
    std::vector<FailureCollector::Failure> failures;
    for (int worker = 0; worker < workers; ++worker) {
        const auto& found = collectors[static_cast<std::size_t>(worker)].failures;
        failures.insert(failures.end(), found.begin(), found.end());
    }
    if (!failures.empty()) {
        const std::size_t count = failures.size();
        PrintInRowOrder(std::move(failures));
        std::fprintf(stderr, "grafton: %zu of the %s could not be written\n", count, noun);
        return 1;
    }
    return 0;
}
