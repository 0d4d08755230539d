#pragma once

#include <span>
#include <string>
#include <vector>

#include "scan/scan_engine.h"

// Ranks of the securities a scan lists by the values of its columns: --rank LABEL adds the
// columns LABEL_rank and LABEL_pct, and the relative-strength table ranks each span the same way.
//
// Rank 1 is the highest value. Equal values share the best rank of their group and the ranks after
// them skip as many places (1, 2, 2, 4: "competition" ranking). The percentile is the share of
// the other ranked securities whose value the security's equals or exceeds, 100 * (n - rank) /
// (n - 1) for n ranked securities (100 for the highest, 0 for the lowest, 100 for one alone). A
// security without a value has neither, and is not counted in n.

struct ScanRanks {
    std::vector<double> rank;        // per value, NaN for no value
    std::vector<double> percentile;  // per value, NaN for no value
};
ScanRanks RankValues(std::span<const double> values);

// The columns --rank adds: for each label, the column it ranks and the two it adds.
struct RankedColumn {
    int source = -1;  // in the scan's columns
};

// Appends the columns "LABEL_rank" and "LABEL_pct" for each of `labels` (a column of `query`,
// without regard to case) to `table`, a copy of the query that the listing and the sort read
// (the scan itself runs the query without them). False with a message in `error` for a label that
// names no column of the query or is given twice.
bool AddRankColumns(const ScanQuery& query, const std::vector<std::string>& labels,
                    ScanQuery& table, std::vector<RankedColumn>& ranked, std::string& error);

// Appends to each match's columns the rank and the percentile of its values in each ranked column
// among `matches`.
void RankMatches(std::span<const RankedColumn> ranked, std::vector<ScanMatch>& matches);
