#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/cli.h"
#include "app/graftonapp.h"
#include "app/render.h"

namespace {

// Whether an argument starts with `name` (so "--render=OUT" counts as --render).
bool HasArgument(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, std::strlen(name)) == 0) {
            return true;
        }
    }
    return false;
}

bool ParseSize(const QString& text, QSize& size) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return false;
    }
    size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
    return size.width() >= 1 && size.height() >= 1 && size.width() <= 20000 &&
           size.height() <= 20000;
}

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

}  // namespace

int main(int argc, char** argv) {
    EnsureRuntimeDirectory();
    // Rendering needs Qt Gui (fonts, images) but no window: the offscreen platform serves it
    // wherever no other platform was asked for.
    std::unique_ptr<QCoreApplication> app;
    const bool window = !HasArgument(argc, argv, "--list") && !HasArgument(argc, argv, "--dump") &&
                        !HasArgument(argc, argv, "--render") &&
                        !HasArgument(argc, argv, "--help") &&
                        !HasArgument(argc, argv, "--version") && !HasArgument(argc, argv, "-h") &&
                        !HasArgument(argc, argv, "-v");
    if (HasArgument(argc, argv, "--render")) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else if (window) {
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("grafton"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.8"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Grafton: a viewer for end-of-day quotes in MetaStock or CompuTrac quote directories."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption list(QStringLiteral("list"),
                                  QStringLiteral("Print the symbol table of MASTER."));
    const QCommandLineOption dump(QStringLiteral("dump"),
                                  QStringLiteral("Print the loaded series of SYMBOL as CSV."),
                                  QStringLiteral("SYMBOL"));
    const QCommandLineOption render(
        QStringLiteral("render"),
        QStringLiteral("Draw the chart into OUT (PNG, or PDF when OUT ends in .pdf); with --all, "
                       "OUT is a directory that receives one file per security."),
        QStringLiteral("OUT"));
    const QCommandLineOption symbol(QStringLiteral("symbol"),
                                    QStringLiteral("With --render: the security to draw."),
                                    QStringLiteral("SYMBOL"));
    const QCommandLineOption all(QStringLiteral("all"),
                                 QStringLiteral("With --render: every security."));
    const QCommandLineOption format(QStringLiteral("format"),
                                    QStringLiteral("With --render --all: png (default) or pdf."),
                                    QStringLiteral("FORMAT"), QStringLiteral("png"));
    const QCommandLineOption size(
        QStringLiteral("size"),
        QStringLiteral("With --render: the picture's size (default 1024x768)."),
        QStringLiteral("WxH"), QStringLiteral("1024x768"));
    const QCommandLineOption print(
        QStringLiteral("print"),
        QStringLiteral("With --render: paper colours and the print font."));
    for (const QCommandLineOption& option :
         {list, dump, render, symbol, all, format, size, print}) {
        parser.addOption(option);
    }
    parser.addPositionalArgument(
        QStringLiteral("MASTER"),
        QStringLiteral("The MASTER file of a quote directory; without "
                       "--list, --dump or --render it opens in the window."),
        QStringLiteral("[MASTER]"));
    const QCommandLineOption noSplash(
        QStringLiteral("no-splash"),
        QStringLiteral("Start the window without the splash picture."));
    parser.addOption(noSplash);
    parser.process(*app);

    const QStringList positional = parser.positionalArguments();
    if (window) {
        if (positional.size() > 1) {
            std::fprintf(stderr, "grafton: give at most one MASTER file (see --help)\n");
            return 2;
        }
        CGraftonApp grafton;
        CGraftonApp::StartOptions options;
        options.file = positional.value(0);
        options.showSplash = !parser.isSet(noSplash);
        if (!grafton.InitInstance(options)) {
            return 1;
        }
        return app->exec();
    }
    const int modes = int(parser.isSet(list)) + int(parser.isSet(dump)) + int(parser.isSet(render));
    if (modes > 1) {
        std::fprintf(stderr, "grafton: --list, --dump and --render do not go together\n");
        return 2;
    }
    if (positional.size() != 1) {
        std::fprintf(stderr, "grafton: give exactly one MASTER file (see --help)\n");
        return 2;
    }
    if (parser.isSet(dump)) {
        return RunDump(parser.value(dump), positional.front());
    }
    if (parser.isSet(render)) {
        RenderRequest request;
        request.masterPath = positional.front();
        request.output = parser.value(render);
        request.symbol = parser.value(symbol);
        request.all = parser.isSet(all);
        request.format = parser.value(format).toLower();
        request.printing = parser.isSet(print);
        if (!ParseSize(parser.value(size), request.size)) {
            std::fprintf(stderr, "grafton: --size wants WIDTHxHEIGHT, each 1 to 20000\n");
            return 2;
        }
        if (request.all && !request.symbol.isEmpty()) {
            std::fprintf(stderr, "grafton: --symbol and --all do not go together\n");
            return 2;
        }
        if (request.format != QLatin1String("png") && request.format != QLatin1String("pdf")) {
            std::fprintf(stderr, "grafton: --format is png or pdf\n");
            return 2;
        }
        return RunRender(request);
    }
    return RunList(positional.front());
}
