/*
 * Lines a backtest's results up with the bars of a history and adds them to the chart on show.
 * MomentOf turns a row into one count of seconds, and FirstRowAtOrAfter binary-searches those
 * counts. AlignBacktest carries equity and drawdown forward onto each row and pins each fill to a
 * bar. ShowBacktest turns what AlignBacktest left into the Equity and Drawdown % panes plus the
 * fills of the first `count` bars, so AlignBacktest must run first.
 */
#include "chart/chart_backtest.h"

#include <algorithm>
#include <limits>

#include "quotes/dates.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr int kEquityPalette = 7;    // white, the axes' colour on paper
constexpr int kDrawdownPalette = 4;  // red

}  // namespace

ChartMoment MomentOf(std::span<const PriceBar> rows, std::span<const std::int32_t> seconds,
                     std::size_t index) {
    const PriceBar& row = rows[index];
    // `seconds` may be shorter than `rows`, and rows past its end fall back to their packed time;
    // for example day 3 at 3600 s gives 3 * 86400 + 3600 = 262800.
    const int time = index < seconds.size() ? seconds[index] : SecondsOfDay(row.time);
    return static_cast<ChartMoment>(row.date) * kSecondsPerDay + time;
}

int FirstRowAtOrAfter(std::span<const PriceBar> rows, std::span<const std::int32_t> seconds,
                      ChartMoment moment) {
    // Lower-bound search, which is only correct when the rows' moments ascend; with moments 10,
    // 20, 30 a moment of 20 gives 1 and 35 gives 3.
    int low = 0, high = static_cast<int>(rows.size());
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (MomentOf(rows, seconds, static_cast<std::size_t>(middle)) < moment) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

void AlignBacktest(const ChartBacktest& backtest, std::span<const PriceBar> rows,
                   std::span<const std::int32_t> seconds, AlignedBacktest& aligned) {
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    // Every row starts as NaN, so rows outside the tested span draw no equity or drawdown.
    aligned.equity.assign(rows.size(), kNone);
    aligned.drawdownPct.assign(rows.size(), kNone);
    aligned.fills.clear();
    const std::vector<ChartMoment>& tested = backtest.moments;
    // Lengths that disagree leave every row NaN and no fills.
    if (tested.empty() || backtest.equity.size() != tested.size() ||
        backtest.drawdownPct.size() != tested.size()) {
        return;
    }
    std::vector<ChartMoment> moments(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        moments[i] = MomentOf(rows, seconds, i);
    }
    std::size_t next = 0;  // the first bar tested after the row's moment
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Stops at the first tested bar strictly after the row, so next - 1 is the last one at or
        // before it; rows ascend, so `next` never moves back. With tested 100, 200, 300, row 250
        // gives next 2 and takes index 1.
        while (next < tested.size() && tested[next] <= moments[i]) {
            ++next;
        }
        // Rows before the first tested bar (next 0) or after the last (row 350 above) stay NaN.
        if (next > 0 && moments[i] <= tested.back()) {
            aligned.equity[i] = backtest.equity[next - 1];
            aligned.drawdownPct[i] = backtest.drawdownPct[next - 1];
        }
    }
    for (const ChartFill& fill : backtest.fills) {
        // A fill between two bars lands on the later one; a fill after the last row gets no arrow.
        const auto at = std::lower_bound(moments.begin(), moments.end(), fill.moment);
        if (at != moments.end()) {
            aligned.fills.push_back({static_cast<int>(at - moments.begin()), fill.price, fill.buy});
        }
    }
    // The stable sort keeps the fills of one bar in the order they were made, and std::unique only
    // removes duplicates that sit next to each other.
    std::stable_sort(aligned.fills.begin(), aligned.fills.end(),
                     [](const FillMark& a, const FillMark& b) { return a.bar < b.bar; });
    // A reversal closes and opens at one price on one bar: one arrow says it.
    const auto same = [](const FillMark& a, const FillMark& b) {
        return a.bar == b.bar && a.price == b.price && a.buy == b.buy;
    };
    aligned.fills.erase(std::unique(aligned.fills.begin(), aligned.fills.end(), same),
                        aligned.fills.end());
}

void ShowBacktest(const ChartBacktest& backtest, const AlignedBacktest& aligned, int count,
                  ShownBars& shown) {
    // Negative counts give empty lines, and counts past the aligned rows are cut to them.
    const auto size = static_cast<std::size_t>(std::clamp(
        count, 0, static_cast<int>(std::min(aligned.equity.size(), aligned.drawdownPct.size()))));
    StudyPane equity;
    equity.title = "Equity";
    equity.lines.push_back({std::span(aligned.equity).first(size), kEquityPalette, false, ""});
    // The starting cash is drawn as a guide so gains and losses read against it.
    equity.guides.push_back(backtest.cash);
    shown.panes.push_back(std::move(equity));
    StudyPane drawdown;
    drawdown.title = "Drawdown %";
    drawdown.lines.push_back(
        {std::span(aligned.drawdownPct).first(size), kDrawdownPalette, true, ""});
    shown.panes.push_back(std::move(drawdown));
    for (const FillMark& fill : aligned.fills) {
        // Uses the unclamped count, so fills on rows past what is shown are left out.
        if (fill.bar < count) {
            shown.fills.push_back(fill);
        }
    }
}
