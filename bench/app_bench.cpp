// The window: start-up to the first chart, and a Next step with its repaint.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QListWidget>
#include <QWheelEvent>
#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/drawing_keeper.h"
#include "app/graftonapp.h"
#include "app/graftondoc.h"
#include "app/mainframe.h"
#include "chart/bars.h"
#include "chart/chart_navigator.h"
#include "dialogs/gotodlg.h"
#include "drawings/bar_timeline.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"
#include "scan/formula_study.h"
#include "tests/support/app_start.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/sample_quotes.h"
#include "view/graftonview.h"

extern char** environ;

namespace {

const TempDir& Sample() {
    static const std::unique_ptr<TempDir> dir = [] {
        auto made = std::make_unique<TempDir>();
        WriteSampleQuoteDirectory(made->path());
        return made;
    }();
    return *dir;
}

// From process start to the first chart painted: the program ends itself right after it (the
// GRAFTON_EXIT_AFTER_FIRST_CHART hook), with the splash as a user sees it.
void BM_StartUpToFirstChart(benchmark::State& state) {
    TempDir config;
    std::vector<std::string> environment = {
        "GRAFTON_EXIT_AFTER_FIRST_CHART=1", "QT_QPA_PLATFORM=offscreen",
        "XDG_CONFIG_HOME=" + config.path(), "XDG_RUNTIME_DIR=" + config.path()};
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = GRAFTON_BINARY;
    std::string master = Sample().path() + "/MASTER";
    char* argv[] = {program.data(), master.data(), nullptr};
    for (auto _ : state) {
        pid_t pid;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
            state.SkipWithError("cannot start grafton");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("grafton did not end cleanly");
        }
    }
}
BENCHMARK(BM_StartUpToFirstChart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_NextStepWithRepaint(benchmark::State& state) {
    TempDir config;
    const std::unique_ptr<CGraftonApp> app = StartApp(
        config.path(), nullptr, QString::fromStdString(Sample().path() + "/MASTER"), false, false);
    if (app == nullptr) {
        state.SkipWithError("start-up failed");
        return;
    }
    CGraftonView& view = app->View();
    for (auto _ : state) {
        if (!app->Document().Bars().HasNextSymbol()) {
            app->Document().Bars().RewindSymbolIndex();
        }
        view.OnSelectNext();
        view.repaint();
    }
}
BENCHMARK(BM_NextStepWithRepaint)->Unit(benchmark::kMicrosecond);

// Opening Go To on a table of 3000 rows (255 in MASTER, 2745 in XMASTER) in name order, until the
// dialog has been shown with the current line selected; the dialog is then closed.
void BM_OpenGoToWith3000Rows(benchmark::State& state) {
    TempDir config, quotes;
    WriteManySecurities(quotes.path(), 255, 2745, 3);
    SettingsStore settings(QString::fromStdString(config.path()));
    settings.OpenKey(QLatin1String(SettingsKeys::kProductKeyPath));
    settings.SetInt(QLatin1String(SettingsKeys::kGoToDialog), QLatin1String(SettingsKeys::kSorting),
                    2);
    CBars bars;
    bars.SetMasterPath(quotes.File("MASTER").c_str());
    bars.ReadMaster();
    bars.MoveSymbolIndex(2000);
    for (auto _ : state) {
        CGoToDialog dialog(settings);
        dialog.m_pBars = &bars;
        dialog.show();
        QApplication::processEvents();
        if (dialog.List()->count() != 3000 || dialog.List()->currentItem() == nullptr) {
            state.SkipWithError("the list is not complete");
        }
        dialog.close();
    }
}
BENCHMARK(BM_OpenGoToWith3000Rows)->Unit(benchmark::kMillisecond);

// File, Open of a quote directory in the running window to its first chart painted: a
// directory of one security of 65,534 intraday records (the most a file holds: 65,535 records
// with its header) (0), or of 3,000 securities, 255 in MASTER and 2,745 in XMASTER (1). Two
// copies of the directory take turns, so that each open is of another directory.
void BM_OpenToFirstChart(benchmark::State& state) {
    TempDir config, first, second;
    for (const TempDir* dir : {&first, &second}) {
        if (state.range(0) == 0) {
            QuoteDirectoryWriter writer;
            writer.AddSecurity(IntradaySecurity(65534));
            writer.Write(dir->path());
        } else {
            WriteManySecurities(dir->path(), 255, 2745, 200);
        }
    }
    const std::unique_ptr<CGraftonApp> app =
        StartApp(config.path(), nullptr, QString(), false, false);
    if (app == nullptr) {
        state.SkipWithError("start-up failed");
        return;
    }
    state.SetLabel(state.range(0) == 0 ? "65,535-record file" : "3,000 securities");
    CGraftonView& view = app->View();
    bool odd = false;
    for (auto _ : state) {
        odd = !odd;
        const TempDir& dir = odd ? first : second;
        if (!app->OpenDocumentFile(QString::fromStdString(dir.File("MASTER")))) {
            state.SkipWithError("the directory did not open");
            break;
        }
        view.repaint();
    }
}
BENCHMARK(BM_OpenToFirstChart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The program on one security of 65,534 intraday records (the most a file holds), its chart
// 1920x1080 pixels, the whole file read by a first step back.
class FullHistoryWindow {
public:
    explicit FullHistoryWindow(benchmark::State& state, ChartStudies studies = {}) {
        QuoteDirectoryWriter writer;
        writer.AddSecurity(IntradaySecurity(65534));
        writer.Write(m_quotes.path());
        m_app = StartApp(m_config.path(), nullptr, QString::fromStdString(m_quotes.File("MASTER")),
                         false, false);
        if (m_app == nullptr) {
            state.SkipWithError("start-up failed");
            return;
        }
        CMainFrame& frame = m_app->Frame();
        CGraftonView& view = m_app->View();
        frame.resize(frame.width() + 1920 - view.width(), frame.height() + 1080 - view.height());
        QApplication::processEvents();
        if (view.size() != QSize(1920, 1080)) {
            state.SkipWithError("the chart is not 1920x1080");
            return;
        }
        m_app->Document().Bars().SetStudies(std::move(studies));
        view.ScrollPages(1);
        view.repaint();
        ready = true;
    }
    CGraftonView& View() { return m_app->View(); }
    CBars& Bars() { return m_app->Document().Bars(); }
    DrawingKeeper& Drawings() { return m_app->Drawings(); }
    bool ready = false;

private:
    TempDir m_config, m_quotes;
    std::unique_ptr<CGraftonApp> m_app;
};

// A wheel notch back in time or forward again (a tenth of the bars shown), with the repaint, at
// every step of the benchmark.
void WheelStepsWithRepaint(benchmark::State& state, CGraftonView& view) {
    const QPointF at(view.width() / 2.0, view.height() / 2.0);
    int direction = 120;
    for (auto _ : state) {
        QWheelEvent wheel(at, view.mapToGlobal(at), QPoint(), QPoint(0, direction), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &wheel);
        view.repaint();
        direction = -direction;
    }
}

// The scroll step through the whole history.
void BM_ScrollStepWithRepaint65535At1920x1080(benchmark::State& state) {
    FullHistoryWindow window(state);
    if (!window.ready)
        return;
    CGraftonView& view = window.View();
    WheelStepsWithRepaint(state, view);
}
BENCHMARK(BM_ScrollStepWithRepaint65535At1920x1080)->Unit(benchmark::kMicrosecond);

// The same with three panes (RSI, MACD, Stochastic) and two studies over the price (Bollinger
// Bands, an EMA): the studies were computed once, when they were chosen.
void BM_ScrollStepWithStudiesRepaint65535At1920x1080(benchmark::State& state) {
    ChartStudies studies;
    for (StudyKind kind : {StudyKind::kBollinger, StudyKind::kEma, StudyKind::kRsi,
                           StudyKind::kMacd, StudyKind::kStochastic}) {
        studies.push_back(DefaultChartStudy(kind));
    }
    FullHistoryWindow window(state, studies);
    if (!window.ready)
        return;
    CGraftonView& view = window.View();
    WheelStepsWithRepaint(state, view);
}
BENCHMARK(BM_ScrollStepWithStudiesRepaint65535At1920x1080)->Unit(benchmark::kMicrosecond);

// Two panes of built-in studies (RSI, Stochastic), then two panes of formulas computing the same
// kind of thing: a scroll step costs the same, the formulas' values being computed once.
void BM_ScrollStepWithTwoPanes65535At1920x1080(benchmark::State& state) {
    ChartStudies studies;
    if (state.range(0) == 0) {
        studies.push_back(DefaultChartStudy(StudyKind::kRsi));
        studies.push_back(DefaultChartStudy(StudyKind::kStochastic));
    } else {
        std::vector<std::shared_ptr<const FormulaDefinition>> formulas;
        for (const char* text :
             {"pane levels 30 70 scale 0 100\nline r = rsi(close, 14)\n",
              "param n = 14\npane levels 20 80 scale 0 100\n"
              "line k = 100 * (close - lowest(low, n)) / (highest(high, n) - lowest(low, n))\n"
              "line d = sma(k, 3)\n"}) {
            auto formula = std::make_shared<FormulaDefinition>();
            FormulaTextError error;
            ParseFormulaText("f" + std::to_string(formulas.size()), text, *formula, error);
            formulas.push_back(formula);
        }
        for (const StudyKind kind : InstallFormulas(formulas)) {
            studies.push_back(DefaultChartStudy(kind));
        }
    }
    FullHistoryWindow window(state, studies);
    if (!window.ready)
        return;
    state.SetLabel(state.range(0) == 0 ? "built-in" : "formulas");
    WheelStepsWithRepaint(state, window.View());
}
BENCHMARK(BM_ScrollStepWithTwoPanes65535At1920x1080)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Ctrl+Plus and Ctrl+Minus in turn, with the repaint.
void BM_ZoomStepWithRepaint65535At1920x1080(benchmark::State& state) {
    FullHistoryWindow window(state);
    if (!window.ready)
        return;
    CGraftonView& view = window.View();
    int steps = 1;
    for (auto _ : state) {
        view.ZoomBy(steps);
        view.repaint();
        steps = -steps;
    }
}
BENCHMARK(BM_ZoomStepWithRepaint65535At1920x1080)->Unit(benchmark::kMicrosecond);

// The scroll step with candlesticks on a logarithmic scale, axis labels and grid.
void BM_ScrollStepCandlesLog65535At1920x1080(benchmark::State& state) {
    FullHistoryWindow window(state);
    if (!window.ready)
        return;
    ChartLooks looks = window.Bars().GetChartLooks();
    looks.style = ChartStyle::kCandles;
    looks.scale = PriceScale::kLogarithmic;
    looks.axisLabels = state.range(0) != 0;
    looks.grid = state.range(0) != 0;
    window.Bars().SetChartLooks(looks);
    CGraftonView& view = window.View();
    view.repaint();
    WheelStepsWithRepaint(state, view);
}
BENCHMARK(BM_ScrollStepCandlesLog65535At1920x1080)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The scroll step without drawings (0) and with 50 of every kind (1) spread over the last 3,000
// bars, most of them trend lines, a few extended, each spanning 5 to 150 bars as people draw
// them: the drawings are placed among the bars once, so a step costs the lines in view alone.
void BM_ScrollStepWithDrawings65535At1920x1080(benchmark::State& state) {
    FullHistoryWindow window(state);
    if (!window.ready)
        return;
    if (state.range(0) != 0) {
        const ChartHistory* history = window.View().Navigator().History();
        if (history == nullptr || history->BarCount() < 3000) {
            state.SkipWithError("no history");
            return;
        }
        const BarTimeline timeline(history->Bars(), history->Period(), history->Intraday(),
                                   history->Seconds());
        DrawingSet set;
        std::mt19937 random(29);
        const int count = history->BarCount();
        std::uniform_int_distribution<int> bar(count - 3000, count - 1);
        std::uniform_int_distribution<int> span(5, 150);
        const DrawingKind kinds[] = {DrawingKind::kTrend,    DrawingKind::kTrend,
                                     DrawingKind::kTrend,    DrawingKind::kHorizontal,
                                     DrawingKind::kVertical, DrawingKind::kFibonacci,
                                     DrawingKind::kText};
        for (int i = 0; i < 50; ++i) {
            Drawing drawing = MakeDrawing(kinds[i % 7]);
            const int first = bar(random);
            const int ends[2] = {first, std::min(count - 1, first + span(random))};
            for (int end = 0; end < 2; ++end) {
                DrawingPoint& point = drawing.points[static_cast<std::size_t>(end)];
                timeline.PointAt(ends[end], point);
                point.price = history->Bars()[static_cast<std::size_t>(ends[end])].close;
            }
            drawing.extendRight = i % 5 == 0 && drawing.kind == DrawingKind::kTrend;
            drawing.text = "Note " + std::to_string(i);
            set.Add(drawing);
        }
        window.Drawings().Change(set, -1, QStringLiteral("Draw"));
    }
    state.SetLabel(state.range(0) == 0 ? "no drawings" : "50 drawings");
    CGraftonView& view = window.View();
    view.repaint();
    WheelStepsWithRepaint(state, view);
}
BENCHMARK(BM_ScrollStepWithDrawings65535At1920x1080)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The whole history in one view (Fit History): a repaint of all 65,534 bars at 1920x1080, the
// plain High-Low-Close bars (0) or candlesticks (1), a column a pixel.
void BM_FullHistoryRepaint65535At1920x1080(benchmark::State& state) {
    FullHistoryWindow window(state);
    if (!window.ready)
        return;
    if (state.range(0) != 0) {
        ChartLooks looks = window.Bars().GetChartLooks();
        looks.style = ChartStyle::kCandles;
        window.Bars().SetChartLooks(looks);
    }
    CGraftonView& view = window.View();
    view.FitHistory();
    view.repaint();
    for (auto _ : state) {
        view.repaint();
    }
}
BENCHMARK(BM_FullHistoryRepaint65535At1920x1080)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
