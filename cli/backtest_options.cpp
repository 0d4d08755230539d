/*
 * Defines the options that go with --backtest, registers them with a QCommandLineParser, and reads
 * the parsed values into a BacktestCommand. BacktestArguments must run on the raw arguments before
 * the parser sees them: it turns a backtest's --list NAME into the hidden watch-list option, so
 * the parser does not take it for the mode that prints the symbol table. ReadBacktestOptions
 * expects the caller to have already set the command's symbol, --all flag, period and end, because
 * it checks the choice of securities and the date range against them. Problems are not printed
 * here; they come back as text in `refusal`.
 */
#include "cli/backtest_options.h"

#include <QCommandLineParser>
#include <cmath>

#include "quotes/dates.h"

namespace {

// The name the parser knows the watch list by. BacktestArguments rewrites a backtest's --list into
// "--" plus this name, and AnyGiven counts it like the other backtest options.
constexpr const char* kWatchListOption = "backtest-watch-list";

// Each of the four trading conditions takes an EXPR value, and its help text is the shared prefix
// followed by `what`. For example, Condition("sell", "a long position is closed.") makes --sell
// EXPR.
QCommandLineOption Condition(const char* name, const char* what) {
    return QCommandLineOption(
        QLatin1String(name),
        QStringLiteral("With --backtest: the condition, in the language of --scan, on which ") +
            QLatin1String(what),
        QStringLiteral("EXPR"));
}

// A number as the whole of `text` ("10000", "0.002", "1e4"), or false.
bool ReadNumber(const QString& text, double& number) {
    // The text is trimmed first, so " 0.5 " reads as 0.5. On any refusal `number` is left as it
    // was.
    bool ok = false;
    const double read = text.trimmed().toDouble(&ok);
    // isfinite turns away an infinite or NaN result that the conversion accepted, so a setting is
    // always an ordinary number.
    if (!ok || !std::isfinite(read)) {
        return false;
    }
    number = read;
    return true;
}

// Stores the message and returns false, so a reader can end with a single `return Refuse(...)`.
bool Refuse(std::string& refusal, std::string text) {
    refusal = std::move(text);
    return false;
}

}  // namespace

// cash, commission, spread and fill have default values, so parser.value returns "10000", "0", "0"
// or "next-open" when they are not given. ReadBacktestOptions depends on that, because it reads
// them whether or not they are set.
BacktestOptions::BacktestOptions()
    : backtest(QStringLiteral("backtest"),
               QStringLiteral("Trade the conditions --buy, --sell, --short and --cover over the "
                              "history of --symbol S and print its statistics as CSV lines "
                              "statistic,value; with --all or --list NAME, a CSV table of one "
                              "row per security.")),
      buy(Condition("buy", "a long position is opened (a short one closed first).")),
      sell(Condition("sell", "a long position is closed.")),
      shortSell(Condition("short", "a short position is opened (a long one closed first).")),
      cover(Condition("cover", "a short position is closed.")),
      cash(QStringLiteral("cash"),
           QStringLiteral("With --backtest: the money at the start (default 10000)."),
           QStringLiteral("N"), QStringLiteral("10000")),
      commission(QStringLiteral("commission"),
                 QStringLiteral("With --backtest: the commission, a fraction of the traded value "
                                "charged on entry and on exit (0.002 for 0.2 %; default 0)."),
                 QStringLiteral("F"), QStringLiteral("0")),
      spread(QStringLiteral("spread"),
             QStringLiteral("With --backtest: the spread, a fraction of the price paid on entry "
                            "(default 0)."),
             QStringLiteral("F"), QStringLiteral("0")),
      fill(QStringLiteral("fill"),
           QStringLiteral("With --backtest: where orders are filled: next-open (at the open of "
                          "the bar after the signal, the default) or close (at the close of the "
                          "signal bar)."),
           QStringLiteral("WHERE"), QStringLiteral("next-open")),
      from(QStringLiteral("from"),
           QStringLiteral("With --backtest: the first bar is the first one on or after this date "
                          "(YYYY-MM-DD)."),
           QStringLiteral("DATE")),
      trades(QStringLiteral("trades"),
             QStringLiteral("With --backtest --symbol: write the trades to FILE as CSV."),
             QStringLiteral("FILE")),
      equity(QStringLiteral("equity"),
             QStringLiteral("With --backtest --symbol: write the equity and the drawdown of every "
                            "bar to FILE as CSV."),
             QStringLiteral("FILE")),
      watchList(QLatin1String(kWatchListOption), QString(), QStringLiteral("NAME")) {
    // The user never types this option. They write --list NAME, and BacktestArguments renames it,
    // so the option has no description and is kept out of --help.
    watchList.setFlags(QCommandLineOption::HiddenFromHelp);
}

void BacktestOptions::AddTo(QCommandLineParser& parser) const {
    for (const QCommandLineOption* option :
         {&backtest, &buy, &sell, &shortSell, &cover, &cash, &commission, &spread, &fill, &from,
          &trades, &equity, &watchList}) {
        parser.addOption(*option);
    }
}

// backtest itself is left out of the list: the question is whether any companion option appears. A
// caller uses this outside backtest mode to refuse such options.
bool BacktestOptions::AnyGiven(const QCommandLineParser& parser) const {
    for (const QCommandLineOption* option : {&buy, &sell, &shortSell, &cover, &cash, &commission,
                                             &spread, &fill, &from, &trades, &equity, &watchList}) {
        if (parser.isSet(*option)) {
            return true;
        }
    }
    return false;
}

// Only an argument that is exactly "--backtest" turns the rewrite on. For example, {"grafton",
// "--backtest", "--list", "tech", "MASTER"} becomes {"grafton", "--backtest",
// "--backtest-watch-list", "tech", "MASTER"}.
QStringList BacktestArguments(QStringList arguments) {
    const auto isBacktest = [](const QString& argument) {
        return argument == QLatin1String("--backtest");
    };
    if (std::none_of(arguments.begin(), arguments.end(), isBacktest)) {
        return arguments;
    }
    const QString list = QStringLiteral("--list");
    const QString renamed = QStringLiteral("--") + QLatin1String(kWatchListOption);
    // The loop starts at 1 because entry 0 is the program's own name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString& argument = arguments[i];
        if (argument == QLatin1String("--")) {
            break;  // the rest is positional
        }
        // mid keeps the "=NAME" part: "--list=tech" becomes "--backtest-watch-list=tech".
        if (argument.startsWith(list + QLatin1Char('='))) {
            argument = renamed + argument.mid(list.size());
        } else if (argument == list && i + 1 < arguments.size()) {
            argument = renamed;
            // The next argument is skipped even if it starts with "--", so in "--list --list" the
            // second one is taken as the watch list's name.
            ++i;  // its value, whatever it looks like
        }
    }
    return arguments;
}

bool ReadBacktestOptions(const QCommandLineParser& parser, const BacktestOptions& options,
                         BacktestCommand& command, std::string& refusal) {
    // Each option is bound to its field in the command by reference, so one loop fills all four
    // conditions. A condition that is not given leaves its field untouched.
    const struct {
        const QCommandLineOption& option;
        std::optional<std::string>& text;
    } conditions[] = {{options.buy, command.conditions.buy},
                      {options.sell, command.conditions.sell},
                      {options.shortSell, command.conditions.shortSell},
                      {options.cover, command.conditions.cover}};
    for (const auto& condition : conditions) {
        if (parser.isSet(condition.option)) {
            condition.text = parser.value(condition.option).toStdString();
        }
    }
    const struct {
        const QCommandLineOption& option;
        double& value;
    } numbers[] = {{options.cash, command.settings.cash},
                   {options.commission, command.settings.commission},
                   {options.spread, command.settings.spread}};
    for (const auto& number : numbers) {
        // A number option always has text because of its default. An explicit empty value, as in
        // "--cash=", fails ReadNumber and is refused.
        const QString text = parser.value(number.option);
        if (!ReadNumber(text, number.value)) {
            // names().front() is the option's single name, so "--cash abc" gives: --cash wants a
            // number, not "abc".
            return Refuse(refusal, "--" + number.option.names().front().toStdString() +
                                       " wants a number, not \"" + text.toStdString() + "\"");
        }
    }
    if (!ParseBacktestFill(parser.value(options.fill).toStdString(), command.settings.fill)) {
        return Refuse(refusal, "--fill is next-open or close");
    }
    // The start date is parsed only when --from is given; otherwise range.from keeps whatever the
    // caller left in it.
    if (parser.isSet(options.from) &&
        !ParseIsoDate(parser.value(options.from).toStdString(), command.range.from)) {
        return Refuse(refusal, "--from " + parser.value(options.from).toStdString() +
                                   ": not a date YYYY-MM-DD from 1961-01-01 to 2099-12-31");
    }
    command.watchList = parser.value(options.watchList);
    // Counts how many ways of choosing securities were used. For example, --symbol X together with
    // --all counts 2 and is refused below.
    const int chosen = (command.symbol.isEmpty() ? 0 : 1) + (command.all ? 1 : 0) +
                       (parser.isSet(options.watchList) ? 1 : 0);
    if (chosen == 0) {
        return Refuse(refusal, "--backtest wants the securities: --symbol S, --all or --list NAME");
    }
    if (chosen > 1) {
        return Refuse(refusal, "--symbol, --all and --list NAME do not go together");
    }
    // An empty "--list=" still counts as the one choice above, so it is refused here instead.
    if (parser.isSet(options.watchList) && command.watchList.isEmpty()) {
        return Refuse(refusal, "--list wants the name of a watch list");
    }
    command.tradesPath = parser.value(options.trades);
    command.equityPath = parser.value(options.equity);
    // Trade and equity files describe a single security, so with --all or a watch list they are
    // refused even when their file name is empty.
    if (command.symbol.isEmpty() &&
        (parser.isSet(options.trades) || parser.isSet(options.equity))) {
        return Refuse(refusal, "--trades and --equity go with --symbol: they hold one security");
    }
    if ((parser.isSet(options.trades) && command.tradesPath.isEmpty()) ||
        (parser.isSet(options.equity) && command.equityPath.isEmpty())) {
        return Refuse(refusal, "--trades and --equity want a file name");
    }
    // The two dates are compared only when both are non-zero, so a range with only a start or only
    // an end always passes.
    if (command.range.from != 0 && command.range.end != 0 &&
        command.range.from > command.range.end) {
        return Refuse(refusal, "--from is after --end: no bar lies between them");
    }
    return true;
}
