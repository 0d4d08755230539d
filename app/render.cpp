#include "app/render.h"

#include <QDir>
#include <QImage>
#include <QMutex>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/cli.h"
#include "chart/bars.h"
#include "chart/chart_painting.h"
#include "platform/notifier.h"

namespace {

// Messages of the engines of all workers, printed whole.
class LockedStderrNotifier : public Notifier {
public:
    void ShowMessage(const std::string& text, MessageIcon) override {
        QMutexLocker lock(&m_mutex);
        std::fprintf(stderr, "grafton: %s\n", text.c_str());
    }

private:
    QMutex m_mutex;
};

bool IsPdf(const QString& path) {
    return path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
}

// Draws the current chart of `bars` into `path`.
bool WriteChart(CBars& bars, const QString& path, const QSize& size, bool printing) {
    if (IsPdf(path)) {
        QPdfWriter writer(path);
        writer.setPageSize(
            QPageSize(QSizeF(size), QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setCreator(QStringLiteral("Grafton"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            return false;
        }
        PaintChart(painter, bars, size, QSize(writer.width(), writer.height()), printing);
        return painter.end();
    }
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PaintChart(painter, bars, size, size, printing);
    }
    return image.save(path, "PNG");
}

void ReportWriteFailure(const QString& path) {
    std::fprintf(stderr, "grafton: cannot write %s\n", qPrintable(QDir::toNativeSeparators(path)));
}

int RenderOne(const RenderRequest& request) {
    LockedStderrNotifier notifier;
    CBars bars(&notifier);
    if (!OpenMasterFromCommandLine(bars, request.masterPath)) {
        return 1;
    }
    if (bars.GetSymbolCount() == 0) {
        std::fprintf(stderr, "grafton: %s holds no securities\n", qPrintable(request.masterPath));
        return 1;
    }
    if (!request.symbol.isEmpty()) {
        if (bars.SearchSetSymbolIndex(request.symbol.toLocal8Bit().constData()) != 0) {
            return 1;
        }
    } else if (bars.LoadCurrentSymbol() != 0) {
        return 1;
    }
    if (!bars.IsSeriesLoaded()) {
        return 1;
    }
    if (!WriteChart(bars, request.output, request.size, request.printing)) {
        ReportWriteFailure(request.output);
        return 1;
    }
    return 0;
}

// Each worker opens the directory in an engine of its own and draws every row r with
// r % workers == its number.
int RenderAll(const RenderRequest& request) {
    if (!QDir().mkpath(request.output)) {
        ReportWriteFailure(request.output);
        return 1;
    }
    LockedStderrNotifier notifier;
    {
        CBars probe(&notifier);
        if (!OpenMasterFromCommandLine(probe, request.masterPath)) {
            return 1;
        }
    }
    const int workers = std::max(1, std::min(QThread::idealThreadCount(), 2));
    std::atomic<int> failures{0};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int worker = 0; worker < workers; ++worker) {
        threads.emplace_back(QThread::create([&, worker] {
            CBars bars(&notifier);
            if (!OpenMasterFromCommandLine(bars, request.masterPath)) {
                failures++;
                return;
            }
            for (int row = worker; row < bars.GetSymbolCount(); row += workers) {
                bars.MoveSymbolIndex(row - bars.GetCurrentIndex());
                if (!bars.IsSeriesLoaded()) {
                    failures++;
                    continue;
                }
                const QString path =
                    QDir(request.output)
                        .filePath(ChartFileName(
                            row + 1, QString::fromLocal8Bit(bars.GetSymbol(row)), request.format));
                if (!WriteChart(bars, path, request.size, request.printing)) {
                    ReportWriteFailure(path);
                    failures++;
                }
            }
        }));
        threads.back()->start();
    }
    for (auto& thread : threads) {
        thread->wait();
    }
    if (failures > 0) {
        std::fprintf(stderr, "grafton: %d of the charts could not be written\n", failures.load());
        return 1;
    }
    return 0;
}

}  // namespace

QString ChartFileName(int row, const QString& symbol, const QString& extension) {
    QString safe;
    for (const QChar c : symbol) {
        const bool plain = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                           c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('_');
        safe += plain ? c : QLatin1Char('_');
    }
    return QStringLiteral("%1_%2.%3").arg(row, 3, 10, QLatin1Char('0')).arg(safe, extension);
}

int RunRender(const RenderRequest& request) {
    return request.all ? RenderAll(request) : RenderOne(request);
}
