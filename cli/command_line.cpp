/*
 * Parses the program's arguments into a CommandLine, choosing a run mode and reading each mode's
 * request. PeekRunMode looks at raw argv with a plain string match, without any parser.
 * ParseCommandLine builds the full set of options, rewrites a backtest's --list, processes the
 * arguments, and requires at most one mode. It then runs the readers in a fixed order: formulas,
 * then the history request (period, end, drawings, studies, compared securities), then scan,
 * backtest and render. The order matters because later readers copy line.history and use
 * line.inlineFormulas. Each reader refuses an option given to the wrong mode by printing "grafton:
 * …" to standard error and returning false.
 */
#include "cli/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "chart/chart_looks.h"
#include "cli/backtest_options.h"
#include "cli/formula_options.h"
#include "compare/comparison.h"
#include "export/chart_export.h"
#include "quotes/excerpt.h"
#include "quotes/period_bars.h"
#include "quotes/word_table.h"
#include "studies/study_choice.h"
#include "studies/study_docs.h"

namespace {

// The options that choose a mode, with the mode they choose; the help and version options are
// the parser's own.
struct ModeOption {
    const char* name;
    RunMode mode;
};
// In PeekRunMode the last of these in argv decides the mode, except that --backtest wins whenever
// it appears. ParseCommandLine counts how many of them are set, so that more than one can be
// refused.
constexpr ModeOption kModeOptions[] = {
    {"list", RunMode::kList}, {"dump", RunMode::kDump},         {"render", RunMode::kRender},
    {"scan", RunMode::kScan}, {"backtest", RunMode::kBacktest},
};
// Any of these makes PeekRunMode return kInformation at once, even when a mode option comes before
// it. The one-letter names match "-h", "-?" and "-v".
constexpr ModeOption kInformationOptions[] = {
    {"help", RunMode::kInformation},    {"h", RunMode::kInformation}, {"?", RunMode::kInformation},
    {"version", RunMode::kInformation}, {"v", RunMode::kInformation},
};

// "--name", "--name=VALUE", and "-x" for one-letter names.
bool IsOption(const char* argument, const char* name) {
    // With name "dump", "--dump" and "--dump=X" match but "--dumpall" does not, because the
    // character after the name must be the end of the string or '='. A one-letter name matches
    // only exactly, so "-h" matches but "--h" and "-hx" do not.
    const std::size_t length = std::strlen(name);
    if (length == 1) {
        return argument[0] == '-' && std::strcmp(argument + 1, name) == 0;
    }
    return std::strncmp(argument, "--", 2) == 0 && std::strncmp(argument + 2, name, length) == 0 &&
           (argument[2 + length] == '\0' || argument[2 + length] == '=');
}

bool ParseSize(const QString& text, QSize& size) {
    // Each side has 1 to 5 digits, separated by x or X. "30000x10" matches the pattern but fails
    // the range test below, although `size` has already been written by then.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return false;
    }
    size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
    return size.width() >= 1 && size.height() >= 1 && size.width() <= 20000 &&
           size.height() <= 20000;
}

// `message` with the text it quotes, as a message quotes it (each byte outside printable ASCII
// a '?'), cut to an excerpt.
std::string WithExcerpt(std::string message, const std::string& text) {
    std::string quoted = text;
    for (char& c : quoted) {
        // Where char is signed, bytes from 0x80 upward are negative and so are caught by c < 0x20;
        // either way only printable ASCII survives.
        if (c < 0x20 || c > 0x7e) {
            c = '?';
        }
    }
    // The quoted form is searched for between double quotes, as the message writes it. If it is
    // not found, the message is returned unchanged.
    const std::size_t at = message.find('"' + quoted + '"');
    if (at != std::string::npos) {
        // Only the text between the quotes is replaced by its excerpt; the quote marks themselves
        // stay.
        message.replace(at + 1, quoted.size(), Excerpt(quoted));
    }
    return message;
}

// Prints the message with the program's prefix and returns false, so the readers can be chained
// with && and ||.
bool Refuse(const char* message) {
    std::fprintf(stderr, "grafton: %s\n", message);
    return false;
}

bool Refuse(const std::string& message) {
    return Refuse(message.c_str());
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// The periods as --period's usage lists them: those made from the whole file, then the minute
// periods of intraday records.
std::string PeriodUsage() {
    // The leading periods whose PeriodMinutes is 0 are counted as those made from the whole file.
    // Every period from the first minute period onward is listed as intraday.
    const std::span<const ChoiceWords<BarPeriod>> periods = PeriodWords();
    std::size_t minutes = 0;
    while (minutes < periods.size() && PeriodMinutes(periods[minutes].value) == 0) {
        ++minutes;
    }
    return UsageWordsOf(periods.first(minutes)) + " bars made from the whole file; " +
           WordsOf(periods.subspan(minutes)) + " bars of intraday records.";
}

// The value a choice's option is read as: the command line's word of `text` in `rows`, or a
// refusal that lists the words ("--style is hlc, ohlc, ... or line").
template <typename Row, typename Value>
bool ReadChoice(std::span<const Row> rows, const QString& text, const char* option, Value& value) {
    // `value` is set only when the word is found; a refusal leaves it as it was.
    const Row* row = FindWord(rows, text.toStdString());
    if (row == nullptr) {
        return Refuse(std::string(option) + " is " + WordsOf(rows));
    }
    value = row->value;
    return true;
}

// The options of the command line, added to a parser.
struct Options {
    QCommandLineOption list{
        QStringLiteral("list"),
        QStringLiteral("Print the symbol table of MASTER. With --backtest, --list NAME tests the "
                       "securities of the watch list NAME of MASTER's directory.")};
    QCommandLineOption dump{
        QStringLiteral("dump"),
        QStringLiteral("Print every record of SYMBOL's file as CSV (the whole file as stored, "
                       "or its bars at --period); with --all, SYMBOL is a directory that "
                       "receives one CSV file per security."),
        QStringLiteral("SYMBOL")};
    QCommandLineOption render{
        QStringLiteral("render"),
        QStringLiteral("Draw the chart into OUT, in the format its name ends in: %1; with --all, "
                       "OUT is a directory that receives one file per security.")
            .arg(Text(ChartFormatExtensions(true))),
        QStringLiteral("OUT")};
    QCommandLineOption symbol{
        QStringLiteral("symbol"),
        QStringLiteral("With --render: the security to draw; with --backtest: the one to test."),
        QStringLiteral("SYMBOL")};
    QCommandLineOption all{QStringLiteral("all"),
                           QStringLiteral("With --render, --dump or --backtest: every security.")};
    QCommandLineOption format{
        QStringLiteral("format"),
        QStringLiteral("With --render --all: %1.").arg(Text(UsageWordsOf(ChartFormatTable()))),
        QStringLiteral("FORMAT"), QLatin1String(ChartFormatTable().front().word)};
    QCommandLineOption size{QStringLiteral("size"),
                            QStringLiteral("With --render: the picture's size (default 1024x768)."),
                            QStringLiteral("WxH"), QStringLiteral("1024x768")};
    QCommandLineOption print{QStringLiteral("print"),
                             QStringLiteral("With --render: paper colours and the print font.")};
    QCommandLineOption period{
        QStringLiteral("period"),
        QStringLiteral("With --dump, --render, --scan or --backtest: %1").arg(Text(PeriodUsage())),
        QStringLiteral("PERIOD"), QLatin1String(PeriodWords().front().word)};
    QCommandLineOption end{
        QStringLiteral("end"),
        QStringLiteral("With --dump, --render, --scan or --backtest: the newest bar is the last "
                       "one on or before this date (YYYY-MM-DD)."),
        QStringLiteral("DATE")};
    QCommandLineOption study{
        QStringLiteral("study"),
        QStringLiteral("With --dump or --render, repeatable: a study computed over the whole "
                       "history at the period: %1 (parameters left out take their defaults), or "
                       "a saved formula, NAME[:args]. --dump adds a column per line of it, empty "
                       "(and said why) for a study the security's records cannot give.")
            .arg(QString::fromStdString(StudyUsageList())),
        QStringLiteral("STUDY")};
    QCommandLineOption compare{
        QStringLiteral("compare"),
        QStringLiteral("With --dump or --render, repeatable (up to %1): a security of the same "
                       "directory compared with the one dumped or drawn, its bars placed at the "
                       "bars of the same date (day, week, month, ...; a date it lacks is a gap). "
                       "--render draws it as a line on a percent scale; --dump adds the columns "
                       "pct, SYMBOL.close and SYMBOL.pct (empty where it has no bar).")
            .arg(Comparison::kMaxCompared),
        QStringLiteral("SYMBOL")};
    QCommandLineOption base{
        QStringLiteral("base"),
        QStringLiteral("With --compare: the date (YYYY-MM-DD) every security is measured from, "
                       "each from its close on its last bar on or before it (its first close "
                       "when it has none); without it, the first bar dumped or in view."),
        QStringLiteral("DATE")};
    QCommandLineOption formula{
        QStringLiteral("formula"),
        QStringLiteral("With --dump, --render or --scan, repeatable: an unsaved formula of one "
                       "line, drawn over the price ('LABEL=EXPR') or in a pane "
                       "('pane:LABEL=EXPR'); a column of --dump and of --scan."),
        QStringLiteral("LABEL=EXPR")};
    QCommandLineOption formulas{
        QStringLiteral("formulas"),
        QStringLiteral("Read the saved formulas from DIR rather than from the Formulas folder of "
                       "the user's data folder."),
        QStringLiteral("DIR")};
    QCommandLineOption scan{
        QStringLiteral("scan"),
        QStringLiteral("Print as CSV every security whose last bar meets the condition EXPR "
                       "(such as \"close > sma(close, 50) and rsi(14) < 70\")."),
        QStringLiteral("EXPR")};
    QCommandLineOption column{
        QStringLiteral("column"),
        QStringLiteral("With --scan: one more column, LABEL=EXPR (repeatable)."),
        QStringLiteral("LABEL=EXPR")};
    QCommandLineOption rank{
        QStringLiteral("rank"),
        QStringLiteral("With --scan, repeatable: the columns LABEL_rank (1 for the highest value; "
                       "equal values share the best rank and the next rank skips as many, as in "
                       "1, 2, 2, 4) and LABEL_pct (the percentile: the share of the other "
                       "securities listed whose LABEL it equals or exceeds, 100 for the highest) "
                       "over the securities listed. Such as --column 1m=change(close,21) "
                       "--rank 1m --sort 1m:desc."),
        QStringLiteral("LABEL")};
    QCommandLineOption sort{
        QStringLiteral("sort"),
        QStringLiteral("With --scan: the rows sorted by the column LABEL, falling with :desc."),
        QStringLiteral("LABEL[:desc]")};
    QCommandLineOption drawings{
        QStringLiteral("drawings"),
        QStringLiteral("With --dump, --render or --scan: read the drawings from DIR, one file "
                       "per security named SYMBOL.txt, rather than from the user's data folder "
                       "for the quote directory."),
        QStringLiteral("DIR")};
    QCommandLineOption noDrawings{
        QStringLiteral("no-drawings"),
        QStringLiteral("With --dump, --render or --scan: leave the drawings out (line() has no "
                       "value).")};
    // The chart's looks, for --render.
    QCommandLineOption style{
        QStringList{QStringLiteral("style"), QStringLiteral("chart-style")},
        QStringLiteral("With --render: %1.").arg(Text(UsageWordsOf(StyleWords()))),
        QStringLiteral("STYLE"), QLatin1String(StyleWords().front().word)};
    QCommandLineOption scale{
        QStringLiteral("scale"),
        QStringLiteral("With --render: %1.").arg(Text(UsageWordsOf(ScaleWords()))),
        QStringLiteral("SCALE"), QLatin1String(ScaleWords().front().word)};
    QCommandLineOption axes{
        QStringLiteral("axes"),
        QStringLiteral("With --render: dates under the chart, round price labels and the grid.")};
    QCommandLineOption noSplash{QStringLiteral("no-splash"),
                                QStringLiteral("Start the window without the splash picture.")};
    // Added to the parser after this struct's own options, by the call at the end of AddTo.
    BacktestOptions backtest;

    void AddTo(QCommandLineParser& parser) const {
        // The order in which options are added is the order in which they appear in --help.
        for (const QCommandLineOption* option :
             {&list,     &dump,   &render, &symbol,  &all,     &format,   &size,
              &print,    &period, &end,    &study,   &compare, &base,     &formula,
              &formulas, &scan,   &column, &rank,    &sort,    &drawings, &noDrawings,
              &style,    &scale,  &axes,   &noSplash}) {
            parser.addOption(*option);
        }
        backtest.AddTo(parser);
    }
};

// The saved formulas and --formula's, installed before --study and the scan are read.
bool ReadFormulas(const QCommandLineParser& parser, const Options& options, CommandLine& line) {
    // Must run before ReadHistoryRequest and ReadScanCommand, because LoadCommandLineFormulas
    // fills line.inlineFormulas, which those readers turn into studies or scan columns.
    const QStringList texts = parser.values(options.formula);
    const bool computes =
        line.mode == RunMode::kDump || line.mode == RunMode::kRender || line.mode == RunMode::kScan;
    if (!texts.isEmpty() && !computes) {
        return Refuse("--formula goes with --dump, --render or --scan");
    }
    // The folder is set in every mode, falling back to DefaultFormulasFolder when --formulas is
    // not given. Formulas are loaded only for dump, render and scan.
    line.formulasFolder =
        parser.isSet(options.formulas) ? parser.value(options.formulas) : DefaultFormulasFolder();
    return !computes ||
           LoadCommandLineFormulas(line.formulasFolder, texts, true, line.inlineFormulas);
}

bool ReadStudies(const QCommandLineParser& parser, const Options& options, CommandLine& line) {
    QStringList texts = parser.values(options.study);
    if (!texts.isEmpty() && line.mode != RunMode::kDump && line.mode != RunMode::kRender) {
        return Refuse("--study goes with --dump or --render");
    }
    // Outside scan mode, each inline formula is drawn as a study by its name. In scan mode the
    // formulas become columns instead, in ReadScanCommand.
    if (line.mode != RunMode::kScan) {
        for (const std::string& name : line.inlineFormulas) {
            texts.append(QString::fromStdString(name));
        }
    }
    // The limit covers --study and --formula together, because the inline formulas have just been
    // appended to `texts`.
    if (texts.size() > kMaxChartStudies) {
        const std::string message = "--study and --formula: at most " +
                                    std::to_string(kMaxChartStudies) + " studies at a time";
        return Refuse(message.c_str());
    }
    for (const QString& text : texts) {
        ChartStudy study;
        std::string error;
        if (!ParseStudyText(text.toStdString(), study.choice, error)) {
            const std::string message = "--study " + WithExcerpt(error, text.toStdString());
            return Refuse(message.c_str());
        }
        // DefaultChartStudy replaces the whole study with the defaults of its kind, so the parsed
        // choice is saved first and put back afterwards.
        const StudyChoice choice = study.choice;
        study = DefaultChartStudy(choice.kind);
        study.choice = choice;
        line.history.studies.push_back(study);
    }
    return true;
}

bool ReadCompared(const QCommandLineParser& parser, const Options& options, CommandLine& line) {
    const QStringList symbols = parser.values(options.compare);
    if (symbols.isEmpty()) {
        // Without --compare, --base has nothing to measure from: it is refused, and anything else
        // passes.
        return !parser.isSet(options.base) ||
               Refuse(
                   "--base goes with --compare: the date the compared securities are "
                   "measured from");
    }
    if (line.mode != RunMode::kDump && line.mode != RunMode::kRender) {
        return Refuse("--compare goes with --dump or --render");
    }
    // A dump of a whole directory compares nothing, so --dump --all with --compare is refused.
    if (line.mode == RunMode::kDump && parser.isSet(options.all)) {
        return Refuse("--compare goes with the --dump of one security, not --all");
    }
    if (symbols.size() > Comparison::kMaxCompared) {
        return Refuse("--compare: at most " + std::to_string(Comparison::kMaxCompared) +
                      " securities at a time");
    }
    for (const QString& symbol : symbols) {
        // A symbol that is empty or only spaces is refused. Any other text is kept as typed;
        // whether it names a security is decided later.
        if (symbol.trimmed().isEmpty()) {
            return Refuse("--compare wants the symbol of a security");
        }
        line.history.compared.push_back(symbol.toStdString());
    }
    if (parser.isSet(options.base) &&
        !ParseIsoDate(parser.value(options.base).toStdString(), line.history.base)) {
        return Refuse("--base " + Excerpt(parser.value(options.base).toStdString()) +
                      ": not a date YYYY-MM-DD from 1961-01-01 to 2099-12-31");
    }
    return true;
}

bool ReadHistoryRequest(const QCommandLineParser& parser, const Options& options,
                        CommandLine& line) {
    // The mode checks come first, so a wrong mode is reported before a badly formed value.
    const bool asked = parser.isSet(options.period) || parser.isSet(options.end);
    if (asked && line.mode != RunMode::kDump && line.mode != RunMode::kRender &&
        line.mode != RunMode::kScan && line.mode != RunMode::kBacktest) {
        return Refuse("--period and --end go with --dump, --render, --scan or --backtest");
    }
    const bool looksAsked =
        parser.isSet(options.style) || parser.isSet(options.scale) || parser.isSet(options.axes);
    if (looksAsked && line.mode != RunMode::kRender) {
        return Refuse("--style, --scale and --axes go with --render");
    }
    // This runs in every mode. Because of the default word it fails only when the user typed a
    // period word the table does not know.
    if (!ReadChoice(PeriodWords(), parser.value(options.period), "--period", line.history.period)) {
        return false;
    }
    line.history.periodGiven = parser.isSet(options.period);
    const bool drawingsAsked = parser.isSet(options.drawings) || parser.isSet(options.noDrawings);
    if (drawingsAsked && line.mode != RunMode::kDump && line.mode != RunMode::kRender &&
        line.mode != RunMode::kScan) {
        return Refuse("--drawings and --no-drawings go with --dump, --render or --scan");
    }
    if (parser.isSet(options.drawings) && parser.isSet(options.noDrawings)) {
        return Refuse("--drawings and --no-drawings do not go together");
    }
    // Drawings are on unless --no-drawings is given. Both options together were refused just
    // above.
    line.history.drawings = !parser.isSet(options.noDrawings);
    // encodeName gives the folder in the file system's local encoding. The string is empty when
    // --drawings is not given, so emptiness alone cannot tell "not given" from "given empty"; the
    // check below uses isSet as well.
    line.history.drawingsFolder = QFile::encodeName(parser.value(options.drawings)).toStdString();
    if (parser.isSet(options.drawings) && line.history.drawingsFolder.empty()) {
        return Refuse("--drawings wants a folder");
    }
    if (parser.isSet(options.end) &&
        !ParseIsoDate(parser.value(options.end).toStdString(), line.history.end)) {
        const std::string message = "--end " + Excerpt(parser.value(options.end).toStdString()) +
                                    ": not a date YYYY-MM-DD from 1961-01-01 to 2099-12-31";
        return Refuse(message.c_str());
    }
    // Studies and compared securities come last, so the period, end and drawings settings are
    // already in line.history when the render, scan and backtest readers copy it.
    return ReadStudies(parser, options, line) && ReadCompared(parser, options, line);
}

bool ReadRenderRequest(const QCommandLineParser& parser, const Options& options,
                       CommandLine& line) {
    RenderRequest& request = line.render;
    request.masterPath = line.masterPath;
    request.output = parser.value(options.render);
    request.symbol = parser.value(options.symbol);
    request.all = parser.isSet(options.all);
    request.format = parser.value(options.format).toLower();
    request.printing = parser.isSet(options.print);
    // A copy: this needs ReadHistoryRequest to have run first, including its studies and compared
    // securities.
    request.history = line.history;
    if (!ReadChoice(StyleWords(), parser.value(options.style), "--style", request.looks.style) ||
        !ReadChoice(ScaleWords(), parser.value(options.scale), "--scale", request.looks.scale)) {
        return false;
    }
    // --axes turns on both the axis labels and the grid; they cannot be chosen separately.
    request.looks.axisLabels = request.looks.grid = parser.isSet(options.axes);
    if (!ParseSize(parser.value(options.size), request.size)) {
        return Refuse("--size wants WIDTHxHEIGHT, each 1 to 20000");
    }
    if (request.all && !request.symbol.isEmpty()) {
        return Refuse("--symbol and --all do not go together");
    }
    // The format word is checked even for a single render, where the default word always passes.
    if (!ChartFormatNamed(request.format)) {
        return Refuse("--format is " + WordsOf(ChartFormatTable()));
    }
    // A single render takes its format from the ending of the output file's name. With --all,
    // `output` is a folder and --format decides the format instead.
    if (!request.all && !ChartFormatOfPath(request.output)) {
        const QByteArray message = ChartNameRefusal(request.output).toLocal8Bit();
        return Refuse(message.constData());
    }
    return true;
}

bool ReadScanCommand(const QCommandLineParser& parser, const Options& options, CommandLine& line) {
    if (line.mode != RunMode::kScan) {
        // Outside scan mode these options are refused. In scan mode they are copied as given, to
        // be checked by the scan itself.
        return (!parser.isSet(options.column) && !parser.isSet(options.sort) &&
                !parser.isSet(options.rank)) ||
               Refuse("--column, --rank and --sort go with --scan");
    }
    ScanCommand& scan = line.scan;
    scan.masterPath = line.masterPath;
    scan.condition = parser.value(options.scan);
    scan.columns = parser.values(options.column);
    // Each --formula is a column of its own name.
    for (const std::string& name : line.inlineFormulas) {
        const QString label = QString::fromStdString(name);
        // An inline formula named rs becomes the column "rs=rs": its label and its expression are
        // both the formula's name.
        scan.columns.append(label + QLatin1Char('=') + label);
    }
    scan.sort = parser.value(options.sort);
    scan.ranks = parser.values(options.rank);
    scan.history = line.history;
    return true;
}

bool ReadBacktestCommand(const QCommandLineParser& parser, const Options& options,
                         CommandLine& line) {
    if (line.mode != RunMode::kBacktest) {
        // The --backtest flag itself is not part of AnyGiven, so in any other mode only the
        // companion options are refused.
        return !options.backtest.AnyGiven(parser) ||
               Refuse(
                   "--buy, --sell, --short, --cover, --cash, --commission, --spread, --fill, "
                   "--from, --trades and --equity go with --backtest");
    }
    BacktestCommand& command = line.backtest;
    command.masterPath = line.masterPath;
    // symbol, all, period and end are set before ReadBacktestOptions runs, because it checks the
    // choice of securities and the date range against them.
    command.symbol = parser.value(options.symbol);
    command.all = parser.isSet(options.all);
    command.range.period = line.history.period;
    command.range.end = line.history.end;
    std::string refusal;
    return ReadBacktestOptions(parser, options.backtest, command, refusal) ||
           Refuse(refusal.c_str());
}

}  // namespace

// Works on raw argv with a plain string match and no parser, so it gives only a first guess at the
// mode; ParseCommandLine decides the mode for certain.
RunMode PeekRunMode(int argc, char** argv) {
    RunMode mode = RunMode::kWindow;
    bool backtest = false;
    for (int i = 1; i < argc; ++i) {
        for (const ModeOption& option : kInformationOptions) {
            if (IsOption(argv[i], option.name)) {
                return RunMode::kInformation;
            }
        }
        for (const ModeOption& option : kModeOptions) {
            if (IsOption(argv[i], option.name)) {
                mode = option.mode;
                backtest = backtest || mode == RunMode::kBacktest;
            }
        }
    }
    // A backtest's --list names a watch list.
    return backtest ? RunMode::kBacktest : mode;
}

bool ParseCommandLine(const QCoreApplication& app, CommandLine& line) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Grafton: a viewer for end-of-day quotes in MetaStock or CompuTrac quote directories."));
    parser.addHelpOption();
    parser.addVersionOption();
    const Options options;
    options.AddTo(parser);
    parser.addPositionalArgument(
        QStringLiteral("MASTER"),
        QStringLiteral("The MASTER file of a quote directory; without "
                       "--list, --dump, --render, --scan or --backtest it opens in the window."),
        QStringLiteral("[MASTER]"));
    // QCommandLineParser::process prints help or version text and exits for those options, and
    // exits with an error for an unknown option. The arguments are first passed through
    // BacktestArguments.
    parser.process(BacktestArguments(app.arguments()));

    int modes = 0;
    for (const ModeOption& option : kModeOptions) {
        if (parser.isSet(QLatin1String(option.name))) {
            line.mode = option.mode;
            ++modes;
        }
    }
    // After the rewrite, --list can only still be set alongside --backtest when it was the last
    // argument and had no name after it.
    if (modes > 1 && line.mode == RunMode::kBacktest && parser.isSet(options.list)) {
        return Refuse("with --backtest, --list wants the name of a watch list");
    }
    if (modes > 1) {
        return Refuse("--list, --dump, --render, --scan and --backtest do not go together");
    }
    const QStringList positional = parser.positionalArguments();
    // value(0) is an empty string when no MASTER file was given, which the window mode allows.
    line.masterPath = positional.value(0);
    line.showSplash = !parser.isSet(options.noSplash);
    // Formulas must be read before the history request, because ReadStudies reads the inline
    // formulas that ReadFormulas loaded.
    if (!ReadFormulas(parser, options, line) || !ReadHistoryRequest(parser, options, line)) {
        return false;
    }
    if (line.mode == RunMode::kWindow) {
        return positional.size() <= 1 || Refuse("give at most one MASTER file (see --help)");
    }
    if (positional.size() != 1) {
        return Refuse("give exactly one MASTER file (see --help)");
    }
    if (!ReadScanCommand(parser, options, line) || !ReadBacktestCommand(parser, options, line)) {
        return false;
    }
    // With --all, --dump's value is the folder that receives the CSV files; otherwise it is the
    // security to dump.
    line.dumpAll = line.mode == RunMode::kDump && parser.isSet(options.all);
    (line.dumpAll ? line.dumpFolder : line.dumpSymbol) = parser.value(options.dump);
    // In every mode except render this returns true here; a render's request is read last, from
    // the history already gathered.
    return line.mode != RunMode::kRender || ReadRenderRequest(parser, options, line);
}
