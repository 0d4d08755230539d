/*
 * Renders charts from the command line: one security into one file, or every security of a
 * directory into a folder. RunRender picks RenderOne or RenderAll. RenderOne opens the directory
 * with a notifier that prints to standard error, chooses the security, applies the history request
 * and writes the file through WriteChart. RenderAll checks the folder once and opens the directory
 * once. It then starts one or two QThreads, each with its own CBars, ChartNavigator and
 * FailureCollector; the workers share only the atomic done and total counters that the main
 * thread's progress line reads. After every thread has finished, the failures are printed in row
 * order, and the exit status is 1 if there were any.
 */
#include "app/render.h"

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

#include "app/chart_export.h"
#include "app/cli.h"
#include "app/stderr_notifier.h"
#include "chart/bars.h"
#include "chart/chart_navigator.h"
#include "chart/symbol_choice.h"
#include "platform/notifier.h"
#include "platform/safe_file.h"
#include "quotes/text_encoding.h"
#include "view/chart_painting.h"

namespace {

// The failures of one worker of a batch, each with its row, printed in row order once the batch
// is done: the particulars (the file and the reason) where the engine gave them.
class FailureCollector : public Notifier {
public:
    // The row orders the printed failures; text already carries the symbol prefix when one was
    // set.
    struct Failure {
        int row;
        std::string text;
    };
    // Called before each row's work, so every message the engine sends while on that row is tagged
    // with the row and its symbol.
    void SetRow(int row, std::string symbol) {
        m_row = row;
        m_symbol = std::move(symbol);
    }
    // With symbol "IBM" and text "no data" this stores "IBM: no data"; with no symbol set, the
    // text is stored bare.
    void ShowMessage(const std::string& text, MessageIcon) override {
        failures.push_back({m_row, m_symbol.empty() ? text : m_symbol + ": " + text});
    }
    // The detail replaces the text when present, because it holds the file and the reason.
    void ShowDetailedMessage(const std::string& text, MessageIcon icon,
                             const std::string& detail) override {
        ShowMessage(detail.empty() ? text : detail, icon);
    }
    // The main thread reads this only after the worker's thread has been waited for.
    std::vector<Failure> failures;

private:
    // Stays -1 until the first SetRow, so messages from opening the directory carry row -1 and
    // print before every row's failures.
    int m_row = -1;
    std::string m_symbol;
};

// The vector comes in by value and the caller moves it in. The sort is stable, so one row's
// messages, and the row -1 messages of several workers, keep the order in which they were
// gathered.
void PrintInRowOrder(std::vector<FailureCollector::Failure> failures) {
    std::stable_sort(failures.begin(), failures.end(),
                     [](const auto& a, const auto& b) { return a.row < b.row; });
    for (const auto& failure : failures) {
        std::fprintf(stderr, "grafton: %s\n", failure.text.c_str());
    }
}

// Draws the chart `navigator` shows of the current security of `bars` into `path` as `format`;
// `error` says why it could not be written.
bool WriteChart(CBars& bars, ChartNavigator& navigator, const QString& path, ChartFormat format,
                const QSize& size, bool printing, ChartFileWrite write, QString& error) {
    // The picture is taken once at the requested size, and the painter callback draws it into
    // whatever target size WriteChartFile passes.
    const ChartPicture picture = navigator.Picture(ChartSize(size), printing);
    return WriteChartFile(
        path, format, size,
        [&](QPainter& painter, QSize target) { PaintChart(painter, bars, size, target, picture); },
        write, &error);
}

// "Rendering 120 of 532" on standard error while a batch runs, when that is a terminal: written
// over itself, and cleared at the end so that what follows starts on a clean line.
class ProgressLine {
public:
    // Progress is drawn only when standard error is a terminal, so redirected output gets no
    // carriage-return lines.
    ProgressLine() : m_shown(::isatty(STDERR_FILENO) == 1) {}
    void Show(int done, int total) {
        if (m_shown && total > 0) {
            // fprintf's count of written characters is kept so Clear can blank exactly that width.
            // done counts finished rows, so done 119 of 532 shows "Rendering 120 of 532", and min
            // caps the last to 532 of 532.
            m_length =
                std::fprintf(stderr, "\rRendering %d of %d", std::min(done + 1, total), total);
            std::fflush(stderr);
        }
    }
    void Clear() {
        if (m_shown && m_length > 0) {
            // %*s pads an empty string to m_length spaces; the closing \r puts the cursor back at
            // the start of the line.
            std::fprintf(stderr, "\r%*s\r", m_length, "");
            std::fflush(stderr);
        }
    }

private:
    bool m_shown;
    int m_length = 0;
};

// How often the main thread wakes from waiting on a worker to redraw the progress line.
constexpr int kProgressIntervalMs = 100;

void ReportWriteFailure(const QString& error) {
    std::fprintf(stderr, "grafton: %s\n", error.toLocal8Bit().constData());
}

// Returns the process exit status. Engine messages go straight to standard error through the
// StderrNotifier.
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
    // The command line's UTF-8 symbol is converted to Windows-1252 before the engine searches for
    // it; a nonzero search result ends the run.
    if (!request.symbol.isEmpty()) {
        const std::string symbol =
            CommandLineSymbol(bars, Utf8ToWindows1252(request.symbol.toStdString()));
        if (bars.SearchSetSymbolIndex(symbol.c_str()) != 0) {
            return 1;
        }
    } else if (bars.LoadCurrentSymbol() != 0) {
        return 1;
    }
    // A security chosen but with no series loaded ends the run without a message of its own here.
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
    // error is filled in advance, so a path whose extension names no format is reported with this
    // refusal text; WriteChart does not run in that case.
    QString error = ChartNameRefusal(QDir::toNativeSeparators(request.output));
    if (!format || !WriteChart(bars, navigator, request.output, *format, request.size,
                               request.printing, ChartFileWrite::kReplaceWhenComplete, error)) {
        ReportWriteFailure(error);
        return 1;
    }
    return 0;
}

// Each worker opens the directory in an engine of its own and draws every row r with
// r % workers == its number.
int RenderAll(const RenderRequest& request) {
    // A folder that takes no file is told once, not once a chart.
    QString error;
    // With an error_code, create_directories does not throw, and a folder that already exists is
    // not an error.
    std::error_code made;
    std::filesystem::create_directories(QFile::encodeName(request.output).toStdString(), made);
    if (made) {
        ReportWriteFailure(QStringLiteral("cannot write %1: %2")
                               .arg(QDir::toNativeSeparators(request.output),
                                    QString::fromLocal8Bit(made.message())));
        return 1;
    }
    if (!FolderTakesNewFiles(request.output, &error)) {
        ReportWriteFailure(error);
        return 1;
    }
    {
        // The directory is opened once on this thread so that an unreadable directory is reported
        // once and no thread starts. The probe engine is destroyed at the end of the block.
        StderrNotifier notifier;
        CBars probe(&notifier);
        if (!OpenMasterFromCommandLine(probe, request.masterPath)) {
            return 1;
        }
    }
    const std::optional<ChartFormat> named = ChartFormatNamed(request.format);
    // A format name that is empty or unknown falls back to PNG.
    const ChartFormat format = named.value_or(ChartFormat::kPng);
    const QString extension = ChartFormatExtension(format);
    // One worker when idealThreadCount reports 1 or less, otherwise two.
    const int workers = std::max(1, std::min(QThread::idealThreadCount(), 2));
    // Atomic because the workers write them while the main thread reads them for the progress
    // line.
    std::atomic<int> done{0};
    std::atomic<int> total{0};
    // Sized before any thread starts and never resized, so the reference each thread holds stays
    // valid.
    std::vector<FailureCollector> collectors(static_cast<std::size_t>(workers));
    std::vector<std::unique_ptr<QThread>> threads;
    for (int worker = 0; worker < workers; ++worker) {
        FailureCollector& collector = collectors[static_cast<std::size_t>(worker)];
        // The lambda holds references to locals of this function. These outlive the thread because
        // every thread is waited for below before the function returns.
        threads.emplace_back(QThread::create([&, worker] {
            CBars bars(&collector);
            bars.SetChartLooks(request.looks);
            ChartNavigator navigator(bars);
            // If this fails, the worker ends; the engine's messages are already in the collector
            // with row -1 and count as failures.
            if (!OpenMasterFromCommandLine(bars, request.masterPath)) {
                return;
            }
            total = bars.GetSymbolCount();
            // With two workers, worker 0 takes rows 0, 2, 4… and worker 1 takes rows 1, 3, 5….
            // done grows for every row, including those left by continue, because the increment
            // sits in the for header.
            for (int row = worker; row < bars.GetSymbolCount(); row += workers, ++done) {
                const std::string symbol = Windows1252ToUtf8(bars.GetSymbol(row));
                collector.SetRow(row, symbol);
                // MoveSymbolIndex takes a relative step, so the distance from the current row is
                // passed.
                bars.MoveSymbolIndex(row - bars.GetCurrentIndex());
                if (!bars.IsSeriesLoaded()) {
                    continue;  // the engine has told the collector why
                }
                // Files are numbered from 1, with the number padded according to the symbol count.
                const QString path =
                    QDir(request.output)
                        .filePath(ChartFileName(row + 1, QString::fromStdString(symbol), extension,
                                                bars.GetSymbolCount()));
                std::string problem;
                if (!ApplyHistoryRequest(bars, navigator, request.history, ChartSize(request.size),
                                         problem)) {
                    collector.ShowMessage(problem, MessageIcon::kError);
                    continue;
                }
                QString failure;
                if (!WriteChart(bars, navigator, path, format, request.size, request.printing,
                                ChartFileWrite::kInBatch, failure)) {
                    collector.ShowMessage(failure.toStdString(), MessageIcon::kError);
                }
            }
        }));
        threads.back()->start();
    }
    ProgressLine progress;
    // Threads are waited for in order. wait returns false when the 100 ms deadline passes, which
    // redraws the progress line; a thread that has already finished returns at once.
    for (const auto& thread : threads) {
        while (!thread->wait(QDeadlineTimer(kProgressIntervalMs))) {
            progress.Show(done, total);
        }
    }
    // The progress line is blanked before failures are printed, so they start on a clean line.
    progress.Clear();
    std::vector<FailureCollector::Failure> failures;
    for (int worker = 0; worker < workers; ++worker) {
        const auto& found = collectors[static_cast<std::size_t>(worker)].failures;
        failures.insert(failures.end(), found.begin(), found.end());
    }
    if (!failures.empty()) {
        // The count is taken before the move. It counts collected messages, including those with
        // row -1.
        const std::size_t count = failures.size();
        PrintInRowOrder(std::move(failures));
        std::fprintf(stderr, "grafton: %zu of the charts could not be written\n", count);
        return 1;
    }
    return 0;
}

}  // namespace

// Any character outside ASCII letters, digits, '.', '-' and '_' becomes '_'. The number is
// zero-padded to 3 digits, or to the digit count of rows if that is more: row 7 of 532 with symbol
// "BRK/A" and extension "png" gives "007_BRK_A.png", and row 7 of 12000 gives "00007_…".
QString ChartFileName(int row, const QString& symbol, const QString& extension, int rows) {
    QString safe;
    for (const QChar c : symbol) {
        const bool plain = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                           c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('_');
        safe += plain ? c : QLatin1Char('_');
    }
    const int digits = std::max(3, static_cast<int>(QString::number(rows).size()));
    return QStringLiteral("%1_%2.%3").arg(row, digits, 10, QLatin1Char('0')).arg(safe, extension);
}

int RunRender(const RenderRequest& request) {
    return request.all ? RenderAll(request) : RenderOne(request);
}
