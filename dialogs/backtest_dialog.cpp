/*
 * Lets the user write buy, sell, short and cover conditions and money settings, test them on the
 * charted security, see and save the results, and show a result on the chart. Run reads and checks
 * the form through ReadRun and ReadForm, keeps the settings, then runs through RunSecurity, which
 * fills the results and emits ChartResultChanged. A non-null `m_thread` means a run is in
 * progress: ReadRun refuses to start another, and reject and the destructor cancel it and wait for
 * it. The chart gets the result while the dialog is shown and null once it is hidden.
 */
#include "dialogs/backtest_dialog.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include "backtest/backtester.h"
#include "chart/chart_backtest.h"
#include "dialogs/run_progress.h"
#include "lists/watch_lists.h"
#include "platform/safe_file.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"
#include "quotes/text_encoding.h"
#include "settings/backtest_settings_store.h"

namespace {

// The order ReadForm walks the conditions in, and the order of each example's four conditions.
constexpr BacktestSignal kSignals[] = {BacktestSignal::kBuy, BacktestSignal::kSell,
                                       BacktestSignal::kShort, BacktestSignal::kCover};

// Each condition: its label in the form, the settings key of its kept conditions and what it
// shows while empty.
struct ConditionField {
    const char* label;
    const char* key;
    const char* placeholder;
};
// Entry `i` labels and keeps the condition in `m_conditions[i]` and takes an example's
// `conditions[i]`.
constexpr ConditionField kFields[] = {
    {"&Buy:", SettingsKeys::kBacktestBuy, "cross(sma(close, 10), sma(close, 30))"},
    {"S&ell:", SettingsKeys::kBacktestSell, "left out: a long position waits for a short"},
    {"S&hort:", SettingsKeys::kBacktestShort, "left out: no short positions"},
    {"C&over:", SettingsKeys::kBacktestCover, "left out: a short position waits for a buy"},
};

// The ready rules: buy, sell, short and cover (empty: left out).
struct BacktestExample {
    const char* title;
    std::array<const char*, kBacktestSignalCount> conditions;
};
// Entry `i` is item `i` + 1 of the examples box: UseExample ignores item 0 and subtracts one.
constexpr BacktestExample kExamples[] = {
    {"Moving-average cross 10/30, long and short",
     {"cross(sma(close, 10), sma(close, 30))", "", "cross(sma(close, 30), sma(close, 10))", ""}},
    {"Moving-average cross 10/30, long only",
     {"cross(sma(close, 10), sma(close, 30))", "cross(sma(close, 30), sma(close, 10))", "", ""}},
    {"Golden cross 50/200, long only",
     {"cross(sma(close, 50), sma(close, 200))", "cross(sma(close, 200), sma(close, 50))", "", ""}},
    {"RSI(14): bought under 30, sold over 70", {"rsi(14) < 30", "rsi(14) > 70", "", ""}},
    {"MACD crossing its signal line",
     {"cross(macd(12, 26, 9), macd_signal(12, 26, 9))",
      "cross(macd_signal(12, 26, 9), macd(12, 26, 9))", "", ""}},
    {"20-day breakout, out at the 10-day low",
     {"close > ref(highest(high, 20), 1)", "close < ref(lowest(low, 10), 1)", "", ""}},
    {"Bollinger bands: bought at the lower band, sold at the middle",
     {"cross(bb_lower(20, 2), close)", "close > bb_middle(20, 2)", "", ""}},
};

// Has no default case, so kCover, and any value outside the four, gives the cover condition.
std::optional<std::string>& TextOf(BacktestConditions& conditions, BacktestSignal signal) {
    switch (signal) {
        case BacktestSignal::kBuy:
            return conditions.buy;
        case BacktestSignal::kSell:
            return conditions.sell;
        case BacktestSignal::kShort:
            return conditions.shortSell;
        case BacktestSignal::kCover:
            break;
    }
    return conditions.cover;
}

// Every box starts at a minimum of zero; with keyboard tracking off, Qt changes the value only
// once editing finishes, not on each key.
QDoubleSpinBox* MakeSpinBox(double maximum, int decimals, const QString& suffix, QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setDecimals(decimals);
    box->setRange(0.0, maximum);
    box->setSuffix(suffix);
    box->setKeyboardTracking(false);
    return box;
}

}  // namespace

CBacktestDialog::CBacktestDialog(SettingsStore& settings, std::function<BacktestTarget()> target,
                                 WatchLists& lists, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_target(std::move(target)), m_lists(lists) {
    setWindowTitle(QStringLiteral("Backtest"));
    setObjectName(QStringLiteral("BacktestDialog"));
    setSizeGripEnabled(true);

    QStringList titles;
    for (const BacktestExample& example : kExamples) {
        titles << QLatin1String(example.title);
    }
    m_examples = MakeExamplesBox(titles, this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("E&xamples:"), m_examples);
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        m_conditions[i] = new ConditionBox(QLatin1String(kFields[i].placeholder), this);
        form->addRow(QLatin1String(kFields[i].label), m_conditions[i]);
    }
    m_cash = MakeSpinBox(1e12, 2, QString(), this);
    // Raised after the range is set: a run needs some cash.
    m_cash->setMinimum(0.01);
    // Commission and spread are shown in percent; FormSettings turns them into fractions.
    m_commission = MakeSpinBox(99.9999, 4, QStringLiteral(" %"), this);
    m_spread = MakeSpinBox(99.9999, 4, QStringLiteral(" %"), this);
    m_fill = new QComboBox(this);
    // Item 0 is next open and item 1 is close, the indexes FormSettings and ShowSettings rely on.
    for (const BacktestFill fill : {BacktestFill::kNextOpen, BacktestFill::kClose}) {
        QString label = QLatin1String(BacktestFillLabel(fill));
        label[0] = label[0].toUpper();
        m_fill->addItem(label);
    }
    auto* money = new QHBoxLayout;
    // Each label is the buddy of its field, so the label's mnemonic puts the focus on the field.
    const auto add = [this, money](const char* text, QWidget* field) {
        auto* label = new QLabel(QLatin1String(text), this);
        label->setBuddy(field);
        money->addWidget(label);
        money->addWidget(field);
        money->addSpacing(8);
    };
    add("C&ash:", m_cash);
    add("Co&mmission:", m_commission);
    add("S&pread:", m_spread);
    add("&Fill:", m_fill);
    money->addStretch(1);
    form->addRow(money);

    m_message = new ConditionMessage(this);
    m_message->setObjectName(QStringLiteral("backtestMessage"));
    m_progress = new RunProgressBar(this);
    m_run = new QPushButton(QStringLiteral("&Run"), this);
    m_run->setDefault(true);
    m_run->setToolTip(QStringLiteral("Tests the security on show at the chart's period"));
    m_listChoice = new QComboBox(this);
    m_runList = new QPushButton(QStringLiteral("Run on &List"), this);
    m_runList->setToolTip(QStringLiteral("Tests every security of the list chosen beside"));
    m_cancel = new QPushButton(QStringLiteral("&Cancel Run"), this);
    // The cancel button starts disabled.
    m_cancel->setEnabled(false);
    m_save = new QPushButton(QStringLiteral("&Save as CSV"), this);
    auto* saveMenu = new QMenu(m_save);
    // Each menu entry hands AskAndSave the member that writes its CSV.
    saveMenu->addAction(QStringLiteral("&Statistics..."), this, [this] {
        AskAndSave(QStringLiteral("Save the Statistics as CSV"), QStringLiteral("statistics.csv"),
                   &CBacktestDialog::SaveStatistics);
    });
    saveMenu->addAction(QStringLiteral("&Trades..."), this, [this] {
        AskAndSave(QStringLiteral("Save the Trades as CSV"), QStringLiteral("trades.csv"),
                   &CBacktestDialog::SaveTrades);
    });
    saveMenu->addAction(QStringLiteral("&Equity..."), this, [this] {
        AskAndSave(QStringLiteral("Save the Equity as CSV"), QStringLiteral("equity.csv"),
                   &CBacktestDialog::SaveEquity);
    });
    saveMenu->addAction(QStringLiteral("Se&curities Tested..."), this, [this] {
        AskAndSave(QStringLiteral("Save the Securities Tested as CSV"),
                   QStringLiteral("backtests.csv"), &CBacktestDialog::SaveList);
    });
    m_save->setMenu(saveMenu);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_run);
    buttons->addSpacing(12);
    buttons->addWidget(m_listChoice);
    buttons->addWidget(m_runList);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_progress, 1);
    buttons->addStretch(0);
    buttons->addWidget(m_save);
    buttons->addWidget(close);

    m_results = new BacktestResults(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addLayout(buttons);
    layout->addWidget(m_results, 1);
    resize(860, 680);

    connect(m_examples, qOverload<int>(&QComboBox::activated), this, &CBacktestDialog::UseExample);
    connect(m_run, &QPushButton::clicked, this, &CBacktestDialog::Run);
    connect(m_runList, &QPushButton::clicked, this, &CBacktestDialog::RunOnList);
    connect(m_cancel, &QPushButton::clicked, this, &CBacktestDialog::CancelRun);
    connect(close, &QPushButton::clicked, this, &CBacktestDialog::reject);
    connect(m_results, &BacktestResults::ListRowChosen, this, &CBacktestDialog::OnListRowChosen);
    connect(m_results, &BacktestResults::TradeChosen, this, &CBacktestDialog::OnTradeChosen);
    connect(&m_lists, &WatchLists::Changed, this, &CBacktestDialog::FillListChoice);
    // Loaded last, once every widget it fills exists.
    LoadSettings();
}

// The run is cancelled and the thread waited for before it is deleted, so the thread never
// outlives the dialog it reports to.
CBacktestDialog::~CBacktestDialog() {
    CancelRun();
    if (m_thread != nullptr) {
        m_thread->wait();
        delete m_thread;
    }
}

// Item 0 and any item beyond the examples do nothing. The box goes back to item 0 after each use.
void CBacktestDialog::UseExample(int index) {
    if (index <= 0 || index > static_cast<int>(std::size(kExamples))) {
        return;
    }
    const BacktestExample& example = kExamples[index - 1];
    for (std::size_t i = 0; i < m_conditions.size(); ++i) {
        m_conditions[i]->setEditText(QLatin1String(example.conditions[i]));
    }
    m_examples->setCurrentIndex(0);
}

// Percent to fraction: 0.1 % is stored as 0.001. Any fill but item 1 is next open.
BacktestSettings CBacktestDialog::FormSettings() const {
    BacktestSettings settings;
    settings.cash = m_cash->value();
    settings.commission = m_commission->value() / 100.0;
    settings.spread = m_spread->value() / 100.0;
    settings.fill = m_fill->currentIndex() == 1 ? BacktestFill::kClose : BacktestFill::kNextOpen;
    return settings;
}

// The inverse of FormSettings: fractions are shown back in percent.
void CBacktestDialog::ShowSettings(const BacktestSettings& settings) {
    m_cash->setValue(settings.cash);
    m_commission->setValue(settings.commission * 100.0);
    m_spread->setValue(settings.spread * 100.0);
    m_fill->setCurrentIndex(settings.fill == BacktestFill::kClose ? 1 : 0);
}

// An empty box leaves its condition unset, which means left out. A run needs a buy or a short
// condition; the rule must parse and the settings must pass their check, each failure reported in
// the message line.
bool CBacktestDialog::ReadForm(BacktestRule& rule, BacktestSettings& settings) {
    BacktestConditions conditions;
    for (const BacktestSignal signal : kSignals) {
        const QString text = Condition(signal)->Condition();
        if (!text.isEmpty()) {
            TextOf(conditions, signal) = text.toStdString();
        }
    }
    if (!conditions.buy && !conditions.shortSell) {
        m_message->ShowNote(
            QStringLiteral("Write a buy or a short condition, such as cross(sma(close, 10), "
                           "sma(close, 30)), or pick a ready example."));
        Condition(BacktestSignal::kBuy)->setFocus();
        return false;
    }
    std::string error;
    if (!ParseBacktestRule(conditions, rule, error)) {
        m_message->ShowFault(QString::fromStdString(error));
        // The cursor at the fault, in the condition it is in.
        for (const BacktestSignal signal : kSignals) {
            const std::optional<std::string>& text = conditions.Of(signal);
            ScanProgram program;
            int root = -1;
            ScanError fault;
            if (text && !ParseScanExpression(*text, true, program, root, fault)) {
                Condition(signal)->PointAt(fault.position);
                break;
            }
        }
        return false;
    }
    settings = FormSettings();
    if (!CheckBacktestSettings(settings, error)) {
        m_message->ShowFault(QString::fromStdString(error));
        return false;
    }
    return true;
}

bool CBacktestDialog::ReadRun(BacktestRule& rule, BacktestSettings& settings,
                              BacktestTarget& target) {
    // A run in progress blocks a new one before the form is even read.
    if (m_thread != nullptr || !ReadForm(rule, settings)) {
        return false;
    }
    // Without a target callback, the default-made target is used.
    target = m_target ? m_target() : BacktestTarget();
    return true;
}

void CBacktestDialog::Run() {
    BacktestRule rule;
    BacktestSettings settings;
    BacktestTarget target;
    if (!ReadRun(rule, settings, target)) {
        return;
    }
    // A negative row stands for no security charted.
    if (target.row < 0) {
        m_message->ShowNote(QStringLiteral("Open a quote directory and chart a security first."));
        return;
    }
    // The settings are kept only once the form has been read without fault and a security is
    // charted.
    StoreSettings();
    if (RunSecurity(rule, settings, target)) {
        m_results->Tabs()->setCurrentWidget(m_results->Statistics());
    }
}

bool CBacktestDialog::RunSecurity(const BacktestRule& rule, const BacktestSettings& settings,
                                  const BacktestTarget& target, bool tell) {
    Backtester backtester(rule, settings);
    BacktestResult result;
    std::string problem;
    const BacktestRange range{target.period, 0, 0};
    // The symbol is converted from Windows-1252 only for messages; the backtester gets it
    // unconverted.
    const QString symbol = QString::fromStdString(Windows1252ToUtf8(target.symbol));
    if (!backtester.RunSecurity(target.directory, target.symbol, range, result, problem)) {
        m_message->ShowNote(symbol + QStringLiteral(": ") + QString::fromStdString(problem));
        return false;
    }
    BacktestShown shown;
    shown.directory = target.directory;
    shown.row = target.row;
    shown.symbol = target.symbol;
    shown.name = target.name;
    shown.period = target.period;
    shown.settings = settings;
    shown.prices = backtester.Bars().prices;
    shown.run = std::move(result.run);
    shown.statistics = result.statistics;
    m_chartResult = MakeChartBacktest(shown);
    // Read before `shown` is moved into the results.
    const int trades = shown.statistics.trades;
    const double returnPct = shown.statistics.returnPct;
    m_results->ShowSecurity(std::move(shown));
    // With `tell`, the message line reports the count of trades, in singular or plural, and the
    // return to two decimals.
    if (tell) {
        m_message->ShowNote(
            QStringLiteral("%1: %2 %3, a return of %4 %")
                .arg(symbol)
                .arg(trades)
                .arg(trades == 1 ? QStringLiteral("trade") : QStringLiteral("trades"))
                .arg(QString::number(returnPct, 'f', 2)));
    }
    // Sent only after a successful run; a failed run leaves the previous chart result.
    emit ChartResultChanged(m_chartResult);
    return true;
}

// A run in progress is cancelled and finished before the dialog closes.
void CBacktestDialog::reject() {
    if (m_thread != nullptr) {
        CancelRun();
        m_thread->wait();
    }
    QDialog::reject();
}

// The list choice is refilled each time the dialog shows, and the chart gets back the result it
// had.
void CBacktestDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FillListChoice();
    if (m_chartResult != nullptr) {
        emit ChartResultChanged(m_chartResult);
    }
}

void CBacktestDialog::hideEvent(QHideEvent* event) {
    // The chart shows a result while it is open here.
    emit ChartResultChanged(nullptr);
    QDialog::hideEvent(event);
}

// The current target's directory is asked for anew on each call; when it differs, the message line
// says so and the caller gives up.
bool CBacktestDialog::SameDirectory(const std::string& directory) {
    const BacktestTarget target = m_target ? m_target() : BacktestTarget();
    if (target.directory == directory) {
        return true;
    }
    m_message->ShowNote(
        QStringLiteral("The result is of another quote directory: run it again on this one."));
    return false;
}

// A trade index outside the shown run, no shown result or a result from another directory sends
// nothing.
void CBacktestDialog::OnTradeChosen(int trade) {
    const BacktestShown* shown = m_results->Shown();
    if (shown == nullptr || trade < 0 || trade >= static_cast<int>(shown->run.trades.size()) ||
        !SameDirectory(shown->directory)) {
        return;
    }
    const BacktestTrade& chosen = shown->run.trades[static_cast<std::size_t>(trade)];
    emit TradeChosen(shown->row, chosen.entryTime, chosen.exitTime);
}

void CBacktestDialog::LoadSettings() {
    const QString section = QLatin1String(SettingsKeys::kBacktestDialog);
    for (std::size_t i = 0; i < m_conditions.size(); ++i) {
        m_conditions[i]->LoadKept(m_settings, section, QLatin1String(kFields[i].key));
    }
    ShowSettings(ReadBacktestSettings(m_settings));
    FillListChoice();
}

// Item 0 of the list choice is kept as an empty name.
void CBacktestDialog::StoreSettings() {
    const QString section = QLatin1String(SettingsKeys::kBacktestDialog);
    for (std::size_t i = 0; i < m_conditions.size(); ++i) {
        m_conditions[i]->Keep(m_settings, section, QLatin1String(kFields[i].key));
    }
    StoreBacktestSettings(FormSettings(), m_settings);
    m_settings.SetString(
        section, QLatin1String(SettingsKeys::kBacktestList),
        m_listChoice->currentIndex() > 0 ? m_listChoice->currentText() : QString());
}

// A cancelled file dialog gives an empty path, and nothing is saved.
void CBacktestDialog::AskAndSave(const QString& title, const QString& name,
                                 bool (CBacktestDialog::*save)(const QString&)) {
    const QString path =
        QFileDialog::getSaveFileName(this, title, name, QStringLiteral("CSV file (*.csv)"));
    if (!path.isEmpty()) {
        (this->*save)(path);
    }
}

namespace {

// `csv` into `path`, or what is wrong in the message line: `nothing` when there is no result.
bool Save(
    const QString& path, const std::string& csv, ConditionMessage& message,
    const QString& nothing = QStringLiteral("Run a backtest first: there is nothing to save.")) {
    // An empty CSV stands for no result to save.
    if (csv.empty()) {
        message.ShowNote(nothing);
        return false;
    }
    QString error;
    // Any write failure is shown in the message line as WriteFileSafely gives it.
    if (!WriteFileSafely(path, QByteArray::fromStdString(csv), &error)) {
        message.ShowNote(error);
        return false;
    }
    return true;
}

}  // namespace

bool CBacktestDialog::SaveStatistics(const QString& path) {
    return Save(path, m_results->StatisticsCsv(), *m_message);
}

bool CBacktestDialog::SaveTrades(const QString& path) {
    return Save(path, m_results->TradesCsv(), *m_message);
}

bool CBacktestDialog::SaveEquity(const QString& path) {
    return Save(path, m_results->EquityCsv(), *m_message);
}

// Without a table of securities an empty CSV is passed, so that the note about running on a list
// shows instead.
bool CBacktestDialog::SaveList(const QString& path) {
    return Save(path, m_results->HasList() ? m_results->ListCsv() : std::string(), *m_message,
                QStringLiteral("Run on List first: there is no table of securities to save."));
}
