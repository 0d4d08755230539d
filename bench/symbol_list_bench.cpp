// The symbol list on a directory of 3000 securities (255 in MASTER, 2745 in XMASTER) of 5000
// records each: the list shown once the table is read, its last values filled in, and a keystroke
// in its filter.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QThread>
#include <memory>

#include "app/graftonapp.h"
#include "app/graftondoc.h"
#include "app/mainframe.h"
#include "app/styled_symbol_list_model.h"
#include "app/symbol_list_dock.h"
#include "chart/bars.h"
#include "res/command_ids.h"
#include "tests/support/app_start.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kInMaster = 255;
constexpr int kInXmaster = 2745;
constexpr int kRecords = 5000;

// The directory, written once (420 MB), and left alone for the few seconds after which the
// program keeps a parsed XMASTER instead of parsing it for every lookup, as for any directory
// that is not being written this moment.
const TempDir& Directory() {
    static const std::unique_ptr<TempDir> dir = [] {
        auto made = std::make_unique<TempDir>();
        QElapsedTimer written;
        written.start();
        WriteManySecurities(made->path(), kInMaster, kInXmaster, kRecords);
        QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, 3500 - written.elapsed())));
        return made;
    }();
    return *dir;
}

void ReadTable(CBars& bars) {
    bars.SetMasterPath((Directory().path() + "/MASTER").c_str());
    bars.ReadMaster();
}

bool WaitForValues(SymbolListModel& model) {
    if (!model.Reading()) {
        return true;
    }
    QSignalSpy read(&model, &SymbolListModel::LastValuesRead);
    return read.wait(60000);
}

// From the table read to the list painted with its 3000 rows; the reading of the values it starts
// is waited for outside the timing.
void BM_SymbolListShown3000(benchmark::State& state) {
    CBars bars;
    ReadTable(bars);
    StyledSymbolListModel model;
    SymbolListProxy proxy(model);
    SymbolTableView view;
    view.setModel(&proxy);
    view.resize(480, 900);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        model.SetTable(bars);
        view.scrollTo(proxy.index(2000, 0));
        view.viewport()->repaint();
        state.PauseTiming();
        if (proxy.rowCount() != kInMaster + kInXmaster || !WaitForValues(model)) {
            state.SkipWithError("the list is not complete");
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SymbolListShown3000)->Unit(benchmark::kMillisecond)->Iterations(20);

// Every row's last values read from its file of 5000 records, on two threads (wall time).
void BM_SymbolListLastValues3000x5000(benchmark::State& state) {
    CBars bars;
    ReadTable(bars);
    StyledSymbolListModel model;
    for (auto _ : state) {
        model.SetTable(bars);
        if (!WaitForValues(model)) {
            state.SkipWithError("the values did not come");
        }
    }
    const LastValues* last = model.Values(kInMaster + kInXmaster - 1);
    if (last == nullptr || last->records != kRecords) {
        state.SkipWithError("the last row was not read");
    }
}
BENCHMARK(BM_SymbolListLastValues3000x5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// A keystroke in the filter of the list shown in the window: typing the third letter of "gol"
// and taking it back in turn, each with the list repainted.
void BM_SymbolListFilterKeystroke3000(benchmark::State& state) {
    TempDir config;
    const std::unique_ptr<CGraftonApp> app =
        StartApp(config.path(), nullptr, QString::fromStdString(Directory().path() + "/MASTER"),
                 false, false);
    if (app == nullptr) {
        state.SkipWithError("start-up failed");
        return;
    }
    SymbolListDock& dock = app->SymbolList();
    app->Frame().Action(ID_VIEW_SYMBOL_LIST)->trigger();
    QApplication::processEvents();
    if (!WaitForValues(dock.Model())) {
        state.SkipWithError("the values did not come");
        return;
    }
    QLineEdit* filter = dock.Filter();
    filter->setText(QStringLiteral("go"));
    bool longer = true;
    for (auto _ : state) {
        if (longer) {
            filter->setText(QStringLiteral("gol"));
        } else {
            filter->backspace();
        }
        longer = !longer;
        dock.Table()->viewport()->repaint();
    }
    if (dock.Proxy().rowCount() == 0 || dock.Proxy().rowCount() == kInMaster + kInXmaster) {
        state.SkipWithError("the filter kept nothing or everything");
    }
}
BENCHMARK(BM_SymbolListFilterKeystroke3000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
