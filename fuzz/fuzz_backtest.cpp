// The backtest: up to four conditions on the first line (buy;sell;short;cover, an empty one left
// out), then a byte of settings (bit 0 fills at the close, bit 1 charges costs, bit 2 spaces the
// bars a week apart) and bars of 20 bytes (open, high, low, close and volume as floats, any bits)
// on days from 2001-01-02. Whatever the input, the trades lie within the bars and the results
// read as text.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backtest/backtest_output.h"
#include "backtest/backtester.h"
#include "fuzz/fuzz_support.h"

namespace {

std::optional<std::string> Condition(std::string_view line, int index) {
    for (int i = 0; i < index; ++i) {
        const std::size_t semicolon = line.find(';');
        if (semicolon == std::string_view::npos) {
            return std::nullopt;
        }
        line.remove_prefix(semicolon + 1);
    }
    line = line.substr(0, line.find(';'));
    return line.empty() ? std::nullopt : std::optional<std::string>(line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string_view line = input.substr(0, newline);
    BacktestRule rule;
    std::string error;
    if (!ParseBacktestRule(
            {Condition(line, 0), Condition(line, 1), Condition(line, 2), Condition(line, 3)}, rule,
            error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    if (newline == std::string_view::npos || newline + 1 >= size) {
        return 0;
    }
    const std::uint8_t flags = data[newline + 1];
    BacktestSettings settings;
    settings.fill = (flags & 1) != 0 ? BacktestFill::kClose : BacktestFill::kNextOpen;
    if ((flags & 2) != 0) {
        settings.commission = 0.002;
        settings.spread = 0.001;
    }
    std::vector<PriceBar> rows = FuzzBars(data + newline + 2, size - newline - 2, 2000);
    int day = PackDate(2001, 1, 2);
    for (PriceBar& bar : rows) {
        bar.date = static_cast<DayNumber>(day);
        day += (flags & 4) != 0 ? 7 : 1;
    }
    const FieldPresence fields{true, false, true, true, true, true, true, false};
    BacktestBars bars;
    std::string problem;
    if (!MakeBacktestBars(rows, {}, fields, false, bars, problem)) {
        if (problem.empty())
            std::abort();
        return 0;
    }
    Backtester backtester(rule, settings);
    BacktestResult result;
    backtester.Run(bars, result);
    const int count = bars.prices.Count();
    if (result.run.equity.size() != static_cast<std::size_t>(count))
        std::abort();
    int lastExit = 0;
    for (const BacktestTrade& trade : result.run.trades) {
        if (trade.entryBar < 0 || trade.entryBar > trade.exitBar || trade.exitBar >= count ||
            trade.exitBar < lastExit || trade.size == 0.0)
            std::abort();
        lastExit = trade.exitBar;
    }
    const std::size_t lines = BacktestStatisticLines(result.statistics, false).size();
    if (lines != 31 && lines != 32)
        std::abort();
    if (BacktestStatisticsCsv(result.statistics, false).empty() ||
        BacktestTradesCsv(result.run, false).empty() ||
        BacktestEquityCsv(bars.prices, result.run).empty())
        std::abort();
    return 0;
}
