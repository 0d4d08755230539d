#include "backtest/backtest_simulation.h"

#include <algorithm>
#include <cmath>

double PythonFloorDivide(double a, double b) {
    // CPython's float_floor_div (through float_divmod): the remainder takes the divisor's sign,
    // and a quotient a hair below a whole number rounds to it.
    double mod = std::fmod(a, b);
    double div = (a - mod) / b;
    if (mod != 0.0 && ((b < 0.0) != (mod < 0.0))) {
        mod += b;
        div -= 1.0;
    }
    if (div == 0.0) {
        return std::copysign(0.0, a / b);
    }
    double floored = std::floor(div);
    if (div - floored > 0.5) {
        floored += 1.0;
    }
    return floored;
}

double AllOfTheEquityUnits(double cash, double price, double entryPrice, double commission) {
    const double available = std::max(0.0, cash) * kAllOfTheEquity;
    // The commission on the order's size (the fraction) divided by that size again, as the
    // reference engine writes it: E + P * c, in this order of operations.
    const double cost = entryPrice + ((kAllOfTheEquity * price) * commission) / kAllOfTheEquity;
    if (!(cost > 0.0) || !std::isfinite(cost)) {
        return 0.0;
    }
    const double units = PythonFloorDivide(available, cost);
    return std::isfinite(units) && units > 0.0 ? units : 0.0;
}

namespace {

// The account while it trades: the cash and the one position.
class Account {
public:
    Account(const BacktestPrices& prices, const BacktestSettings& settings,
            std::vector<BacktestTrade>& trades)
        : m_prices(prices), m_settings(settings), m_cash(settings.cash), m_trades(trades) {}

    double Position() const { return m_size; }
    double Cash() const { return m_cash; }
    void Ruin() { m_cash = 0.0; }

    // The equity at a price of `close`: the commission of the exit is not deducted yet.
    double Equity(double close) const {
        return m_size == 0.0 ? m_cash : m_cash + (close * m_size - m_size * m_entryPrice);
    }

    void Close(double price, int bar) {
        if (m_size == 0.0) {
            return;
        }
        const double units = std::abs(m_size);
        const double exitCommission = units * price * m_settings.commission;
        m_cash = m_cash + (m_size * (price - m_entryPrice) - exitCommission);
        BacktestTrade trade;
        trade.size = m_size;
        trade.entryBar = m_entryBar;
        trade.exitBar = bar;
        trade.entryPrice = m_entryPrice;
        trade.exitPrice = price;
        trade.commission = exitCommission + m_entryCommission;
        trade.pnl = m_size * (price - m_entryPrice) - trade.commission;
        trade.returnFraction = std::copysign(1.0, m_size) * (price / m_entryPrice - 1.0) -
                               trade.commission / (units * m_entryPrice);
        trade.entryTime = m_prices.times[static_cast<std::size_t>(m_entryBar)];
        trade.exitTime = m_prices.times[static_cast<std::size_t>(bar)];
        m_trades.push_back(trade);
        m_size = 0.0;
    }

    // Opens a position long (+1) or short (-1) with all of the cash; dropped when that buys no
    // unit.
    void Open(int direction, double price, int bar) {
        const double entryPrice = price * (1.0 + direction * m_settings.spread);
        const double units = AllOfTheEquityUnits(m_cash, price, entryPrice, m_settings.commission);
        if (units == 0.0) {
            return;
        }
        m_size = direction * units;
        m_entryPrice = entryPrice;
        m_entryBar = bar;
        m_entryCommission = units * entryPrice * m_settings.commission;
        m_cash -= m_entryCommission;
    }

private:
    const BacktestPrices& m_prices;
    const BacktestSettings& m_settings;
    double m_cash;
    double m_size = 0.0;
    double m_entryPrice = 0.0;
    double m_entryCommission = 0.0;
    int m_entryBar = 0;
    std::vector<BacktestTrade>& m_trades;
};

// The orders one bar's signals place, filled with the next bar.
struct Orders {
    bool close = false;
    int open = 0;  // +1 long, -1 short, 0 none

    bool Any() const { return close || open != 0; }
};

// Each condition's values, or none for a condition left out.
struct SignalValues {
    const double* buy;
    const double* sell;
    const double* shortSell;
    const double* cover;

    explicit SignalValues(const BacktestSignals& signals)
        : buy(Of(signals, BacktestSignal::kBuy)),
          sell(Of(signals, BacktestSignal::kSell)),
          shortSell(Of(signals, BacktestSignal::kShort)),
          cover(Of(signals, BacktestSignal::kCover)) {}

    static const double* Of(const BacktestSignals& signals, BacktestSignal signal) {
        const std::span<const double> values = signals.series[static_cast<std::size_t>(signal)];
        return values.empty() ? nullptr : values.data();
    }
};

bool Holds(const double* values, std::size_t bar) {
    return values != nullptr && values[bar] == 1.0;
}

// The first rule that applies to the position: buy, short, sell, cover.
Orders Decide(const SignalValues& signals, std::size_t bar, double position) {
    if (position <= 0.0 && Holds(signals.buy, bar)) {
        return {position < 0.0, 1};
    }
    if (position >= 0.0 && Holds(signals.shortSell, bar)) {
        return {position > 0.0, -1};
    }
    if (position > 0.0 && Holds(signals.sell, bar)) {
        return {true, 0};
    }
    if (position < 0.0 && Holds(signals.cover, bar)) {
        return {true, 0};
    }
    return {};
}

}  // namespace

void SimulateBacktest(const BacktestPrices& prices, const BacktestSignals& signalSeries,
                      const BacktestSettings& settings, BacktestRun& run) {
    const int count = prices.Count();
    run.trades.clear();
    run.equity.assign(static_cast<std::size_t>(count), settings.cash);
    run.warmUp = signalSeries.warmUp;
    run.outOfMoney = false;
    const bool atClose = settings.fill == BacktestFill::kClose;
    const std::vector<double>& open = prices.open;
    const std::vector<double>& close = prices.close;
    Account account(prices, settings, run.trades);
    const SignalValues values(signalSeries);
    Orders pending;
    for (int i = signalSeries.warmUp + 1; i < count; ++i) {
        const auto bar = static_cast<std::size_t>(i);
        if (pending.Any()) {
            // The orders of bar i - 1: at this bar's open, or at the close of the signal bar.
            const double price = atClose ? close[bar - 1] : open[bar];
            const int fillBar = atClose ? i - 1 : i;
            if (pending.close) {
                account.Close(price, fillBar);
            }
            if (pending.open != 0) {
                account.Open(pending.open, price, fillBar);
            }
            pending = {};
        }
        const double equity = account.Equity(close[bar]);
        run.equity[bar] = equity;
        if (equity <= 0.0) {
            account.Close(close[bar], i);
            account.Ruin();
            std::fill(run.equity.begin() + i, run.equity.end(), 0.0);
            run.outOfMoney = true;
            return;
        }
        // The last bar's signals have no bar left to be filled on.
        if (i <= count - 2) {
            pending = Decide(values, bar, account.Position());
        }
    }
    if (account.Position() != 0.0) {
        // The end of the test repeats the last fill step: at the last bar's open, or at the
        // close before it.
        account.Close(atClose ? close[static_cast<std::size_t>(count - 2)]
                              : open[static_cast<std::size_t>(count - 1)],
                      atClose ? count - 2 : count - 1);
        // That step takes the equity again, and an account left with nothing is worth 0.
        run.equity[static_cast<std::size_t>(count - 1)] = std::max(0.0, account.Cash());
    }
}
