// Ranks and percentiles of a scan's column among the securities it lists.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scan/scan_rank.h"

namespace {

// NaN marks a security without a value. NaN never compares equal to anything, itself included, so
// the checks below test it with std::isnan rather than EXPECT_EQ.
constexpr double kNone = NAN;

// The expected percentiles fit 100 × (ranked count − rank) / (ranked count − 1). For example, in
// "distinct" rank 3 of 4 gives 100 × 1 / 3. In "no value" two values are ranked, so rank 2 gives
// 0. A lone value is expected at 100.
TEST(ScanRank, HighestFirstTiesShareTheBestRank) {
    // One row per case, with the expected rank and percentile at the same index as each input
    // value. NaN is expected wherever the value is NaN.
    const struct {
        const char* name;
        std::vector<double> values;
        std::vector<double> ranks;
        std::vector<double> percentiles;
    } cases[] = {
        {"distinct", {5, 9, 1, 7}, {3, 1, 4, 2}, {100.0 / 3, 100, 0, 200.0 / 3}},
        {"a tie skips a rank", {3, 8, 3, 1}, {2, 1, 2, 4}, {200.0 / 3, 100, 200.0 / 3, 0}},
        {"all equal", {2, 2, 2}, {1, 1, 1}, {100, 100, 100}},
        {"one alone", {-4}, {1}, {100}},
        {"no value is not ranked",
         {kNone, 10, -5, kNone},
         {kNone, 1, 2, kNone},
         {kNone, 100, 0, kNone}},
        {"negative changes", {-10, -2.5, -30}, {2, 1, 3}, {50, 100, 0}},
    };
    for (const auto& c : cases) {
        const ScanRanks ranks = RankValues(c.values);
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            // An unranked value must give NaN in both outputs, not a rank of 0 or a percentile of
            // 0.
            if (std::isnan(c.ranks[i])) {
                EXPECT_TRUE(std::isnan(ranks.rank[i])) << c.name << " " << i;
                EXPECT_TRUE(std::isnan(ranks.percentile[i])) << c.name << " " << i;
                continue;
            }
            EXPECT_EQ(ranks.rank[i], c.ranks[i]) << c.name << " " << i;
            // Thirds such as 100/3 are not exact in double precision, so a tolerance is used here
            // instead of equality.
            EXPECT_NEAR(ranks.percentile[i], c.percentiles[i], 1e-9) << c.name << " " << i;
        }
    }
}

// Labels match regardless of case. Each requested label adds a _rank column and a _pct column
// after the query's own columns, in the order of the request.
TEST(ScanRank, RankColumnsFollowTheQueryAndRefuseUnknownLabels) {
    ScanQuery query;
    query.columns = {{"1m", "change(close,21)", 0}, {"3m", "change(close,63)", 1}};
    ScanQuery table;
    std::vector<RankedColumn> ranked;
    std::string error;
    // The table gets the query's 2 columns plus 2 per ranked label: 2 + 2 × 2 = 6.
    ASSERT_TRUE(AddRankColumns(query, {"3M", "1m"}, table, ranked, error)) << error;
    ASSERT_EQ(table.columns.size(), 6u);
    // "3M" was requested first, so its pair takes indices 2 and 3, and 1m's pair takes 4 and 5.
    EXPECT_EQ(table.columns[2].label, "3m_rank");
    EXPECT_EQ(table.columns[3].label, "3m_pct");
    EXPECT_EQ(table.columns[5].label, "1m_pct");

    std::vector<ScanMatch> matches(3);
    matches[0].columns = {1.0, 9.0};
    matches[1].columns = {3.0, kNone};
    matches[2].columns = {2.0, 4.0};
    RankMatches(ranked, matches);
    // 3m holds 9, NaN and 4, so match 0 ranks 1 of 2 (100). 1m holds 1, 3 and 2, so match 0 ranks
    // 3 of 3 (0).
    EXPECT_EQ(matches[0].columns, (std::vector<double>{1.0, 9.0, 1, 100, 3, 0}));
    // Match 1 has no 3m value, so its 3m rank is NaN, while its 1m value of 3 is the highest and
    // ranks 1.
    EXPECT_TRUE(std::isnan(matches[1].columns[2]));
    EXPECT_EQ(matches[1].columns[4], 1);

    ScanQuery unused;
    std::vector<RankedColumn> none;
    // The message names the bad label and lists the query's labels in query order.
    EXPECT_FALSE(AddRankColumns(query, {"6m"}, unused, none, error));
    EXPECT_NE(error.find("--rank 6m: no such column (the columns are 1m, 3m)"), std::string::npos)
        << error;
    // "1m" and "1M" name the same column, so the second one is refused.
    EXPECT_FALSE(AddRankColumns(query, {"1m", "1M"}, unused, none, error));
    EXPECT_NE(error.find("given twice"), std::string::npos) << error;
}

}  // namespace
