#include <QCommandLineParser>
#include <QCoreApplication>

#include "app/cli.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("grafton");
    QCoreApplication::setApplicationVersion(QStringLiteral("2.8"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Grafton: a viewer for end-of-day quotes in MetaStock or CompuTrac quote directories.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption list("list", "Print the symbol table of MASTER.");
    const QCommandLineOption dump("dump", "Print the loaded series of SYMBOL as CSV.", "SYMBOL");
    parser.addOption(list);
    parser.addOption(dump);
    parser.addPositionalArgument("MASTER", "The MASTER file of a quote directory.");
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        std::fprintf(stderr, "grafton: give exactly one MASTER file (see --help)\n");
        return 2;
    }
    if (parser.isSet(list) && parser.isSet(dump)) {
        std::fprintf(stderr, "grafton: --list and --dump do not go together\n");
        return 2;
    }
    if (parser.isSet(dump)) {
        return RunDump(parser.value(dump), positional.front());
    }
    return RunList(positional.front());
}
