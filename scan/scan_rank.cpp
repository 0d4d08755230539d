/*
 * Turns column values into competition ranks and percentiles for --rank. AddRankColumns checks
 * each label against the query, widens a copy of the query with a rank and a percentile column per
 * label, and records the source column each pair ranks. RankMatches then runs RankValues over each
 * recorded source across all matches and appends the pair to every match, in the order
 * AddRankColumns recorded them, so the two calls must share that `ranked` list. The sources index
 * the query's own columns, which must come first in each match's columns.
 */
#include "scan/scan_rank.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "quotes/ascii_case.h"

ScanRanks RankValues(std::span<const double> values) {
    constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
    ScanRanks ranks;
    ranks.rank.assign(values.size(), kNoValue);
    ranks.percentile.assign(values.size(), kNoValue);
    // Only finite values are ranked: NaN and infinities keep NaN in both outputs and are not
    // counted in n.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (std::isfinite(values[i])) {
            order.push_back(i);
        }
    }
    // Highest value first; the sort is stable, so equal values keep their input order, but a tie
    // takes one rank either way.
    std::stable_sort(order.begin(), order.end(),
                     [&values](std::size_t a, std::size_t b) { return values[a] > values[b]; });
    const double ranked = static_cast<double>(order.size());
    for (std::size_t place = 0; place < order.size(); ++place) {
        const std::size_t i = order[place];
        // The first of a group of equal values sets the group's rank.
        const bool tied = place > 0 && values[order[place - 1]] == values[i];
        // The previous value's rank is already its group's first rank, so a tie copies it down the
        // whole group. Example: values 5, 9, 9, 3 sort as 9, 9, 5, 3 and rank 1, 1, 3, 4; with n =
        // 4 the percentiles are 100, 100, 33.3 and 0.
        const double rank = tied ? ranks.rank[order[place - 1]] : static_cast<double>(place + 1);
        ranks.rank[i] = rank;
        // With a single ranked value the formula would divide by zero, so that value takes 100.
        ranks.percentile[i] = ranked > 1.0 ? 100.0 * (ranked - rank) / (ranked - 1.0) : 100.0;
    }
    return ranks;
}

bool AddRankColumns(const ScanQuery& query, const std::vector<std::string>& labels,
                    ScanQuery& table, std::vector<RankedColumn>& ranked, std::string& error) {
    std::vector<int> sources;
    for (const std::string& label : labels) {
        int source = -1;
        // Labels match without regard to case; when several columns match, the loop keeps going
        // and the last one wins.
        for (std::size_t i = 0; i < query.columns.size(); ++i) {
            if (AsciiLowered(query.columns[i].label) == AsciiLowered(label)) {
                source = static_cast<int>(i);
            }
        }
        if (source < 0) {
            std::string names;
            for (const ScanColumn& column : query.columns) {
                names += (names.empty() ? "" : ", ") + column.label;
            }
            error = "--rank " + label + ": no such column (" +
                    (names.empty() ? std::string("the scan has no --column")
                                   : "the columns are " + names) +
                    ")";
            return false;
        }
        // Duplicates are found by the column they resolve to, so "Gain" and "gain" count as the
        // same label given twice.
        if (std::find(sources.begin(), sources.end(), source) != sources.end()) {
            error = "--rank " + label + ": given twice";
            return false;
        }
        sources.push_back(source);
    }
    // `table` is replaced by a copy of the query before the new columns are added, so anything it
    // held before is lost.
    table = query;
    for (const int source : sources) {
        const std::string& label = query.columns[static_cast<std::size_t>(source)].label;
        table.columns.push_back({label + "_rank", "", -1});
        table.columns.push_back({label + "_pct", "", -1});
        ranked.push_back({source});
    }
    return true;
}

void RankMatches(std::span<const RankedColumn> ranked, std::vector<ScanMatch>& matches) {
    for (const RankedColumn& column : ranked) {
        std::vector<double> values;
        values.reserve(matches.size());
        for (const ScanMatch& match : matches) {
            // Each match contributes the value of the source column, NaN included, so rank[i] and
            // percentile[i] line up with matches[i].
            values.push_back(match.columns[static_cast<std::size_t>(column.source)]);
        }
        const ScanRanks ranks = RankValues(values);
        for (std::size_t i = 0; i < matches.size(); ++i) {
            matches[i].columns.push_back(ranks.rank[i]);
            matches[i].columns.push_back(ranks.percentile[i]);
        }
    }
}
