#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/graftonapp.h"
#include "cli/backtest_command.h"
#include "cli/cli.h"
#include "cli/command_line.h"
#include "cli/dump_all.h"
#include "cli/render.h"
#include "res/version.h"

namespace {

// Qt falls back to /tmp/runtime-<user> with a warning on every start when the session has no
// runtime directory (as under cron, ssh or CI); provide that same directory quietly.
void EnsureRuntimeDirectory() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        return;
    }
    const QByteArray user =
        qEnvironmentVariableIsEmpty("USER") ? QByteArray::number(::getuid()) : qgetenv("USER");
    const QByteArray directory = "/tmp/runtime-" + user;
    struct stat info;
    if ((::mkdir(directory.constData(), 0700) == 0 || errno == EEXIST) &&
        ::lstat(directory.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == ::getuid() && (info.st_mode & 0077) == 0) {
        qputenv("XDG_RUNTIME_DIR", directory);
    }
}

// The window needs Qt Widgets; rendering needs Qt Gui (fonts, images) but no window, which the
// offscreen platform serves wherever no other platform was asked for; the rest needs Qt Core.
std::unique_ptr<QCoreApplication> MakeApplication(RunMode mode, int& argc, char** argv) {
    switch (mode) {
        case RunMode::kWindow:
            return std::make_unique<QApplication>(argc, argv);
        case RunMode::kRender:
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
                qputenv("QT_QPA_PLATFORM", "offscreen");
            }
            return std::make_unique<QGuiApplication>(argc, argv);
        default:
            return std::make_unique<QCoreApplication>(argc, argv);
    }
}

// Qt's applications take -style and --style for themselves (the widgets' style) and leave them out
// of the arguments they hand on; for --render it names the chart's style, so it reaches the parser
// as --chart-style.
void KeepChartStyleOption(RunMode mode, int argc, char** argv) {
    static std::vector<std::string> renamed;
    if (mode != RunMode::kRender) {
        return;
    }
    renamed.reserve(static_cast<std::size_t>(argc));
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        for (const char* name : {"--style", "-style"}) {
            const std::string prefix = std::string(name) + "=";
            if (argument == name || argument.rfind(prefix, 0) == 0) {
                renamed.push_back("--chart-style" + argument.substr(std::strlen(name)));
                argv[i] = renamed.back().data();
                break;
            }
        }
    }
}

int RunWindow(QCoreApplication& app, const CommandLine& line) {
    CGraftonApp grafton;
    CGraftonApp::StartOptions options;
    options.file = line.masterPath;
    options.showSplash = line.showSplash;
    options.formulasFolder = line.formulasFolder;
    if (!grafton.InitInstance(options)) {
        return 1;
    }
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    EnsureRuntimeDirectory();
    const RunMode mode = PeekRunMode(argc, argv);
    KeepChartStyleOption(mode, argc, argv);
    const std::unique_ptr<QCoreApplication> app = MakeApplication(mode, argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("grafton"));
    QCoreApplication::setApplicationVersion(QLatin1String(kGraftonVersion));

    CommandLine line;
    if (!ParseCommandLine(*app, line)) {
        return 2;
    }
    switch (line.mode) {
        case RunMode::kList:
            return RunList(line.masterPath);
        case RunMode::kDump:
            return line.dumpAll ? RunDumpAll(line.masterPath, line.dumpFolder, line.history)
                                : RunDump(line.dumpSymbol, line.masterPath, line.history);
        case RunMode::kScan:
            return RunScanCommand(line.scan);
        case RunMode::kBacktest:
            return RunBacktestCommand(line.backtest);
        case RunMode::kRender:
            return RunRender(line.render);
        default:
            return RunWindow(*app, line);
    }
}
