// Williams %R, CCI, +DI/-DI with ADX, MFI and ROC against the values TA-Lib's own code gives on
// its regression series, and TA-Lib's zero: a sum it divides by, or a variance it takes the root
// of, within 1e-14 of zero is zero.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "studies/study_choice.h"
#include "studies/study_lines.h"
#include "tests/studies/study_fixture.h"

namespace {

// In double precision, as TA-Lib's tests compute: its published values are rounded to six
// decimals.
TEST(MoreStudies, AgreeWithTaLibOnItsRegressionSeries) {
    const StudyInput input = ReferenceInput();
    if (input.Count() == 0) {
        GTEST_SKIP() << "no reference series at " << GRAFTON_STUDIES_REFERENCE_CSV;
    }
    ASSERT_EQ(input.Count(), 252);
    struct Row {
        const char* study;
        int line;
        int bar;
        double value;
    };
    const Row rows[] = {
        {"willr:14", 0, 13, -90.194265},  {"willr:14", 0, 14, -66.990291},
        {"willr:14", 0, 100, -45.901639}, {"willr:14", 0, 251, -59.151515},
        {"cci:14", 0, 13, -123.064320},   {"cci:14", 0, 14, -134.414076},
        {"cci:14", 0, 100, -4.044626},    {"cci:14", 0, 251, -98.359504},
        {"cci:20", 0, 19, -72.111007},    {"cci:20", 0, 20, -120.352910},
        {"cci:20", 0, 100, 37.920851},    {"cci:20", 0, 251, -71.731209},
        {"adx:14", 0, 14, 20.378164},     {"adx:14", 0, 15, 23.574764},
        {"adx:14", 0, 100, 31.967567},    {"adx:14", 0, 251, 20.999551},
        {"adx:14", 1, 14, 30.168496},     {"adx:14", 1, 15, 28.647128},
        {"adx:14", 1, 100, 17.683996},    {"adx:14", 1, 251, 21.198823},
        {"adx:14", 2, 27, 22.999310},     {"adx:14", 2, 28, 22.080263},
        {"adx:14", 2, 100, 34.290021},    {"adx:14", 2, 251, 15.526058},
        {"mfi:14", 0, 14, 42.892339},     {"mfi:14", 0, 15, 45.607157},
        {"mfi:14", 0, 100, 46.859474},    {"mfi:14", 0, 251, 53.199679},
        {"roc:10", 0, 10, 5.054645},      {"roc:10", 0, 11, 2.568159},
        {"roc:10", 0, 100, -5.691057},    {"roc:10", 0, 251, -1.208902},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.study) + " line " + std::to_string(row.line) + " bar " +
                     std::to_string(row.bar));
        const std::vector<StudyLine> lines = ComputeStudy(Parsed(row.study), input);
        const std::optional<double> value = lines[static_cast<std::size_t>(row.line)].At(row.bar);
        ASSERT_TRUE(value.has_value());
        EXPECT_NEAR(*value, row.value, 1e-6);
    }
}

struct Bar {
    float high;
    float low;
    float close;
};

std::vector<PriceBar> Bars(const std::vector<Bar>& prices) {
    std::vector<PriceBar> bars;
    for (const Bar& price : prices) {
        PriceBar bar{};
        bar.open = price.close;
        bar.high = price.high;
        bar.low = price.low;
        bar.close = price.close;
        bar.volume = 100.0f;
        bars.push_back(bar);
    }
    return bars;
}

// `count` bars after `start`, each as `flat`.
std::vector<PriceBar> ThenFlat(std::vector<Bar> start, Bar flat, int count) {
    start.insert(start.end(), static_cast<std::size_t>(count), flat);
    return Bars(start);
}

double Last(const StudyLine& line) {
    return line.values.back();
}

// A penny stock after flat closes: Wilder's averages of the gains and losses shrink by half a bar
// (RSI(2)) and keep their ratio; once both together are within 1e-14 of zero RSI is 0, as in
// TA-Lib, where a plain ratio would stay at 50 for ever.
TEST(TaLibZero, RsiAfterARunOfFlatClosesOnAPennyStock) {
    const std::vector<PriceBar> bars =
        ThenFlat({{0.05f, 0.05f, 0.05f}, {0.06f, 0.06f, 0.06f}, {0.05f, 0.05f, 0.05f}},
                 {0.05f, 0.05f, 0.05f}, 60);
    const StudyLine rsi = ComputeStudy(Parsed("rsi:2"), bars, kAllFields)[0];
    EXPECT_NEAR(*rsi.At(10), 50.0, 1e-9);
    EXPECT_EQ(Last(rsi), 0.0);
}

// Closes a float's step apart have a variance of a few 1e-15: no deviation at all, the bands on
// the average; four steps apart (a variance above 1e-14) they part.
TEST(TaLibZero, BollingerBandsOfClosesWithoutVariance) {
    const float one = 1.0f;
    for (const int steps : {1, 4}) {
        SCOPED_TRACE(steps);
        float above = one;
        for (int i = 0; i < steps; ++i) {
            above = std::nextafter(above, 2.0f);
        }
        std::vector<Bar> prices;
        for (int i = 0; i < 40; ++i) {
            const float close = i % 2 ? above : one;
            prices.push_back({close, close, close});
        }
        const std::vector<StudyLine> bands =
            ComputeStudy(Parsed("bbands:20,2"), Bars(prices), kAllFields);
        EXPECT_EQ(Last(bands[0]) == Last(bands[1]), steps == 1);
        EXPECT_EQ(Last(bands[2]) == Last(bands[1]), steps == 1);
    }
}

// After a move the bars stop moving: the summed true range halves a bar (ADX(2)) and +DI keeps
// its share of it until the sum is within 1e-14 of zero; then both lines are 0.
TEST(TaLibZero, DirectionalLinesOnceTheTrueRangeIsGone) {
    const std::vector<PriceBar> bars =
        ThenFlat({{0.10f, 0.09f, 0.095f}, {0.12f, 0.10f, 0.11f}, {0.13f, 0.11f, 0.12f}},
                 {0.12f, 0.12f, 0.12f}, 80);
    const std::vector<StudyLine> lines = ComputeStudy(Parsed("adx:2"), bars, kAllFields);
    EXPECT_GT(*lines[0].At(10), 1.0);
    EXPECT_EQ(Last(lines[0]), 0.0);
    EXPECT_EQ(Last(lines[1]), 0.0);
}

// Bars that keep a range but move neither up nor down: +DM's sum halves a bar while the true
// range stays, so +DI shrinks toward zero; once +DI and -DI together are within 1e-14 DX is 0 and
// ADX falls toward it, where their plain ratio would hold DX, and ADX, at 100.
TEST(TaLibZero, AdxOnceTheDirectionalLinesAreGone) {
    const std::vector<PriceBar> bars =
        ThenFlat({{1.00f, 0.98f, 0.99f}, {1.02f, 0.99f, 1.00f}}, {1.01f, 0.99f, 1.00f}, 150);
    const std::vector<StudyLine> lines = ComputeStudy(Parsed("adx:2"), bars, kAllFields);
    EXPECT_NEAR(*lines[2].At(10), 100.0, 1e-9);
    EXPECT_LT(Last(lines[2]), 1.0);
    EXPECT_EQ(Last(lines[1]), 0.0);
}

// A close on the highest high of the window is 0, not -0 (which a table prints as "-0").
TEST(MoreStudies, WilliamsROnTheHighestHighIsZero) {
    const std::vector<PriceBar> bars =
        Bars({{10.0f, 9.0f, 9.5f}, {11.0f, 9.5f, 11.0f}, {12.0f, 10.0f, 12.0f}});
    const StudyLine willr = ComputeStudy(Parsed("willr:2"), bars, kAllFields)[0];
    EXPECT_EQ(Last(willr), 0.0);
    EXPECT_FALSE(std::signbit(Last(willr)));
    EXPECT_FALSE(std::signbit(*willr.At(1)));
}

// MFI is 0 while the money of its window, both ways, is below 1 (TA-Lib's rule), whatever its
// share: a tenth of a share a bar at a cent.
TEST(MoreStudies, MfiOfLittleMoneyIsZero) {
    std::vector<PriceBar> bars = Bars({{0.01f, 0.01f, 0.01f},
                                       {0.02f, 0.02f, 0.02f},
                                       {0.01f, 0.01f, 0.01f},
                                       {0.02f, 0.02f, 0.02f}});
    for (PriceBar& bar : bars) {
        bar.volume = 0.1f;
    }
    EXPECT_EQ(Last(ComputeStudy(Parsed("mfi:2"), bars, kAllFields)[0]), 0.0);
    for (PriceBar& bar : bars) {
        bar.volume = 1000.0f;
    }
    // Two cents a share up, one down.
    EXPECT_NEAR(Last(ComputeStudy(Parsed("mfi:2"), bars, kAllFields)[0]), 200.0 / 3.0, 1e-4);
}

}  // namespace
