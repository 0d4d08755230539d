// The user's drawings on the command line: --render draws them where the chart's geometry puts
// them (checked on the picture's pixels, at the drawn period and at another), --no-drawings leaves
// them out, and line("NAME") of --dump --formula and --scan gives the line's price at each bar.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "chart/bars.h"
#include "chart/chart_navigator.h"
#include "chart/chart_scene.h"
#include "chart/drawing_shapes.h"
#include "cli/cli.h"
#include "cli/history_request.h"
#include "drawings/drawing_file.h"
#include "drawings/drawing_line.h"
#include "lists/quote_directory_folder.h"
#include "tests/support/csv.h"
#include "tests/support/shell_run.h"
#include "tests/support/temp_dir.h"
#include "tools/sample_quotes.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;

class CommandLineDrawingsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_quotes = new TempDir;
        WriteSampleQuoteDirectory(s_quotes->path());
    }
    static void TearDownTestSuite() {
        delete s_quotes;
        s_quotes = nullptr;
    }
    static std::string Master() { return s_quotes->File("MASTER"); }
    static std::string Symbol() { return SampleSecurities().front().tableSymbol; }

    // The charts worked out here read the same (empty) settings as the program run.
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", m_home.path().c_str(), 1);
        setenv("XDG_DATA_HOME", m_home.path().c_str(), 1);
    }

    ShellRun Grafton(const std::string& arguments) const {
        const std::string command = "XDG_CONFIG_HOME='" + m_home.path() + "' XDG_DATA_HOME='" +
                                    m_home.path() + "' " + std::string(GRAFTON_BINARY) + " " +
                                    arguments + " " + Master() + " 2>&1";
        return RunShell(command);
    }

    // The drawings file of the security, in the --drawings folder and in the user's data folder
    // for the directory, where the program looks by default.
    void WriteDrawings(const std::string& text) const {
        std::ofstream(DrawingFilePath(m_drawings.path(), Symbol()), std::ios::binary) << text;
        const std::string folder =
            DrawingsFolder(QString::fromStdString(m_home.path() + "/grafton"),
                           QString::fromStdString(s_quotes->path()))
                .toStdString();
        std::filesystem::create_directories(folder);
        std::ofstream(DrawingFilePath(folder, Symbol()), std::ios::binary) << text;
    }

    static TempDir* s_quotes;
    TempDir m_home;
    TempDir m_drawings;
    TempDir m_out;
};
TempDir* CommandLineDrawingsTest::s_quotes = nullptr;

// The chart --render draws of the sample's first security, worked out here the way the program
// lays it out.
struct ExpectedChart {
    CBars bars;
    ChartNavigator navigator{bars};
    ChartPicture picture;
    std::unique_ptr<ChartScene> scene;
    std::vector<DrawingShape> shapes;

    ExpectedChart(const std::string& master, const std::string& symbol,
                  const HistoryRequest& request) {
        EXPECT_TRUE(OpenMasterFromCommandLine(bars, QString::fromStdString(master)));
        EXPECT_EQ(LoadNamedSecurity(bars, QString::fromStdString(symbol), "--symbol"), 0);
        std::string problem;
        EXPECT_TRUE(ApplyHistoryRequest(bars, navigator, request, Size{kWidth, kHeight}, problem))
            << problem;
        picture = navigator.Picture(Size{kWidth, kHeight}, false);
        scene = std::make_unique<ChartScene>(picture, Size{kWidth, kHeight}, Size{kWidth, kHeight});
        MakeDrawingShapes(*scene, shapes);
    }
    const ShownBars& Shown() const { return *picture.bars; }
    const ChartLayout& Layout() const { return scene->Layout(); }
};

// The pixel at a logical point, as the painting places it.
QRgb PixelAt(const QImage& image, const ChartScene& scene, const ShapePoint& point) {
    return image.pixel(scene.DeviceX(point.x), scene.DeviceY(point.y));
}

ShapePoint Middle(const ShapeSegment& segment) {
    return {(segment.from.x + segment.to.x) / 2.0, (segment.from.y + segment.to.y) / 2.0};
}

std::string IsoDateOf(const PriceBar& bar) {
    DrawingPoint point;
    point.date = bar.date;
    return FormatDrawingDate(point);
}

}  // namespace

// Each kind drawn at daily is where the scene puts it, every line in its colour on the picture,
// and nothing of it without the drawings; the trend line's ends sit on the bars of their dates.
TEST_F(CommandLineDrawingsTest, RenderDrawsEveryKindWhereTheGeometrySays) {
    HistoryRequest plain;
    plain.drawings = false;
    const ExpectedChart bare(Master(), Symbol(), plain);
    const ChartLayout& layout = bare.Layout();
    ASSERT_GT(layout.last - layout.first, 100);
    const auto bar = [&](int behind) { return bare.Shown().rows[layout.last - behind]; };
    // Apart in time, so that no line crosses another where the test looks at it.
    const PriceBar a = bar(90), b = bar(70), v = bar(60), f1 = bar(45), f2 = bar(35), t = bar(25);
    WriteDrawings(
        "# a drawing of each kind\n"
        "trend " +
        IsoDateOf(a) + " " + std::to_string(a.close) + " " + IsoDateOf(b) + " " +
        std::to_string(b.close) +
        " colour=#ff8000 width=3 name=SU\n"
        "horizontal " +
        std::to_string(bar(0).close) +
        " colour=#80ff00 width=3\n"
        "vertical " +
        IsoDateOf(v) +
        " colour=#0080ff width=3\n"
        "fibonacci " +
        IsoDateOf(f1) + " " + std::to_string(f1.low) + " " + IsoDateOf(f2) + " " +
        std::to_string(f2.high) +
        " colour=#ff0080 width=3\n"
        "text " +
        IsoDateOf(t) + " " + std::to_string(t.high) + " \"Breakout\" colour=#8000ff\n");

    HistoryRequest request;
    request.drawingsFolder = m_drawings.path();
    const ExpectedChart chart(Master(), Symbol(), request);
    ASSERT_EQ(chart.shapes.size(), 5u);
    // The chart with drawings is drawn from the whole history; the same bars are in view.
    const ChartLayout& drawnLayout = chart.Layout();
    EXPECT_EQ(drawnLayout.last - drawnLayout.first, layout.last - layout.first);
    EXPECT_EQ(chart.Shown().rows[drawnLayout.last].date, bar(0).date);

    // By default the program reads the user's data folder for the directory.
    const std::string drawn = m_out.File("drawn.png"), bareFile = m_out.File("bare.png");
    ShellRun run = Grafton("--render " + drawn + " --symbol " + Symbol());
    ASSERT_EQ(run.status, 0) << run.out;
    run = Grafton("--render " + bareFile + " --symbol " + Symbol() + " --no-drawings");
    ASSERT_EQ(run.status, 0) << run.out;
    const QImage image(QString::fromStdString(drawn)), without(QString::fromStdString(bareFile));
    ASSERT_EQ(image.size(), QSize(kWidth, kHeight));

    // The trend line's ends are at the bars of their dates and at their prices.
    const DrawingShape& trend = chart.shapes[0];
    ASSERT_EQ(trend.handles.size(), 2u);
    EXPECT_EQ(chart.scene->DeviceX(trend.handles[0].x),
              chart.scene->DeviceX(drawnLayout.BarX(drawnLayout.last - 90)));
    EXPECT_EQ(chart.scene->DeviceX(trend.handles[1].x),
              chart.scene->DeviceX(drawnLayout.BarX(drawnLayout.last - 70)));
    EXPECT_NEAR(trend.handles[0].y, chart.scene->Price().map.Position(a.close), 1.0);

    const QRgb colours[] = {qRgb(0xff, 0x80, 0x00), qRgb(0x80, 0xff, 0x00), qRgb(0x00, 0x80, 0xff),
                            qRgb(0xff, 0x00, 0x80)};
    for (std::size_t kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        const DrawingShape& shape = chart.shapes[kind];
        ASSERT_FALSE(shape.segments.empty());
        for (const ShapeSegment& segment : shape.segments) {
            const ShapePoint middle = Middle(segment);
            EXPECT_EQ(PixelAt(image, *chart.scene, middle), colours[kind]);
            EXPECT_NE(PixelAt(without, *chart.scene, middle), colours[kind]);
        }
    }
    // The horizontal line's price in the margin, on a box of its colour.
    const DrawingShape& horizontal = chart.shapes[1];
    ASSERT_EQ(horizontal.labels.size(), 1u);
    EXPECT_EQ(image.pixel(chart.scene->DeviceX(horizontal.labels[0].at.x) + 1,
                          chart.scene->DeviceY(horizontal.labels[0].at.y)),
              colours[1]);
    // The Fibonacci retracement has its seven levels, 61.8 % where the ratio puts it.
    const DrawingShape& fibonacci = chart.shapes[3];
    ASSERT_EQ(fibonacci.segments.size(), 7u);
    EXPECT_NEAR(chart.scene->Price().map.Value(fibonacci.segments[4].from.y),
                f2.high - 0.618 * (f2.high - f1.low), 0.01 * (f2.high - f1.low));
    // The note's text is written right of and below its point (its letters smoothed: counted
    // where the picture differs from the one without drawings).
    const DrawingShape& note = chart.shapes[4];
    int inked = 0;
    const int x0 = chart.scene->DeviceX(note.handles[0].x);
    const int y0 = chart.scene->DeviceY(note.handles[0].y);
    for (int y = y0; y < y0 + 16; ++y) {
        for (int x = x0; x < x0 + 60; ++x) {
            inked += image.pixel(x, y) != without.pixel(x, y);
        }
    }
    EXPECT_GT(inked, 40);
}

// At weekly the same trend line's ends are in the bars of the weeks that hold their dates.
TEST_F(CommandLineDrawingsTest, AtAnotherPeriodTheEndsAreInTheBarsHoldingTheirDates) {
    HistoryRequest plain;
    plain.drawings = false;
    const ExpectedChart daily(Master(), Symbol(), plain);
    const auto bar = [&](int behind) { return daily.Shown().rows[daily.Layout().last - behind]; };
    const PriceBar a = bar(200), b = bar(30);
    WriteDrawings("trend " + IsoDateOf(a) + " " + std::to_string(a.close) + " " + IsoDateOf(b) +
                  " " + std::to_string(b.close) + " colour=#ff8000 width=3\n");

    HistoryRequest request;
    request.drawingsFolder = m_drawings.path();
    request.period = BarPeriod::kWeekly;
    request.periodGiven = true;
    const ExpectedChart weekly(Master(), Symbol(), request);
    ASSERT_EQ(weekly.shapes.size(), 1u);
    const ShownBars& shown = weekly.Shown();
    // The week's bar: the first bar dated on or after the day (a bar is dated by its last record).
    const auto weekOf = [&](DayNumber date) {
        int found = 0;
        while (shown.rows[static_cast<std::size_t>(found)].date < date) {
            ++found;
        }
        return found;
    };
    const ChartLayout& layout = weekly.Layout();
    const DrawingShape& trend = weekly.shapes[0];
    EXPECT_EQ(weekly.scene->DeviceX(trend.handles[0].x),
              weekly.scene->DeviceX(layout.BarX(weekOf(a.date))));
    EXPECT_EQ(weekly.scene->DeviceX(trend.handles[1].x),
              weekly.scene->DeviceX(layout.BarX(weekOf(b.date))));

    const std::string file = m_out.File("weekly.png");
    const ShellRun run = Grafton("--render " + file + " --symbol " + Symbol() +
                                 " --period weekly --drawings '" + m_drawings.path() + "'");
    ASSERT_EQ(run.status, 0) << run.out;
    const QImage image(QString::fromStdString(file));
    ASSERT_FALSE(trend.segments.empty());
    EXPECT_EQ(PixelAt(image, *weekly.scene, Middle(trend.segments[0])), qRgb(0xff, 0x80, 0x00));
}

// line("SU") in --dump --formula is the trend line's price at each bar: none before its first
// point, its prices at its ends, interpolated by bar between them, none after (not extended); a
// horizontal line's price at every bar; and --scan finds the securities whose close crosses it.
TEST_F(CommandLineDrawingsTest, DumpAndScanReadTheNamedLines) {
    ShellRun run = Grafton("--dump " + Symbol());
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<CsvRecord> plain = CsvRecords(run.out);
    const std::size_t n = plain.size() - 1;
    ASSERT_GT(n, 300u);
    const std::size_t first = n - 200, last = n - 50;  // rows (1-based after the header)
    WriteDrawings("trend " + plain[first][0] + " 10 " + plain[last][0] +
                  " 25 name=SU\nhorizontal 12.5 name=R1\nvertical " + plain[first][0] +
                  " name=V\n");

    run = Grafton("--dump " + Symbol() + " --drawings '" + m_drawings.path() +
                  "' --formula 'su=line(\"SU\")' --formula 'r1=line(\"R1\")'");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<CsvRecord> rows = CsvRecords(run.out);
    ASSERT_EQ(rows.size(), plain.size());
    const std::size_t su = rows[0].size() - 2, r1 = rows[0].size() - 1;
    EXPECT_EQ(rows[0][su], "su");
    const auto value = [&](std::size_t row, std::size_t column) {
        return rows[row][column].empty() ? std::nan("")
                                         : std::strtod(rows[row][column].c_str(), nullptr);
    };
    EXPECT_TRUE(std::isnan(value(first - 1, su)));
    EXPECT_NEAR(value(first, su), 10.0, 1e-9);
    EXPECT_NEAR(value(last, su), 25.0, 1e-9);
    for (const std::size_t row : {first + 1, first + 75, last - 1}) {
        EXPECT_NEAR(value(row, su), 10.0 + 15.0 * double(row - first) / double(last - first), 1e-6)
            << row;
    }
    EXPECT_TRUE(std::isnan(value(last + 1, su)));
    EXPECT_NEAR(value(1, r1), 12.5, 1e-9);
    EXPECT_NEAR(value(n, r1), 12.5, 1e-9);

    // Without the drawings (those of the data folder) the formula has no line to read.
    run = Grafton("--dump " + Symbol() + " --formula 'su=line(\"SU\")'");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(CsvRecords(run.out)[last].back(), rows[last][su]);
    run = Grafton("--dump " + Symbol() + " --no-drawings --formula 'su=line(\"SU\")'");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<CsvRecord> without = CsvRecords(run.out);
    ASSERT_EQ(without.size(), plain.size());
    EXPECT_EQ(without[first].back(), "");
    EXPECT_EQ(without[last].back(), "");

    // The scan reads them too: its column is the line's price at the last bar.
    WriteDrawings("horizontal 12.5 name=R1\n");
    run = Grafton("--scan 'line(\"R1\") > 0' --column 'r1=line(\"R1\")' --drawings '" +
                  m_drawings.path() + "'");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<CsvRecord> matches = CsvRecords(run.out);
    ASSERT_EQ(matches.size(), 2u) << run.out;
    EXPECT_EQ(matches[1].back(), "12.5");

    // A vertical line has no price, nor has a security without drawings: nothing matches.
    WriteDrawings("vertical 2012-03-01 name=V\n");
    run = Grafton("--scan 'line(\"V\") > 0' --drawings '" + m_drawings.path() + "'");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(CsvRecords(run.out).size(), 1u) << run.out;
}

// --drawings goes with the modes that read them, and not with --no-drawings.
TEST_F(CommandLineDrawingsTest, DrawingsOptionsAreRefusedWhereTheyDoNotGo) {
    ShellRun run = Grafton("--list --drawings /tmp");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.out.find("--drawings and --no-drawings go with"), std::string::npos) << run.out;
    run = Grafton("--dump " + Symbol() + " --drawings /tmp --no-drawings");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.out.find("do not go together"), std::string::npos) << run.out;
}
