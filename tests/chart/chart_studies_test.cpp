// Studies on the chart: computed over the whole history at the period, laid out in panes under
// the price, drawn, read out and written as CSV.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "chart/axis_marks.h"
#include "chart/bar_description.h"
#include "chart/chart_history.h"
#include "chart/chart_navigator.h"
#include "chart/chart_scene.h"
#include "chart/pane_drawing.h"
#include "export/series_csv.h"
#include "platform/recording_device_context.h"
#include "scan/formula_study.h"
#include "tests/chart/wavy_chart.h"
#include "tests/support/calendar_bars.h"
#include "tests/support/chart_fixture.h"
#include "tests/support/csv.h"
#include "tests/support/study_oracle.h"

namespace {

using Kind = RecordingDeviceContext::Kind;

void ExpectSameLine(const std::vector<double>& actual, const std::vector<double>& expected,
                    const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (std::isnan(expected[i])) {
            EXPECT_TRUE(std::isnan(actual[i])) << what << " bar " << i;
        } else {
            EXPECT_NEAR(actual[i], expected[i], 1e-9 * std::max(1.0, std::fabs(expected[i])))
                << what << " bar " << i;
        }
    }
}

// A study over weekly or monthly bars is the study of those bars' closes: the test groups the
// days into weeks and months itself and reads the definitions plainly.
TEST(ChartStudiesTest, AStudyAtAPeriodIsTheStudyOfThatPeriodsBars) {
    using namespace std::chrono;
    const std::vector<QuoteBar> days = WavyBars(1500);
    ChartFixture chart(days);
    chart.bars().SetStudies({Study("sma:5"), Study("ema:4"), Study("rsi:6")});
    const auto dayOf = [&days](std::size_t i) {
        return sys_days(year{days[i].year} / days[i].month / days[i].day);
    };
    const struct {
        BarPeriod period;
        long (*key)(sys_days);
    } periods[] = {{BarPeriod::kWeekly, WeekOf}, {BarPeriod::kMonthly, MonthOf}};
    for (const auto& period : periods) {
        SCOPED_TRACE(static_cast<int>(period.period));
        const std::vector<OracleBar> grouped = GroupRecords(
            days.size(), [&](std::size_t i) { return period.key(dayOf(i)); },
            [&](std::size_t i) {
                const QuoteBar& d = days[i];
                return OracleRecord{d.open, d.high, d.low, d.close, d.volume, 0.0};
            });
        std::vector<double> closes;
        for (const OracleBar& bar : grouped)
            closes.push_back(static_cast<float>(bar.values.close));

        ChartHistory history;
        ASSERT_TRUE(history.Update(chart.bars(), period.period));
        ASSERT_EQ(history.BarCount(), static_cast<int>(grouped.size()));
        const std::vector<ComputedStudy>& studies = history.Studies();
        ASSERT_EQ(studies.size(), 3u);
        ExpectSameLine(studies[0].lines[0].values, study_oracle::Sma(closes, 5), "sma");
        ExpectSameLine(studies[1].lines[0].values, study_oracle::Ema(closes, 4), "ema");
        ExpectSameLine(studies[2].lines[0].values, study_oracle::Rsi(closes, 6), "rsi");
    }
}

// The chart as opened, and any chart without studies, is the engine's own; with studies it is
// drawn from the history, whose lines a scroll only looks into.
TEST(ChartStudiesTest, StudiesComeWithTheHistoryAndAScrollKeepsTheirLines) {
    ChartFixture chart(WavyBars(1200));
    ChartNavigator navigator(chart.bars());
    const Size layout{600, 400};
    EXPECT_EQ(navigator.Shown(layout), chart.bars().Shown());

    chart.bars().SetStudies({Study("bbands:20,2.5"), Study("rsi"), Study("macd")});
    const ShownBars* shown = navigator.Shown(layout);
    ASSERT_NE(shown, chart.bars().Shown());
    ASSERT_EQ(shown->Count(), 1200);
    ASSERT_EQ(shown->overlays.size(), 5u);  // MA1, MA2 and the three bands
    ASSERT_EQ(shown->panes.size(), 2u);
    EXPECT_STREQ(shown->panes[0].title, "RSI(14)");
    EXPECT_STREQ(shown->panes[1].title, "MACD(12,26,9)");
    EXPECT_EQ(shown->panes[0].guides, (std::vector<double>{30.0, 70.0}));
    EXPECT_TRUE(shown->panes[1].lines[2].histogram);
    const double* rsi = shown->panes[0].lines[0].values.data();

    navigator.ScrollBy(300, layout);
    shown = navigator.Shown(layout);
    ASSERT_EQ(shown->Count(), 900);
    EXPECT_EQ(shown->panes[0].lines[0].values.data(), rsi);  // the same lines, fewer bars
    EXPECT_EQ(shown->panes[0].lines[0].values.size(), 900u);

    chart.bars().SetStudies({});
    navigator.ScrollToNewest();
    EXPECT_EQ(navigator.Shown(layout), chart.bars().Shown());
}

// Volume studies are left out for a security whose records hold no volume.
TEST(ChartStudiesTest, ASecurityWithoutVolumeHasNoVolumeStudies) {
    WrittenSecurity security;
    security.symbol = "NOVOL";
    security.name = "NO VOLUME";
    security.recordLength = 20;
    security.twentyWithOpen = true;  // DATE OPEN HIGH LOW CLOSE
    security.bars = WavyBars(100);
    ChartFixture chart(security);
    chart.bars().SetStudies({Study("obv"), Study("atr")});
    ChartHistory history;
    ASSERT_TRUE(history.Update(chart.bars(), BarPeriod::kAsStored));
    ASSERT_EQ(history.Studies().size(), 1u);
    EXPECT_EQ(history.Studies()[0].title, "ATR(14)");
    // Its CSV keeps OBV's column, empty, where the set puts it.
    std::istringstream csv(HistoryCsv(history, chart.bars().GetViewOptions()));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "date,time,open,high,low,close,volume,openint,ma1,ma2,obv,atr(14)");
    for (int row = 0; std::getline(csv, line); ++row) {
        const std::vector<std::string> cells = CsvCells(line);
        ASSERT_EQ(cells.size(), 12u) << row;
        EXPECT_EQ(cells[10], "") << row;
        EXPECT_EQ(cells[11].empty(), row < 14) << row;
    }
}

TEST(ChartStudiesTest, PanesShareTheChartWhileThePriceKeepsHalf) {
    const struct {
        int chart, price, panes, band;
    } cases[] = {
        {400, 320, 1, 80},  // a fifth of the chart
        {400, 320, 2, 60},  // the price keeps 200 of 400
        {400, 320, 3, 40},  // three share what the price leaves
        {400, 400, 2, 80},  // no volume: more room
        {400, 320, 0, 0},   // no study in a pane
        {150, 120, 1, 30},  // a small chart: still a fifth
        {150, 120, 2, 0},   // bands below 24 units: no panes at all
    };
    for (const auto& c : cases) {
        const PaneBands bands = StudyPaneBands(c.chart, c.price, c.panes);
        EXPECT_EQ(bands.band, c.band) << c.chart << " " << c.price << " " << c.panes;
        EXPECT_EQ(bands.count, c.band > 0 ? c.panes : 0);
        EXPECT_GE(c.price - bands.band * bands.count, c.chart / 2);
    }
}

// The panes lie under the price and above the volume, each in its band, in the chosen order;
// everything of a pane is drawn inside it, and the crosshair's scale is the pane's.
TEST(ChartStudiesTest, PanesLieBetweenThePriceAndTheVolumeAndKeepTheirDrawingInside) {
    ChartFixture chart(WavyBars(400));
    // Magenta RSI, blue MACD (the second average, blue too, is off) and a yellow EMA: each
    // study's lines are told by their colour.
    chart.bars().SetShowMA2(0);
    chart.bars().SetStudies({Study("rsi", 5), Study("macd", 1), Study("ema:30", 6)});
    ChartNavigator navigator(chart.bars());
    const Size size{800, 600};
    const ChartPicture picture = navigator.Picture(size, false);
    const ChartScene scene(picture, size, size);
    const std::vector<ChartPane>& panes = scene.Panes();
    ASSERT_EQ(panes.size(), 4u);
    EXPECT_EQ(panes[0].kind, ChartPane::Kind::kPrice);
    EXPECT_EQ(panes[1].study, 0);
    EXPECT_EQ(panes[2].study, 1);
    EXPECT_EQ(panes[3].kind, ChartPane::Kind::kVolume);
    EXPECT_EQ(panes[1].height, panes[2].height);
    for (std::size_t i = 1; i < panes.size(); ++i)
        EXPECT_LT(panes[i].bottom + panes[i].height, panes[i - 1].bottom) << i;
    EXPECT_GE(panes[0].height, scene.Layout().chartHeight / 2 - kPaneGapAbove);
    EXPECT_FLOAT_EQ(panes[1].map.Minimum(), 0.0f);  // RSI: 0 to 100
    EXPECT_FLOAT_EQ(panes[1].map.Range(), 100.0f);

    RecordingDeviceContext dc;
    chart.bars().DrawChart(dc, {0, 0, size.cx, size.cy}, scene);
    const struct {
        ColorRef color;
        const ChartPane& pane;
    } lines[] = {{PaletteColor(5), panes[1]}, {PaletteColor(1), panes[2]}};
    for (const auto& line : lines) {
        const std::vector<RecordingDeviceContext::Call> drawn = dc.LinesOfColor(line.color);
        EXPECT_GT(drawn.size(), 100u);
        for (const auto& call : drawn) {
            for (int y : {call.from.y, call.to.y}) {
                EXPECT_GE(y, line.pane.bottom - 1);
                EXPECT_LE(y, line.pane.bottom + line.pane.height + 1);
            }
        }
    }
    const RecordingDeviceContext::Call* title = dc.FindText("RSI(14)");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(panes[1].Contains(title->from.y - 1));
    for (const char* level : {"30", "70"}) {
        const RecordingDeviceContext::Call* label = dc.FindText(level);
        ASSERT_NE(label, nullptr) << level;
        EXPECT_EQ(label->from.x, scene.Layout().LabelX());
    }
    // The EMA over the price: yellow segments within the price pane.
    for (const auto& call : dc.LinesOfColor(PaletteColor(6)))
        EXPECT_GE(std::min(call.from.y, call.to.y), panes[0].bottom) << call.from.x;
}

// A formula's values beyond the fixed scale of its pane stop at the pane's edges: a histogram of
// thousands on a scale of 0 to 100 never draws over the price or the volume.
TEST(ChartStudiesTest, AFormulaBeyondItsFixedScaleStaysInItsPane) {
    auto formula = std::make_shared<FormulaDefinition>();
    FormulaTextError error;
    ASSERT_TRUE(
        ParseFormulaText("wild",
                         "pane scale 0 100\n"
                         "line w = (close - ref(close, 1)) * 1000 histogram colour=magenta\n"
                         "line v = close * 1000 colour=blue\n",
                         *formula, error));
    const std::vector<StudyKind> kinds = InstallFormulas({formula});
    ChartFixture chart(WavyBars(300));
    chart.bars().SetShowMA2(0);
    chart.bars().SetStudies({DefaultChartStudy(kinds.at(0))});
    ChartNavigator navigator(chart.bars());
    const Size size{800, 600};
    const ChartPicture picture = navigator.Picture(size, false);
    const ChartScene scene(picture, size, size);
    ASSERT_EQ(scene.Panes().size(), 3u);
    const ChartPane& pane = scene.Panes()[1];
    RecordingDeviceContext dc;
    chart.bars().DrawChart(dc, {0, 0, size.cx, size.cy}, scene);
    for (const int color : {5, 1}) {
        const std::vector<RecordingDeviceContext::Call> drawn =
            dc.LinesOfColor(PaletteColor(color));
        EXPECT_GT(drawn.size(), 100u) << color;
        for (const auto& call : drawn) {
            for (int y : {call.from.y, call.to.y}) {
                EXPECT_GE(y, pane.bottom - 1) << color;
                EXPECT_LE(y, pane.bottom + pane.height + 1) << color;
            }
        }
    }
    InstallFormulas({});
}

// The read-out and the CSV carry every line: a study's further lines follow its title, values
// are left out (blank cells) where a study has none, and numbers keep ten digits.
TEST(ChartStudiesTest, ReadOutAndCsvCarryEveryLine) {
    ChartFixture chart(WavyBars(300));
    chart.bars().SetStudies({Study("bbands:20,2.5"), Study("rsi:14"), Study("stoch")});
    ChartHistory history;
    ASSERT_TRUE(history.Update(chart.bars(), BarPeriod::kAsStored));
    const ShownBars shown = history.Show(history.BarCount() - 1, chart.bars().GetViewOptions());
    ChartPicture picture = chart.bars().Picture(false);
    picture.bars = &shown;
    const std::vector<ComputedStudy>& studies = history.Studies();
    const int bar = 250;
    const auto value = [&](int study, int line) {
        return studies[static_cast<std::size_t>(study)]
            .lines[static_cast<std::size_t>(line)]
            .values[bar];
    };
    const std::string readout = DescribeBar(picture, bar);
    const std::string bands = "  BB(20,2.5) " + PriceReadout(static_cast<float>(value(0, 0))) +
                              " " + PriceReadout(static_cast<float>(value(0, 1))) + " " +
                              PriceReadout(static_cast<float>(value(0, 2)));
    EXPECT_NE(readout.find(bands), std::string::npos) << readout;
    EXPECT_NE(readout.find("  RSI(14) " + StudyReadout(value(1, 0))), std::string::npos) << readout;
    EXPECT_NE(readout.find("  Stoch(14,3,3) " + StudyReadout(value(2, 0)) + " " +
                           StudyReadout(value(2, 1))),
              std::string::npos)
        << readout;
    EXPECT_EQ(DescribeBar(picture, 5).find("RSI"), std::string::npos);  // none yet

    std::istringstream csv(HistoryCsv(history, chart.bars().GetViewOptions()));
    std::string line;
    std::getline(csv, line);
    // A name with a comma among its parameters is one quoted field.
    EXPECT_EQ(line,
              "date,time,open,high,low,close,volume,openint,ma1,ma2,\"bb_upper(20,2.5)\","
              "\"bb_middle(20,2.5)\",\"bb_lower(20,2.5)\",rsi(14),\"stoch_k(14,3,3)\","
              "\"stoch_d(14,3,3)\"");
    for (int row = 0; std::getline(csv, line); ++row) {
        const std::vector<std::string> cells = CsvCells(line);
        ASSERT_EQ(cells.size(), 16u) << row;
        const double rsi = studies[1].lines[0].values[static_cast<std::size_t>(row)];
        if (row < 14) {
            EXPECT_EQ(cells[13], "") << row;
        } else {
            EXPECT_NEAR(std::strtod(cells[13].c_str(), nullptr), rsi, 1e-9 * rsi) << row;
        }
        EXPECT_EQ(cells[10].empty(), row < 19) << row;
    }
}

// A bar without a close (-1 in the file) leaves a gap in a line over the price: no segment
// reaches a bar without a value, and the read-out leaves the study out there.
TEST(ChartStudiesTest, ALineOverThePriceHasAGapWhereABarHasNoValue) {
    std::vector<QuoteBar> bars = WavyBars(80);
    bars[40].close = -1.0f;
    ChartFixture chart(bars);
    chart.bars().SetShowMA1(0);
    chart.bars().SetShowMA2(0);
    chart.bars().SetStudies({Study("sma:5", 5)});
    ChartNavigator navigator(chart.bars());
    const Size size{800, 400};
    const ChartPicture picture = navigator.Picture(size, false);
    const ChartScene scene(picture, size, size);
    ASSERT_EQ(scene.Layout().first, 0);
    RecordingDeviceContext dc;
    chart.bars().DrawChart(dc, {0, 0, size.cx, size.cy}, scene);
    const std::vector<RecordingDeviceContext::Call> segments = dc.LinesOfColor(PaletteColor(5));
    // Bars 4 to 79 have an average except 40 to 44: segments end at bars 5 to 39 and 46 to 79.
    EXPECT_EQ(segments.size(), 35u + 34u);
    for (const auto& segment : segments) {
        for (int bar = 40; bar <= 44; ++bar) {
            EXPECT_NE(segment.from.x, scene.Layout().BarX(bar)) << bar;
            EXPECT_NE(segment.to.x, scene.Layout().BarX(bar)) << bar;
        }
    }
    EXPECT_EQ(DescribeBar(picture, 42).find("SMA"), std::string::npos);
    EXPECT_NE(DescribeBar(picture, 45).find("SMA(5)"), std::string::npos);
}

TEST(ChartStudiesTest, SettingTextReadsBackAndRefusesWhatIsNotAStudy) {
    for (const char* text : {"sma:10 6", "bbands:20,2.5 767", "macd:5,35,5 643", "obv 3"}) {
        ChartStudy study;
        ASSERT_TRUE(ParseChartStudySetting(text, study)) << text;
        EXPECT_EQ(ChartStudySettingText(study), text);
    }
    ChartStudy study;
    ASSERT_TRUE(ParseChartStudySetting("stoch:9,3,3 9", study));  // a colour out of the palette
    EXPECT_EQ(study.colors, DefaultChartStudy(StudyKind::kStochastic).colors);
    ASSERT_TRUE(ParseChartStudySetting("ema:12", study));
    EXPECT_EQ(study.colors, DefaultChartStudy(StudyKind::kEma).colors);
    for (const char* text : {"", "zigzag:3 1", "sma:1 6", "macd:26,12,9"})
        EXPECT_FALSE(ParseChartStudySetting(text, study)) << text;
}

// The panes of Williams %R, the directional lines and CCI as the table of studies places them:
// %R on its fixed -100 to 0 labelled at its levels, ADX's three lines on 0 to 100, each read out
// by its name, CCI on its values' own scale reaching its levels of -100 and 100; a column each.
TEST(ChartStudiesTest, PanesTakeTheirScaleLevelsAndReadOutFromTheTable) {
    ChartFixture chart(WavyBars(400));
    chart.bars().SetStudies({Study("willr"), Study("adx:10"), Study("cci:20")});
    ChartNavigator navigator(chart.bars());
    const Size size{800, 600};
    const ChartPicture picture = navigator.Picture(size, false);
    const ChartScene scene(picture, size, size);
    const ChartPane* willr = scene.StudyPaneAt(0);
    const ChartPane* adx = scene.StudyPaneAt(1);
    const ChartPane* cci = scene.StudyPaneAt(2);
    ASSERT_TRUE(willr && adx && cci);
    EXPECT_FLOAT_EQ(willr->map.Minimum(), -100.0f);
    EXPECT_FLOAT_EQ(willr->map.Range(), 100.0f);
    EXPECT_FLOAT_EQ(adx->map.Minimum(), 0.0f);
    EXPECT_FLOAT_EQ(adx->map.Range(), 100.0f);
    EXPECT_LE(cci->map.Minimum(), -100.0f);
    EXPECT_GE(cci->map.Minimum() + cci->map.Range(), 100.0f);
    std::vector<std::pair<int, std::string>> labels;
    for (const MarginLabel& label : scene.PaneLabels()) {
        if (label.pane != 2) {
            labels.emplace_back(label.pane, label.text);
        }
    }
    EXPECT_EQ(labels,
              (std::vector<std::pair<int, std::string>>{{0, "-80"}, {0, "-20"}, {1, "25"}}));
    const StudyPane& lines = picture.bars->panes[1];
    EXPECT_STREQ(lines.title, "ADX(10)");
    ASSERT_EQ(lines.lines.size(), 3u);
    const int bar = picture.bars->Count() - 1;
    const auto at = [&lines, bar](std::size_t line) {
        return StudyReadout(lines.lines[line].values[static_cast<std::size_t>(bar)]);
    };
    const std::string readout = DescribeBar(picture, bar);
    EXPECT_NE(readout.find("  ADX(10) +DI " + at(0) + " -DI " + at(1) + " ADX " + at(2)),
              std::string::npos)
        << readout;
    EXPECT_NE(readout.find("  Williams %R(14) "), std::string::npos) << readout;

    ChartHistory history;
    ASSERT_TRUE(history.Update(chart.bars(), BarPeriod::kAsStored));
    std::istringstream csv(HistoryCsv(history, chart.bars().GetViewOptions()));
    std::string header;
    std::getline(csv, header);
    EXPECT_EQ(header,
              "date,time,open,high,low,close,volume,openint,ma1,ma2,willr(14),plus_di(10),"
              "minus_di(10),adx(10),cci(20)");
}

}  // namespace

// Round price labels (on a logarithmic scale, or with axis labels on) stay in the price pane when
// panes take the lower part of the chart: the lowest price sits on the price pane's bottom.
TEST(ChartStudiesTest, ScaleLabelsStayInThePricePaneAboveTheStudies) {
    ChartFixture chart(WavyBars(400));
    chart.bars().SetStudies({Study("rsi", 5), Study("macd", 1)});
    ChartLooks looks = chart.bars().GetChartLooks();
    looks.axisLabels = true;
    for (PriceScale scale : {PriceScale::kLinear, PriceScale::kLogarithmic}) {
        looks.scale = scale;
        chart.bars().SetChartLooks(looks);
        ChartNavigator navigator(chart.bars());
        const Size size{800, 600};
        const ChartPicture picture = navigator.Picture(size, false);
        const ChartScene scene(picture, size, size);
        const ChartPane& price = scene.Price();
        const std::vector<MarginLabel>& labels = scene.PriceLabels();
        ASSERT_GT(labels.size(), 3u);
        for (const MarginLabel& label : labels) {
            EXPECT_GE(label.y, price.bottom) << label.text;
            EXPECT_LE(label.y, scene.Layout().height) << label.text;
        }
    }
}
