// The studies against the reference library's published values, their warm-up, bars with missing
// fields, flat and short series, and the command line's study text.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "studies/study_choice.h"
#include "studies/study_lines.h"
#include "tests/studies/study_fixture.h"

namespace {

// Builds, on the first call only, one default StudyChoice for each integer from 0 up to
// kStudyKindCount − 1, cast to StudyKind. It is held in a function-local static, so every caller
// gets a reference to the same list, which lives until the program ends.
const std::vector<StudyChoice>& EveryDefaultStudy() {
    static const std::vector<StudyChoice> studies = [] {
        std::vector<StudyChoice> all;
        for (int kind = 0; kind < kStudyKindCount; ++kind) {
            all.push_back(DefaultStudy(static_cast<StudyKind>(kind)));
        }
        return all;
    }();
    return studies;
}

// Loads the reference series before each test. An empty load means no series at the configured CSV
// path, and the test is skipped rather than failed.
class ReferenceTest : public testing::Test {
protected:
    void SetUp() override {
        bars_ = ReferenceSeries();
        if (bars_.empty()) {
            GTEST_SKIP() << "no reference series at " << GRAFTON_STUDIES_REFERENCE_CSV;
        }
        // The expected rows use bar indices up to 251, so any other length stops the test here.
        ASSERT_EQ(bars_.size(), 252u);
    }
    std::vector<PriceBar> bars_;
};

// The value cut (not rounded) to as many decimals as `published` has, as TA-Lib's tests print.
std::string Truncated(double value, const std::string& published) {
    // The decimal count is the number of characters after the point. For "93.22" that is 5 − 2 − 1
    // = 2, so the scale is 100 and 93.2287 becomes trunc(9322.87) / 100 = 93.22.
    const auto point = published.find('.');
    const int decimals = static_cast<int>(published.size() - point - 1);
    const double scale = std::pow(10.0, decimals);
    char text[64];
    // std::trunc rounds toward zero. So -1.97389 at four decimals gives trunc(-19738.9) = -19738,
    // printed as "-1.9738", which is how the negative MACD row is matched.
    std::snprintf(text, sizeof text, "%.*f", decimals, std::trunc(value * scale) / scale);
    return text;
}

// Each row names a study, the index of one of its lines, a bar, and the value as published,
// compared as text after truncation.
TEST_F(ReferenceTest, EveryPublishedValue) {
    struct Row {
        const char* study;
        int line;
        int bar;
        const char* published;
    };
    const Row rows[] = {
        {"ema:10", 0, 9, "93.22"},          {"ema:10", 0, 29, "86.46"},
        {"ema:10", 0, 251, "108.97"},       {"sma:30", 0, 29, "90.42"},
        {"rsi:14", 0, 14, "49.14"},         {"rsi:14", 0, 15, "52.32"},
        {"rsi:14", 0, 16, "46.07"},         {"rsi:14", 0, 251, "49.63"},
        {"macd:12,26,9", 0, 33, "-1.9738"}, {"macd:12,26,9", 1, 33, "-2.7071"},
        {"stoch:5,3,3", 0, 8, "24.01"},     {"stoch:5,3,3", 1, 8, "36.25"},
        {"stoch:5,3,3", 0, 251, "30.19"},   {"stoch:5,3,3", 1, 251, "43.69"},
        {"stoch:5,3,4", 0, 9, "38.13"},     {"stoch:5,3,4", 1, 9, "36.72"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.study) + " bar " + std::to_string(row.bar));
        // ComputeStudy returns one StudyLine per line of the study, so row.line picks, for
        // example, MACD's signal (1) or Stochastic's %D (1).
        const std::vector<StudyLine> lines = ComputeStudy(Parsed(row.study), bars_, kAllFields);
        const StudyLine& line = lines[static_cast<std::size_t>(row.line)];
        // Checking Has first means the optional from At is dereferenced only when it holds a
        // value.
        ASSERT_TRUE(line.Has(row.bar));
        EXPECT_EQ(Truncated(*line.At(row.bar), row.published), row.published);
    }
    // The histogram is the line less the signal.
    const std::vector<StudyLine> macd = ComputeStudy(Parsed("macd"), bars_, kAllFields);
    // "macd" parses to 12,26,9, whose three lines first have values at bar 33, the bar checked
    // here.
    EXPECT_DOUBLE_EQ(macd[2].values[33], macd[0].values[33] - macd[1].values[33]);
}

// Beyond the published values: the lines at later bars against a plain reading of the definitions
// (each window summed afresh, the deviation taken about the mean in two passes), worked out apart
// from this code in double precision from the same single-precision bars.
TEST_F(ReferenceTest, LaterBarsFollowTheDefinitions) {
    struct Row {
        const char* study;
        int line;
        int bar;
        double value;
    };
    // The values are kept at full double precision, unlike the published rows above.
    const Row rows[] = {
        {"sma:10", 0, 120, 120.97400131225587},
        {"sma:10", 0, 251, 109.1120002746582},
        {"ema:20", 0, 120, 118.88871848011711},
        {"ema:20", 0, 251, 108.52646133474232},
        {"bbands:20,2", 0, 19, 98.073395178904548},
        {"bbands:20,2", 0, 120, 125.86509798670764},
        {"bbands:20,2", 0, 251, 116.59999249029308},
        {"bbands:20,2", 1, 19, 92.891000366210932},
        {"bbands:20,2", 1, 120, 118.20550079345703},
        {"bbands:20,2", 1, 251, 110.57000045776367},
        {"bbands:20,2", 2, 19, 87.708605553517316},
        {"bbands:20,2", 2, 120, 110.54590360020643},
        {"bbands:20,2", 2, 251, 104.54000842523426},
        {"rsi:14", 0, 120, 62.703198443427176},
        {"rsi:14", 0, 251, 49.632108179937021},
        {"macd:12,26,9", 0, 120, 3.2482009772831333},
        {"macd:12,26,9", 0, 251, 0.90400940401502794},
        {"macd:12,26,9", 1, 120, 3.0976981071560199},
        {"macd:12,26,9", 1, 251, 1.4045941930763459},
        {"macd:12,26,9", 2, 120, 0.15050287012711339},
        {"macd:12,26,9", 2, 251, -0.50058478906131798},
        {"stoch:14,3,3", 0, 120, 67.978284823054537},
        {"stoch:14,3,3", 0, 251, 39.300941906644418},
        {"stoch:14,3,3", 1, 120, 71.854917947927404},
        {"stoch:14,3,3", 1, 251, 34.50715022657868},
        {"atr:14", 0, 14, 3.5782143729073659},
        {"atr:14", 0, 120, 3.7442751054751362},
        {"atr:14", 0, 251, 3.2608098076856171},
        {"obv", 0, 120, 24521400},
        {"obv", 0, 251, -55167596},
        {"bbands:5,1.5", 0, 120, 124.47159636640232},
        {"bbands:5,1.5", 0, 251, 110.10753140311493},
        {"bbands:5,1.5", 1, 120, 123.34800109863281},
        {"bbands:5,1.5", 1, 251, 109.03600006103515},
        {"bbands:5,1.5", 2, 120, 122.22440583086329},
        {"bbands:5,1.5", 2, 251, 107.96446871895537},
        {"macd:5,8,3", 0, 120, 0.80014020173776146},
        {"macd:5,8,3", 0, 251, -0.21275806203648528},
        {"macd:5,8,3", 1, 120, 0.90854663660495794},
        {"macd:5,8,3", 1, 251, -0.1464610116324411},
        {"macd:5,8,3", 2, 120, -0.10840643486719648},
        {"macd:5,8,3", 2, 251, -0.066297050404044183},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.study) + " line " + std::to_string(row.line) + " bar " +
                     std::to_string(row.bar));
        const std::vector<StudyLine> lines = ComputeStudy(Parsed(row.study), bars_, kAllFields);
        const std::optional<double> value = lines[static_cast<std::size_t>(row.line)].At(row.bar);
        ASSERT_TRUE(value.has_value());
        // The tolerance is relative, with a floor of 1e-9. OBV at -55167596 may be off by about
        // 0.055, while SMA near 121 may be off by about 1.2e-7.
        EXPECT_NEAR(*value, row.value, 1e-9 * std::max(1.0, std::fabs(row.value)));
    }
}

// The highest high and lowest low of every window length, block boundaries included, against a
// window searched afresh at each bar (slowing and %D of 1 leave raw %K as it is).
TEST_F(ReferenceTest, StochasticWindowsOfAnyLength) {
    // Period 1 makes the window the bar alone. Periods 251 and 252 cover almost all and all of the
    // series, the last giving a single value at bar 251.
    for (const int period : {1, 2, 3, 5, 13, 14, 100, 251, 252}) {
        SCOPED_TRACE(period);
        StudyChoice study = DefaultStudy(StudyKind::kStochastic);
        study.parameters = {static_cast<double>(period), 1, 1, 0};
        const StudyLine k = ComputeStudy(study, bars_, kAllFields)[0];
        // Raw %K needs one full window, so period 14 first has a value at bar 13.
        ASSERT_EQ(k.firstValue, period - 1);
        for (int bar = period - 1; bar < 252; ++bar) {
            // The search is seeded with the bar's own high and low; the loop includes that bar
            // anyway.
            double highest = bars_[static_cast<std::size_t>(bar)].high;
            double lowest = bars_[static_cast<std::size_t>(bar)].low;
            for (int i = bar - period + 1; i <= bar; ++i) {
                highest =
                    std::max(highest, static_cast<double>(bars_[static_cast<std::size_t>(i)].high));
                lowest =
                    std::min(lowest, static_cast<double>(bars_[static_cast<std::size_t>(i)].low));
            }
            const double close = bars_[static_cast<std::size_t>(bar)].close;
            // An empty range expects 0, as with a period-1 window on a bar whose high equals its
            // low.
            const double expected =
                highest > lowest ? 100.0 * (close - lowest) / (highest - lowest) : 0.0;
            EXPECT_NEAR(*k.At(bar), expected, 1e-9) << "bar " << bar;
        }
    }
}

// The first bar with a value, line by line, and no gap after it on a complete series.
TEST_F(ReferenceTest, WarmUp) {
    struct Row {
        const char* study;
        std::vector<int> firstBars;
    };
    // Each number follows from the parameters. MACD's 33 is (26 − 1) + (9 − 1), Stochastic 14,3,3
    // gives 13 + 2 + 2 = 17, and ADX's third line adds 13 more bars to 14.
    const Row rows[] = {
        {"sma", {9}},
        {"sma:30", {29}},
        {"ema", {19}},
        {"ema:10", {9}},
        {"bbands", {19, 19, 19}},
        {"rsi", {14}},
        {"macd", {33, 33, 33}},
        {"macd:5,8,3", {9, 9, 9}},
        {"stoch", {17, 17}},
        {"stoch:5,3,3", {8, 8}},
        {"stoch:5,3,4", {9, 9}},
        {"stoch:1,1,1", {0, 0}},
        {"atr", {14}},
        {"atr:1", {1}},
        {"obv", {0}},
        {"willr", {13}},
        {"willr:2", {1}},
        {"cci", {13}},
        {"cci:20", {19}},
        {"adx", {14, 14, 27}},
        {"adx:2", {2, 2, 3}},
        {"mfi", {14}},
        {"roc", {10}},
        {"roc:1", {1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.study);
        const std::vector<StudyLine> lines = ComputeStudy(Parsed(row.study), bars_, kAllFields);
        ASSERT_EQ(lines.size(), row.firstBars.size());
        // StudyWarmUp reports only the first line's first bar. That is why ADX's later first bar
        // of 27 is checked only through firstValue.
        EXPECT_EQ(StudyWarmUp(Parsed(row.study)), row.firstBars[0]);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].firstValue, row.firstBars[i]) << lines[i].name;
            for (int bar = 0; bar < lines[i].Count(); ++bar) {
                // Has is checked at every bar, so there must be no value before firstValue and no
                // gap after it.
                EXPECT_EQ(lines[i].Has(bar), bar >= row.firstBars[i])
                    << lines[i].name << " " << bar;
            }
        }
    }
}

// Bar `bar` of every line of `got` equals bar `bar - shift` of the same line of `want`, or both
// have no value.
void ExpectSameValues(const std::vector<StudyLine>& got, int from, int to,
                      const std::vector<StudyLine>& want, int shift) {
    // want must have a bar at bar − shift for every bar from from to to − 1. The ASSERT returns
    // only from this helper, at the first bar where presence differs.
    for (std::size_t i = 0; i < got.size(); ++i) {
        for (int bar = from; bar < to; ++bar) {
            const std::optional<double> value = got[i].At(bar);
            const std::optional<double> expected = want[i].At(bar - shift);
            ASSERT_EQ(value.has_value(), expected.has_value()) << got[i].name << " bar " << bar;
            if (value) {
                // Values are compared to within a few units in the last place, so the spoiled and
                // clean computations must match closely, not just approximately.
                EXPECT_DOUBLE_EQ(*value, *expected) << got[i].name << " bar " << bar;
            }
        }
    }
}

// A bar missing a field gives no value to the studies that read it, and those studies start again
// after it, as over the bars that follow alone; the studies that do not read it do not notice.
TEST_F(ReferenceTest, BarWithAMissingField) {
    // The spoiled bar is bar 100, which leaves a warm-up's worth of bars on both sides for every
    // default study.
    constexpr int kGap = 100;
    struct Row {
        const char* name;
        void (*spoil)(PriceBar&);
        std::vector<StudyKind> reading;  // the studies that read the spoiled field
    };
    const std::vector<StudyKind> closeReaders = {
        StudyKind::kSma,       StudyKind::kEma,        StudyKind::kBollinger, StudyKind::kRsi,
        StudyKind::kMacd,      StudyKind::kStochastic, StudyKind::kAtr,       StudyKind::kObv,
        StudyKind::kWilliamsR, StudyKind::kCci,        StudyKind::kAdx,       StudyKind::kMfi,
        StudyKind::kRoc};
    const std::vector<StudyKind> rangeReaders = {StudyKind::kStochastic, StudyKind::kAtr,
                                                 StudyKind::kWilliamsR,  StudyKind::kCci,
                                                 StudyKind::kAdx,        StudyKind::kMfi};
    // A negative or infinite value stands for a missing field. A spoiled volume must reach only
    // OBV and MFI.
    const Row rows[] = {
        {"close -1", [](PriceBar& bar) { bar.close = -1.0f; }, closeReaders},
        {"close infinite", [](PriceBar& bar) { bar.close = INFINITY; }, closeReaders},
        {"high -1", [](PriceBar& bar) { bar.high = -1.0f; }, rangeReaders},
        {"low -1", [](PriceBar& bar) { bar.low = -1.0f; }, rangeReaders},
        {"volume -1",
         [](PriceBar& bar) { bar.volume = -1.0f; },
         {StudyKind::kObv, StudyKind::kMfi}},
    };
    // Bars 101 to 251, that is 151 bars, taken as a series of their own.
    const std::span<const PriceBar> after = std::span<const PriceBar>(bars_).subspan(kGap + 1);
    for (const Row& row : rows) {
        // Each row spoils a fresh copy, so only one field of one bar is missing at a time.
        std::vector<PriceBar> spoiled = bars_;
        row.spoil(spoiled[kGap]);
        for (const StudyChoice& study : EveryDefaultStudy()) {
            SCOPED_TRACE(std::string(row.name) + " " + StudyText(study));
            const std::vector<StudyLine> got = ComputeStudy(study, spoiled, kAllFields);
            const std::vector<StudyLine> whole = ComputeStudy(study, bars_, kAllFields);
            const bool reads =
                std::find(row.reading.begin(), row.reading.end(), study.kind) != row.reading.end();
            if (!reads) {
                ExpectSameValues(got, 0, 252, whole, 0);
                continue;
            }
            // The bars before the gap must be unaffected, so a missing field never changes values
            // computed earlier.
            ExpectSameValues(got, 0, kGap, whole, 0);
            for (const StudyLine& line : got) {
                EXPECT_FALSE(line.Has(kGap)) << line.name;
            }
            // A shift of kGap + 1 lines bar 101 up with bar 0 of the restarted series. SMA(10),
            // for example, has no value again until bar 110.
            ExpectSameValues(got, kGap + 1, 252, ComputeStudy(study, after, kAllFields), kGap + 1);
        }
    }
}

// Lines computed into the storage of another study, over another number of bars, come out as if
// fresh: every row is written, none is left from before.
TEST_F(ReferenceTest, ReusedStorage) {
    // Bar 60 loses its close, so reused lines must also show a gap where the earlier clean
    // computation had a value.
    std::vector<PriceBar> spoiled = bars_;
    spoiled[60].close = -1.0f;
    const StudyInput whole = MakeStudyInput(bars_, kAllFields);
    // The input is first sized for 100 bars, then rebuilt into the same storage from the 252
    // spoiled bars.
    StudyInput input = MakeStudyInput(std::span<const PriceBar>(bars_).first(100), kAllFields);
    MakeStudyInput(spoiled, kAllFields, input);
    std::vector<StudyLine> lines;
    // In the second round, the lines start out holding the last study of the first round, so every
    // study is computed into storage shaped by another study.
    for (int round = 0; round < 2; ++round) {
        for (const StudyChoice& study : EveryDefaultStudy()) {
            SCOPED_TRACE(StudyText(study));
            // The clean 252-bar result is written first, then overwritten by the spoiled input.
            // Any row the second call skips would keep a clean value, and the comparison would
            // catch it.
            ComputeStudy(study, whole, lines);
            ComputeStudy(study, input, lines);
            const std::vector<StudyLine> fresh = ComputeStudy(study, spoiled, kAllFields);
            ASSERT_EQ(lines.size(), fresh.size());
            for (std::size_t i = 0; i < lines.size(); ++i) {
                EXPECT_EQ(lines[i].name, fresh[i].name);
                EXPECT_EQ(lines[i].firstValue, fresh[i].firstValue);
            }
            ExpectSameValues(lines, 0, 252, fresh, 0);
        }
    }
}

// Records that lack a field give no value to the studies that read it, whatever the bars hold
// there; the chart can ask which studies fit first.
TEST_F(ReferenceTest, RecordsWithoutAField) {
    struct Row {
        const char* name;
        FieldRole missing;
        std::vector<StudyKind> reading;
    };
    const std::vector<StudyKind> rangeReaders = {StudyKind::kStochastic, StudyKind::kAtr,
                                                 StudyKind::kWilliamsR,  StudyKind::kCci,
                                                 StudyKind::kAdx,        StudyKind::kMfi};
    const Row rows[] = {
        {"no volume", kVolumeField, {StudyKind::kObv, StudyKind::kMfi}},
        {"no high", kHighField, rangeReaders},
        {"no low", kLowField, rangeReaders},
        {"no open", kOpenField, {}},
    };
    for (const Row& row : rows) {
        FieldPresence fields = kAllFields;
        // FieldPresence is indexed by FieldRole, so one role at a time is marked absent.
        fields[row.missing] = false;
        for (const StudyChoice& study : EveryDefaultStudy()) {
            SCOPED_TRACE(std::string(row.name) + " " + StudyText(study));
            const bool reads =
                std::find(row.reading.begin(), row.reading.end(), study.kind) != row.reading.end();
            // StudyFitsFields must agree with the computation, so the chart can rule a study out
            // before computing it.
            EXPECT_EQ(StudyFitsFields(study.kind, fields), !reads);
            const std::vector<StudyLine> got = ComputeStudy(study, bars_, fields);
            for (const StudyLine& line : got) {
                // A study that reads the absent field must have its firstValue equal to Count,
                // meaning no value at any bar. For the other studies the check is trivially true,
                // and their values are compared below.
                EXPECT_EQ(line.firstValue, reads ? line.Count() : line.firstValue);
            }
            if (!reads) {
                ExpectSameValues(got, 0, 252, ComputeStudy(study, bars_, kAllFields), 0);
            }
        }
    }
    // OBV needs volume, while ATR, which reads only prices, does not.
    EXPECT_TRUE(StudyNeedsVolume(StudyKind::kObv));
    EXPECT_FALSE(StudyNeedsVolume(StudyKind::kAtr));
}

// Every price is 12.3f and every volume is 500, so nothing moves from one bar to the next.
std::vector<PriceBar> FlatSeries(int count) {
    std::vector<PriceBar> bars(static_cast<std::size_t>(count));
    for (PriceBar& bar : bars) {
        bar.open = bar.high = bar.low = bar.close = 12.3f;
        bar.volume = 500.0f;
    }
    return bars;
}

// Nothing moves: RSI and Stochastic follow the reference's rule (0 when there is neither gain nor
// loss, 0 when the range is empty); the bands close onto the average; ATR, MACD are 0, OBV stays.
// Williams %R (no range), CCI (no distance), the directional lines (no true range), MFI (no money
// either way) and ROC are 0.
TEST(Studies, FlatSeries) {
    const std::vector<PriceBar> bars = FlatSeries(60);
    // The expected value is the single-precision 12.3f widened to double. Double 12.3 differs from
    // it by about 5e-7, far beyond the 1e-9 tolerance.
    const double price = static_cast<double>(12.3f);
    struct Row {
        const char* study;
        std::vector<double> values;  // each line's value at every bar it has one
    };
    // OBV is expected to be 500, the constant volume, at every bar from bar 0 on.
    const Row rows[] = {
        {"rsi", {0.0}},
        {"stoch", {0.0, 0.0}},
        {"stoch:5,3,3", {0.0, 0.0}},
        {"bbands", {price, price, price}},
        {"sma", {price}},
        {"ema", {price}},
        {"macd", {0.0, 0.0, 0.0}},
        {"atr", {0.0}},
        {"obv", {500.0}},
        {"willr", {0.0}},
        {"cci", {0.0}},
        {"adx", {0.0, 0.0, 0.0}},
        {"mfi", {0.0}},
        {"roc", {0.0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.study);
        const std::vector<StudyLine> lines = ComputeStudy(Parsed(row.study), bars, kAllFields);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Requiring at least one value keeps the check below from passing vacuously.
            ASSERT_LT(lines[i].firstValue, lines[i].Count());
            for (int bar = lines[i].firstValue; bar < lines[i].Count(); ++bar) {
                EXPECT_NEAR(*lines[i].At(bar), row.values[i], 1e-9) << lines[i].name << " " << bar;
            }
        }
    }
}

// A series as long as the warm-up has no value at all; one bar more has exactly one, at its end.
TEST(Studies, SeriesShorterThanTheWarmUp) {
    // Each warmUp matches the first bar found in WarmUp, for example 9 for SMA(10) and 33 for
    // MACD.
    struct Row {
        const char* study;
        int warmUp;  // bars without a value
    };
    const Row rows[] = {
        {"sma", 9},    {"ema", 19},        {"bbands", 19}, {"rsi", 14}, {"macd", 33},
        {"stoch", 17}, {"stoch:5,3,4", 9}, {"atr", 14},    {"obv", 0},  {"willr", 13},
        {"cci", 13},   {"mfi", 14},        {"roc", 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.study);
        const StudyChoice study = Parsed(row.study);
        // For SMA, 9 bars give no value (firstValue 9 equals Count), and 10 bars give one value,
        // at bar 9. Counts of 0 and 1 check empty and single-bar series.
        for (const int count : {0, 1, row.warmUp, row.warmUp + 1}) {
            std::vector<PriceBar> bars = FlatSeries(count);
            for (int i = 0; i < count; ++i) {
                // Closes rise by 0, 1 or 2 in turn, so the series is not flat and the flat-series
                // rules are not what is being tested.
                bars[static_cast<std::size_t>(i)].close += static_cast<float>(i % 3);
            }
            for (const StudyLine& line : ComputeStudy(study, bars, kAllFields)) {
                ASSERT_EQ(line.Count(), count);
                // With no bar to give a value, firstValue equals the bar count, the same marker of
                // "no value" as for an absent field.
                const int expected = count > row.warmUp ? row.warmUp : count;
                EXPECT_EQ(line.firstValue, expected) << line.name << " of " << count;
                for (int bar = expected + 1; bar < count; ++bar) {
                    EXPECT_TRUE(line.Has(bar));
                }
            }
        }
    }
}

// Each row gives the text as typed, its formatted form, the names of its lines and its title.
// Names are matched regardless of case, and missing parameters are filled with defaults.
TEST(StudyChoices, GoodText) {
    struct Row {
        const char* text;
        const char* formatted;
        std::vector<std::string> names;
        const char* title;
    };
    const Row rows[] = {
        {"sma", "sma:10", {"sma(10)"}, "SMA(10)"},
        {"sma:50", "sma:50", {"sma(50)"}, "SMA(50)"},
        {"EMA:9", "ema:9", {"ema(9)"}, "EMA(9)"},
        {"ema", "ema:20", {"ema(20)"}, "EMA(20)"},
        {"bbands",
         "bbands:20,2",
         {"bb_upper(20,2)", "bb_middle(20,2)", "bb_lower(20,2)"},
         "BB(20,2)"},
        {"bbands:10",
         "bbands:10,2",
         {"bb_upper(10,2)", "bb_middle(10,2)", "bb_lower(10,2)"},
         "BB(10,2)"},
        {"bbands:20,2.5",
         "bbands:20,2.5",
         {"bb_upper(20,2.5)", "bb_middle(20,2.5)", "bb_lower(20,2.5)"},
         "BB(20,2.5)"},
        {"bbands:20,2.0",
         "bbands:20,2.0",
         {"bb_upper(20,2.0)", "bb_middle(20,2.0)", "bb_lower(20,2.0)"},
         "BB(20,2.0)"},
        {"rsi", "rsi:14", {"rsi(14)"}, "RSI(14)"},
        {"rsi:2", "rsi:2", {"rsi(2)"}, "RSI(2)"},
        {"macd",
         "macd:12,26,9",
         {"macd(12,26,9)", "macd_signal(12,26,9)", "macd_hist(12,26,9)"},
         "MACD(12,26,9)"},
        {"macd:5",
         "macd:5,26,9",
         {"macd(5,26,9)", "macd_signal(5,26,9)", "macd_hist(5,26,9)"},
         "MACD(5,26,9)"},
        {"stoch", "stoch:14,3,3", {"stoch_k(14,3,3)", "stoch_d(14,3,3)"}, "Stoch(14,3,3)"},
        {"stoch:5,3,4", "stoch:5,3,4", {"stoch_k(5,3,4)", "stoch_d(5,3,4)"}, "Stoch(5,3,4)"},
        {"atr:1", "atr:1", {"atr(1)"}, "ATR(1)"},
        {"atr", "atr:14", {"atr(14)"}, "ATR(14)"},
        {"obv", "obv", {"obv"}, "OBV"},
        {"sma:1000", "sma:1000", {"sma(1000)"}, "SMA(1000)"},
        {"willr", "willr:14", {"willr(14)"}, "Williams %R(14)"},
        {"WillR:2", "willr:2", {"willr(2)"}, "Williams %R(2)"},
        {"cci", "cci:14", {"cci(14)"}, "CCI(14)"},
        {"cci:20", "cci:20", {"cci(20)"}, "CCI(20)"},
        {"adx", "adx:14", {"plus_di(14)", "minus_di(14)", "adx(14)"}, "ADX(14)"},
        {"adx:7", "adx:7", {"plus_di(7)", "minus_di(7)", "adx(7)"}, "ADX(7)"},
        {"mfi", "mfi:14", {"mfi(14)"}, "MFI(14)"},
        {"MFI:1000", "mfi:1000", {"mfi(1000)"}, "MFI(1000)"},
        {"roc", "roc:10", {"roc(10)"}, "ROC(10)"},
        {"roc:1", "roc:1", {"roc(1)"}, "ROC(1)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const StudyChoice study = Parsed(row.text);
        // A k typed as "2.0" is kept as "2.0" in the text, names and title, unlike the number 2
        // set below.
        EXPECT_EQ(StudyText(study), row.formatted);
        EXPECT_EQ(StudyLineNames(study), row.names);
        EXPECT_EQ(StudyTitle(study), row.title);
        // Formatting and then parsing must give back an equal choice, so StudyText loses nothing a
        // parse can read.
        EXPECT_EQ(Parsed(StudyText(study)), study);
        EXPECT_TRUE(StudyChoiceIsValid(study));
    }
    EXPECT_EQ(Parsed("bbands:20,2.5").parameters[1], 2.5);

    // k chosen as a number is named the shortest way.
    StudyChoice bands = DefaultStudy(StudyKind::kBollinger);
    // A k set as a number is printed in its shortest form, so 2.0 appears as "2" and 0.1 as "0.1".
    SetStudyParameter(bands, 1, 2.0);
    EXPECT_EQ(StudyLineNames(bands)[0], "bb_upper(20,2)");
    SetStudyParameter(bands, 1, 0.1);
    EXPECT_EQ(StudyText(bands), "bbands:20,0.1");
    EXPECT_EQ(Parsed(StudyText(bands)), bands);
}

TEST(StudyChoices, BadTextIsRefusedByName) {
    struct Row {
        const char* text;
        const char* reason;  // part of the message
    };
    // Period ranges differ by study. SMA, Williams %R, CCI, ADX, MFI and MACD's fast period run
    // from 2 to 1000, while Stochastic, ATR, ROC and MACD's signal start at 1. A k must have
    // digits on both sides of any point and no exponent.
    const Row rows[] = {
        {"", "one of sma"},
        {"wma:10", "one of sma"},
        {"sma10", "one of sma"},
        {" sma:10", "one of sma"},
        {"sma:", "whole number from 2 to 1000"},
        {"sma:0", "whole number from 2 to 1000"},
        {"sma:1", "whole number from 2 to 1000"},
        {"sma:1001", "whole number from 2 to 1000"},
        {"sma:99999999999999999999", "whole number from 2 to 1000"},
        {"sma:-5", "whole number"},
        {"sma:+5", "whole number"},
        {"sma:5.0", "whole number"},
        {"sma:5 ", "whole number"},
        {"sma:10,20", "sma takes at most 1 parameter"},
        {"obv:1", "obv takes no parameters"},
        {"obv:", "obv takes no parameters"},
        {"bbands:20,", "standard deviations"},
        {"bbands:20,0", "standard deviations"},
        {"bbands:20,10.5", "standard deviations"},
        {"bbands:20,-2", "standard deviations"},
        {"bbands:20,2.", "standard deviations"},
        {"bbands:20,.", "standard deviations"},
        {"bbands:20,.5", "standard deviations"},
        {"bbands:20,1.2.3", "standard deviations"},
        {"bbands:20,1e1", "standard deviations"},
        {"bbands:20,nan", "standard deviations"},
        {"bbands:20,2,3", "at most 2 parameters"},
        {"macd:26,12,9", "fast period must be shorter"},
        {"macd:12,12,9", "fast period must be shorter"},
        {"macd:12,26,0", "whole number from 1 to 1000"},
        {"macd:1,26,9", "whole number from 2 to 1000"},
        {"macd:12,,9", "whole number"},
        {"stoch:0", "whole number from 1 to 1000"},
        {"stoch:5,3,3,3", "at most 3 parameters"},
        {"atr:0", "whole number from 1 to 1000"},
        {"willr:1", "whole number from 2 to 1000"},
        {"willr:14,3", "willr takes at most 1 parameter"},
        {"cci:1", "whole number from 2 to 1000"},
        {"cci:1001", "whole number from 2 to 1000"},
        {"adx:1", "whole number from 2 to 1000"},
        {"adx:14,14", "adx takes at most 1 parameter"},
        {"mfi:0", "whole number from 2 to 1000"},
        {"mfi:x", "whole number"},
        {"roc:0", "whole number from 1 to 1000"},
        {"roc:2.5", "whole number"},
        {"plus_di:14", "one of sma"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        StudyChoice study = DefaultStudy(StudyKind::kRsi);
        std::string error;
        EXPECT_FALSE(ParseStudyText(row.text, study, error));
        // The message quotes the whole text as given, so the user can see exactly what was
        // refused.
        EXPECT_NE(error.find(std::string("\"") + row.text + "\""), std::string::npos) << error;
        EXPECT_NE(error.find(row.reason), std::string::npos) << error;
        // A failed parse must leave the output choice as it was, here the RSI default it started
        // as.
        EXPECT_EQ(study, DefaultStudy(StudyKind::kRsi));
    }
    // One parameter is one parameter.
    StudyChoice one;
    std::string singular;
    // The message is checked whole here, including the singular "parameter" for a limit of one.
    EXPECT_FALSE(ParseStudyText("rsi:14,2", one, singular));
    EXPECT_EQ(singular, "bad study \"rsi:14,2\": rsi takes at most 1 parameter");
    // Bytes a terminal would act on are not echoed.
    StudyChoice study;
    std::string error;
    // The escape byte is shown as '?' in the quoted text, so the message cannot send control
    // sequences to the terminal.
    EXPECT_FALSE(ParseStudyText("sma:\x1b[2J", study, error));
    EXPECT_EQ(error.find('\x1b'), std::string::npos);
    EXPECT_NE(error.find("\"sma:?[2J\""), std::string::npos) << error;
}

}  // namespace
