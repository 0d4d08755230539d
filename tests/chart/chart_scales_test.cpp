/*
 * Tests the price and date scales: ScaleMap's logarithmic mode, the round labels that
 * RoundPriceLabels and RoundPercentLabels choose, and the texts that write prices and percentages.
 * Further tests cover the scene's switch from a logarithmic to a linear scale and the date ticks
 * ChooseDateTicks picks. Small charts are built from closes through ScaleChart or from hand-made
 * PriceBar rows. They are drawn through DrawChartPicture into a RecordingDeviceContext, whose text
 * calls are then checked for position and spacing. The rule checked throughout is that labels stay
 * inside their range and keep 24 units apart, or a 4 unit gap in the font they are drawn in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "chart/axis_marks.h"
#include "chart/chart_drawing.h"
#include "chart/chart_scene.h"
#include "chart/date_labels.h"
#include "chart/price_labels.h"
#include "platform/recording_device_context.h"
#include "quotes/dates.h"

namespace {

// Three decades on 300 units give 100 units per decade above base 10. log10(2) is about 0.301, so
// 2 lands at 10 + 30 = 40 and 0.5 at 10 - 30 = -20, truncated toward zero.
TEST(ChartScalesTest, LogarithmicMapGivesEqualRatiosEqualHeights) {
    const ScaleMap map = ScaleMap::Logarithmic(1.0f, 1000.0f, 300, 10);
    const struct {
        float price;
        int position;
    } table[] = {
        {1.0f, 10},   {10.0f, 110}, {100.0f, 210}, {1000.0f, 310}, {2.0f, 40},
        {20.0f, 140}, {0.5f, -20},  {0.0f, 10},    {-3.0f, 10}};  // nothing at or below zero has a
                                                                  // place: the base
    for (const auto& row : table) {
        EXPECT_EQ(map.Position(row.price), row.position) << row.price;
    }
    // Value is the inverse: the value's log rises by one for each 100 units above the base.
    for (double position : {10.0, 60.0, 110.0, 185.5, 310.0}) {
        const double value = map.Value(position);
        EXPECT_NEAR(std::log10(value), (position - 10.0) / 100.0, 1e-9) << position;
    }
    // 100 sits two decades into three, so its fraction is 2/3.
    EXPECT_NEAR(map.Fraction(100.0f), 2.0 / 3.0, 1e-6);
    EXPECT_TRUE(map.IsLogarithmic());
}

struct Range {
    const char* name;
    double low, high;
};
// Each range runs from low to high. Ten decades is tried only on the logarithmic scale, because
// the loop below skips any range wider than 1e4 to 1 on a linear one.
const Range kRanges[] = {{"a decade", 10.0, 100.0},   {"ten decades", 0.01, 1.0e8},
                         {"99.5-100.5", 99.5, 100.5}, {"across 1", 0.5, 2.0},
                         {"penny", 0.001, 0.01},      {"1985-2013", 0.09, 28.95}};

TEST(ChartScalesTest, RoundLabelsKeepTwoTextHeightsApartWithinTheRange) {
    for (bool logarithmic : {true, false}) {
        for (const Range& range : kRanges) {
            if (!logarithmic && range.high / range.low > 1e4) {
                continue;  // a linear scale of ten decades has one label
            }
            const float low = static_cast<float>(range.low), high = static_cast<float>(range.high);
            const ScaleMap map = logarithmic ? ScaleMap::Logarithmic(low, high, 320, 85)
                                             : ScaleMap(low, high - low, 320, 85);
            // 24 is the least gap in units between neighbouring labels, checked at the end of the
            // inner loop.
            const std::vector<double> labels = RoundPriceLabels(map, range.low, range.high, 24);
            SCOPED_TRACE(std::string(range.name) + (logarithmic ? " log" : " linear"));
            ASSERT_GE(labels.size(), 2u);
            for (std::size_t i = 0; i < labels.size(); ++i) {
                // Bounds get one part in 1e9 of slack for floating error in round values such as
                // 0.01.
                EXPECT_GE(labels[i], range.low * (1 - 1e-9));
                EXPECT_LE(labels[i], range.high * (1 + 1e-9));
                // Round: a few significant digits, never "0.00".
                const std::string text = RoundLabelText(labels[i]);
                EXPECT_NE(std::stod(text), 0.0) << text;
                // Counts significant digits by dropping the point, leading zeros and then trailing
                // zeros. 0.002 leaves 2 and 100.1 leaves 1001, and at most four digits may remain.
                std::string digits;
                for (char c : text) {
                    if (c != '.' && !(digits.empty() && c == '0')) {
                        digits += c;
                    }
                }
                digits.erase(digits.find_last_not_of('0') + 1);
                EXPECT_LE(digits.size(), 4u) << text;
                if (i > 0) {
                    // Positions are ints, so the 24 unit gap is measured after truncation.
                    EXPECT_GE(map.Position(static_cast<float>(labels[i])) -
                                  map.Position(static_cast<float>(labels[i - 1])),
                              24)
                        << labels[i - 1] << " " << labels[i];
                }
            }
        }
    }
}

TEST(ChartScalesTest, RoundLabelsOfKnownRanges) {
    const auto texts = [](const ScaleMap& map, double low, double high) {
        std::vector<std::string> result;
        for (double value : RoundPriceLabels(map, low, high, 24)) {
            result.push_back(RoundLabelText(value));
        }
        return result;
    };
    // The penny range steps by 0.002, and 0.09 to 28.95 takes 1, 2 and 5 in each decade. Ten
    // decades go by whole powers of ten, and the linear 99.5 to 100.5 goes by 0.1.
    EXPECT_EQ(texts(ScaleMap::Logarithmic(0.001f, 0.01f, 320, 85), 0.001, 0.01),
              (std::vector<std::string>{"0.002", "0.004", "0.006", "0.008", "0.01"}));
    EXPECT_EQ(texts(ScaleMap::Logarithmic(0.09f, 28.95f, 320, 85), 0.09, 28.95),
              (std::vector<std::string>{"0.1", "0.2", "0.5", "1", "2", "5", "10", "20"}));
    EXPECT_EQ(texts(ScaleMap::Logarithmic(0.01f, 1e8f, 320, 85), 0.01, 1e8),
              (std::vector<std::string>{"0.01", "0.1", "1", "10", "100", "1000", "10000", "100000",
                                        "1000000", "10000000", "100000000"}));
    EXPECT_EQ(texts(ScaleMap(99.5f, 1.0f, 320, 85), 99.5, 100.5),
              (std::vector<std::string>{"99.5", "99.6", "99.7", "99.8", "99.9", "100", "100.1",
                                        "100.2", "100.3", "100.4", "100.5"}));
    // Labels near one always drawn (the last close) are left out.
    const ScaleMap linear(0.0f, 100.0f, 300, 0);
    // 50 lands at 150 of 300 units, and any label within 24 units of it must be dropped.
    const int taken[] = {linear.Position(50.0f)};
    const std::vector<double> labels = RoundPriceLabels(linear, 0, 100, 24, taken);
    for (double value : labels) {
        EXPECT_GE(std::abs(linear.Position(static_cast<float>(value)) - taken[0]), 24) << value;
    }
}

TEST(ChartScalesTest, RangesWithoutRoomOrSenseGiveNoLabels) {
    const ScaleMap flat(5.0f, 0.0f, 300, 0);
    // A zero range, a pane of no height, an infinite or NaN bound and a logarithmic range touching
    // 0 each give no label, or at most one.
    EXPECT_TRUE(RoundPriceLabels(flat, 5.0, 5.0, 24).empty());
    const ScaleMap squeezed(1.0f, 1.0f, 0, 0);  // a pane without height: one label at most
    EXPECT_LE(RoundPriceLabels(squeezed, 1.0, 2.0, 24).size(), 1u);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(RoundPriceLabels(ScaleMap(0.0f, 1.0f, 300, 0), 0.0, inf, 24).empty());
    EXPECT_TRUE(RoundPriceLabels(ScaleMap(0.0f, 1.0f, 300, 0), nan, 1.0, 24).empty());
    // A logarithmic map over a range reaching zero has no labels rather than a wrong one.
    EXPECT_TRUE(
        RoundPriceLabels(ScaleMap::Logarithmic(0.0f, 10.0f, 300, 0), 0.0, 10.0, 24).empty());
    // Very high prices with a narrow range still end.
    const ScaleMap high(1.0e9f, 200.0f, 300, 0);
    // Labels must actually come back here, not just the call return.
    EXPECT_FALSE(RoundPriceLabels(high, 1.0e9, 1.0e9 + 200.0, 24).empty());
}

TEST(ChartScalesTest, PercentLabelsAreRoundChangesFromTheFirstClose) {
    // 90 to 120 on 320 units with base 100: a 2.5 percent step is 2.5 in price, about 26.7 units,
    // which clears 24 where 2 percent would give about 21.3.
    const ScaleMap map(90.0f, 30.0f, 320, 85);
    std::vector<std::string> texts;
    for (double price : RoundPercentLabels(map, 90.0, 120.0, 100.0, 24)) {
        texts.push_back(PercentText(price, 100.0));
    }
    EXPECT_EQ(texts,
              (std::vector<std::string>{"-10%", "-7.5%", "-5%", "-2.5%", "0%", "+2.5%", "+5%",
                                        "+7.5%", "+10%", "+12.5%", "+15%", "+17.5%", "+20%"}));
    // A base of 0 gives no percent labels.
    EXPECT_TRUE(RoundPercentLabels(map, 90.0, 120.0, 0.0, 24).empty());
    const struct {
        double price, base;
        const char* text;
    } table[] = {{112.5, 100, "+12.5%"}, {100, 100, "0%"}, {97, 100, "-3%"}, {1.5, 3, "-50%"}};
    for (const auto& row : table) {
        // PercentText writes the change from the base, with a plus sign only above it and only the
        // decimals needed: 97 on 100 is -3%, 1.5 on 3 is -50%.
        EXPECT_EQ(PercentText(row.price, row.base), row.text);
    }
}

TEST(ChartScalesTest, PricesAreWrittenWithTheDigitsTheyNeed) {
    const struct {
        double price;
        const char* text;
    } table[] = {{28.95, "28.95"}, {0.09, "0.0900"}, {0.00123, "0.00123"}, {0.0, "0.00"}};
    for (const auto& row : table) {
        EXPECT_EQ(PriceText(row.price), row.text);
    }
    // RoundLabelText drops trailing zeros and a bare point, so 100.0 prints as 100.
    EXPECT_EQ(RoundLabelText(2.5), "2.5");
    EXPECT_EQ(RoundLabelText(0.002), "0.002");
    EXPECT_EQ(RoundLabelText(100.0), "100");
}

// A chart of `closes` (high and low 1 % either side) on an 800 x 420 layout.
struct ScaleChart {
    explicit ScaleChart(const std::vector<float>& closes) {
        // Day numbers run on from 20000, one per close.
        for (std::size_t i = 0; i < closes.size(); ++i) {
            const float c = closes[i];
            rows.push_back(
                {static_cast<DayNumber>(20000 + i), 0, c, c * 1.01f, c * 0.99f, c, 100.0f, 0.0f});
        }
        shown.rows = rows;
        // picture.bars points at this object's own shown member, so a ScaleChart must be used
        // where it was built, not copied.
        picture.bars = &shown;
    }
    // Builds a new scene on every call, so changes made to picture between calls reach the next
    // scene.
    ChartScene Scene() const { return ChartScene(picture, Size{800, 420}, Size{800, 420}); }
    std::vector<PriceBar> rows;
    ShownBars shown;
    ChartPicture picture;
};

// Steps geometrically from from to to: Growth(3, 1, 4) gives 1, 2, 4. count must be at least 2,
// because count - 1 is the divisor.
std::vector<float> Growth(int count, float from, float to) {
    std::vector<float> closes;
    for (int i = 0; i < count; ++i) {
        closes.push_back(from * std::pow(to / from, static_cast<float>(i) / (count - 1)));
    }
    return closes;
}

TEST(ChartScalesTest, TheSceneFallsBackToLinearForPricesAtOrBelowZero) {
    ScaleChart chart(Growth(100, 1.0f, 50.0f));
    chart.picture.looks.scale = PriceScale::kLogarithmic;
    EXPECT_EQ(chart.Scene().Scale(), PriceScale::kLogarithmic);
    EXPECT_FALSE(chart.Scene().ScaleFellBack());
    EXPECT_TRUE(chart.Scene().Price().map.IsLogarithmic());
    // A single low of 0 has no place on a logarithmic scale, so the scene reports linear and that
    // it fell back.
    chart.rows[50].low = 0.0f;  // a bad record
    EXPECT_EQ(chart.Scene().Scale(), PriceScale::kLinear);
    EXPECT_TRUE(chart.Scene().ScaleFellBack());
    EXPECT_FALSE(chart.Scene().Price().map.IsLogarithmic());

    // The percent scale measures from the first row's close, so 1.125 times that close reads
    // +12.5%.
    chart.picture.looks.scale = PriceScale::kPercent;
    EXPECT_EQ(chart.Scene().Scale(), PriceScale::kPercent);
    EXPECT_FLOAT_EQ(static_cast<float>(chart.Scene().PercentBase()), chart.rows[0].close);
    EXPECT_EQ(ScaleText(chart.Scene(), chart.rows[0].close * 1.125), "+12.5%");
}

TEST(ChartScalesTest, DrawnScaleLabelsKeepClearOfEachOther) {
    for (PriceScale scale : {PriceScale::kLogarithmic, PriceScale::kPercent, PriceScale::kLinear}) {
        ScaleChart chart(Growth(150, 0.09f, 28.95f));
        chart.picture.looks.scale = scale;
        chart.picture.looks.axisLabels = true;
        // Volume is off, so the price pane takes the whole chart height.
        chart.picture.options.showVolume = 0;
        const ChartScene scene = chart.Scene();
        const std::vector<MarginLabel>& labels = scene.PriceLabels();
        ASSERT_GE(labels.size(), 4u) << static_cast<int>(scale);
        // Each round label's level against every other label's (a top-aligned label's text lies
        // a text height below its y).
        for (std::size_t i = 0; i < labels.size(); ++i) {
            for (std::size_t j = 0; j < labels.size(); ++j) {
                // Labels from index 3 on count as round, index 2 only when it is baseline-aligned
                // and not the last close, and the first two never. Each round label is checked
                // against every other label.
                const bool round = i >= 3 || (labels[i].align == (TA_LEFT | TA_BASELINE) && i > 0 &&
                                              !labels[i].lastClose && i >= 2);
                if (i == j || !round) {
                    continue;
                }
                const auto centre = [](const MarginLabel& label) {
                    return label.align == (TA_LEFT | TA_TOP) ? label.y - kScaleTextHeight : label.y;
                };
                EXPECT_GE(std::abs(centre(labels[i]) - centre(labels[j])), 24)
                    << labels[i].text << " / " << labels[j].text;
            }
        }
        // Drawn in the margin, right of the price axis.
        RecordingDeviceContext dc;
        DrawChartPicture(dc, {0, 0, 800, 420}, scene);
        for (const MarginLabel& label : labels) {
            const RecordingDeviceContext::Call* text = dc.FindText(label.text);
            ASSERT_NE(text, nullptr) << label.text;
            EXPECT_EQ(text->from.x, 752);
        }
    }
}

TEST(ChartScalesTest, DateLabelsSuitTheSpan) {
    // Ten years of weekly bars, one year of daily bars, one day of minutes.
    std::vector<PriceBar> weekly, daily, minutes;
    // Weekly bars 2 apart on 1200 units are labelled by year, daily bars 4 apart by month, and
    // minutes 2 apart by hour.
    for (int week = 0; week < 520; ++week) {
        weekly.push_back(
            {static_cast<DayNumber>(PackDate(2000, 1, 7) + 7 * week), 0, 1, 1, 1, 1, 0, 0});
    }
    for (DayNumber day = PackDate(2023, 1, 2); day <= PackDate(2023, 12, 29); ++day) {
        if ((day + 5) % 7 < 5) {  // Monday to Friday
            daily.push_back({day, 0, 1, 1, 1, 1, 0, 0});
        }
    }
    // clock is minutes since midnight, from 9:30 up to 15:59, split into hour and minute for
    // PackTime.
    for (int minute = 0; minute < 390; ++minute) {
        const int clock = 9 * 60 + 30 + minute;
        minutes.push_back(
            {PackDate(2024, 3, 12), PackTime(clock / 60, clock % 60, 0), 1, 1, 1, 1, 0, 0});
    }
    const auto ticks = [](const std::vector<PriceBar>& rows, const char* period, bool intraday,
                          int width, int spacing) {
        ShownBars shown;
        shown.rows = rows;
        shown.periodName = period;
        shown.intraday = intraday;
        // false leaves out the volume band, and the plot width decides how many rows are shown.
        const ChartLayout layout = ComputeChartLayout(width, 420, spacing, shown.Count(), false);
        std::vector<std::string> texts;
        for (const DateTick& tick : ChooseDateTicks(shown, layout, 6.5)) {
            texts.push_back(tick.text);
        }
        return texts;
    };
    // Each expected list starts at the first new year, month or hour after the first bar, not at
    // the first bar itself.
    EXPECT_EQ(ticks(weekly, "Weekly", false, 1200, 2),
              (std::vector<std::string>{"2001", "2002", "2003", "2004", "2005", "2006", "2007",
                                        "2008", "2009"}));
    EXPECT_EQ(ticks(daily, "", false, 1200, 4),
              (std::vector<std::string>{"Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep",
                                        "Oct", "Nov", "Dec"}));
    EXPECT_EQ(ticks(minutes, "", true, 900, 2),
              (std::vector<std::string>{"10:00", "11:00", "12:00", "13:00", "14:00", "15:00"}));
    // Thirty years of monthly bars a unit apart: every fifth year.
    std::vector<PriceBar> monthly;
    for (int month = 0; month < 360; ++month) {
        monthly.push_back({PackDate(1990 + month / 12, 1 + month % 12, 28), 0, 1, 1, 1, 1, 0, 0});
    }
    // 800 units at spacing 1 fit all 360 months, yet the labels thin out to every fifth year.
    EXPECT_EQ(ticks(monthly, "Monthly", false, 800, 1),
              (std::vector<std::string>{"1995", "2000", "2005", "2010", "2015"}));
}

// A recorder whose font writes every character `charWidth` logical units wide.
class MeasuringRecorder : public RecordingDeviceContext {
public:
    explicit MeasuringRecorder(double charWidth) : m_charWidth(charWidth) {}
    // Every text gets the same width per character, so the test knows exactly where each label
    // ends.
    std::optional<double> TextWidth(const std::string& text) override {
        return m_charWidth * static_cast<double>(text.size());
    }

private:
    double m_charWidth;
};

// The labels of the date row keep a gap between them in the font they are drawn in: forty years
// of quarterly bars four units apart, in a font wider than the screen's, label every few years
// and never run together ("19861988...").
TEST(ChartScalesTest, DateLabelsKeepAGapInTheFontTheyAreDrawnIn) {
    std::vector<PriceBar> rows;
    for (int quarter = 0; quarter < 160; ++quarter) {
        // Months 3, 6, 9 and 12 of each year give 160 quarters over forty years.
        rows.push_back(
            {PackDate(1980 + quarter / 4, 3 + 3 * (quarter % 4), 28), 0, 10, 11, 9, 10, 100, 0});
    }
    ShownBars shown;
    shown.rows = rows;
    shown.periodName = "Quarterly";
    ChartPicture picture;
    picture.bars = &shown;
    picture.looks.axisLabels = true;
    // With wider characters the date row must drop labels rather than let them overlap.
    for (double charWidth : {6.5, 8.0, 11.0}) {
        MeasuringRecorder dc(charWidth);
        DrawChartPicture(dc, {0, 0, 800, 420}, Size{800, 420}, picture);
        std::vector<RecordingDeviceContext::Call> row;
        for (const RecordingDeviceContext::Call& text :
             dc.Of(RecordingDeviceContext::Kind::kText)) {
            if (text.from.y == 0 && text.textAlign == (TA_LEFT | TA_TOP)) {
                row.push_back(text);  // the date row's labels hang from the chart's y = 0
            }
        }
        ASSERT_GE(row.size(), 3u) << charWidth;
        for (std::size_t i = 1; i < row.size(); ++i) {
            // Each label must start at least 4 units past where the previous one ends in this
            // font.
            EXPECT_GE(row[i].from.x - (row[i - 1].from.x + *dc.TextWidth(row[i - 1].text)), 4.0)
                << charWidth << ": " << row[i - 1].text << " " << row[i].text;
        }
    }
}

}  // namespace
