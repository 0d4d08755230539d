#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRegion>
#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "chart/bars.h"
#include "chart/chart_layout.h"
#include "chart/chart_scene.h"
#include "paint/chart_painting.h"
#include "paint/margin_labels.h"
#include "platform/direct_pixels.h"
#include "platform/painter_device_context.h"
#include "platform/text_advance.h"
#include "tests/chart/wavy_chart.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/chart_fixture.h"

namespace {

constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kRed = 0xFFFF0000;

QImage Blank(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

TEST(PainterDeviceContextTest, LinesDoNotPaintTheirEndPoint) {
    QImage image = Blank(20, 20);
    {
        QPainter painter(&image);
        PainterDeviceContext dc(painter);
        const Pen pen{PS_SOLID, 0, Rgb(255, 0, 0)};
        dc.SelectObject(&pen);
        dc.MoveTo(3, 2);
        dc.LineTo(3, 7);
        dc.MoveTo(10, 4);
        dc.LineTo(6, 4);
    }
    for (int y = 2; y <= 6; ++y)
        EXPECT_EQ(image.pixel(3, y), kRed) << y;
    EXPECT_EQ(image.pixel(3, 7), kWhite);
    EXPECT_EQ(image.pixel(3, 1), kWhite);
    for (int x = 7; x <= 10; ++x)
        EXPECT_EQ(image.pixel(x, 4), kRed) << x;
    EXPECT_EQ(image.pixel(6, 4), kWhite);
}

// A chart line drawn as one polyline paints exactly what its segments drawn one by one paint:
// sloped, steep, straight and repeated points, through a stretched mapping, at the scales of
// screens and in a dim dotted and a wide pen (which go segment by segment).
TEST(PainterDeviceContextTest, APolylinePaintsWhatItsSegmentsPaint) {
    const std::vector<Point> points = {{5, 40},  {9, 37},  {13, 37}, {17, 60}, {21, 2},
                                       {25, 2},  {25, 30}, {29, 31}, {29, 31}, {33, 90},
                                       {34, 10}, {60, 11}, {61, 70}, {90, 69}, {95, 20}};
    const struct {
        double scale;
        Pen pen;
        bool stretched;
    } cases[] = {
        {1.0, {PS_SOLID, 0, Rgb(255, 0, 0)}, false}, {1.0, {PS_SOLID, 0, Rgb(255, 0, 0)}, true},
        {1.25, {PS_SOLID, 0, Rgb(255, 0, 0)}, true}, {2.0, {PS_SOLID, 0, Rgb(255, 0, 0)}, false},
        {1.0, {PS_DOT, 0, Rgb(255, 0, 0)}, false},   {1.0, {PS_SOLID, 3, Rgb(255, 0, 0)}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.scale << " " << c.pen.style << " " << c.pen.width << " " << c.stretched);
        const auto draw = [&c, &points](bool asPolyline) {
            QImage image = Blank(static_cast<int>(300 * c.scale), static_cast<int>(200 * c.scale));
            image.setDevicePixelRatio(c.scale);
            QPainter painter(&image);
            std::optional<PainterDeviceContext> dc(std::in_place, painter);
            if (c.stretched) {
                dc->SetMapMode(MM_ANISOTROPIC);
                dc->SetWindowExt(100, 100);
                dc->SetViewportExt(300, -200);
                dc->SetViewportOrg(0, 200);
            }
            dc->SelectObject(&c.pen);
            if (asPolyline) {
                dc->Polyline(points);
            } else {
                for (std::size_t k = 1; k < points.size(); ++k) {
                    dc->MoveTo(points[k].x, points[k].y);
                    dc->LineTo(points[k - 1].x, points[k - 1].y);
                }
            }
            dc.reset();
            painter.end();
            return image;
        };
        const QImage segments = draw(false);
        EXPECT_EQ(draw(true), segments);
        int painted = 0;
        for (int y = 0; y < segments.height(); ++y) {
            for (int x = 0; x < segments.width(); ++x) {
                painted += segments.pixel(x, y) != kWhite ? 1 : 0;
            }
        }
        EXPECT_GT(painted, 50);  // the dotted pen paints one pixel in four
    }
}

// Vertical lines side by side are filled as rectangles of the rows they share: the same pixels
// as each drawn on its own, whichever way it runs, with gaps, repeats and empty lines among them,
// plainly and through the chart's upside-down mapping.
TEST(PainterDeviceContextTest, VerticalLinesSideBySidePaintWhatEachPaints) {
    using Line = DeviceContext::VerticalLine;
    const std::vector<Line> lines = {
        {10, 5, 40},  {11, 5, 42},  {12, 8, 41},  {13, 40, 5},  {14, 20, 20}, {15, 6, 60},
        {16, 30, 31}, {17, 2, 90},  {18, 50, 10}, {19, 45, 46}, {21, 10, 30}, {22, 12, 28},
        {22, 40, 50}, {23, 60, 70}, {24, 65, 55}, {25, 1, 99},  {26, 1, 99},  {27, 50, 49}};
    for (const bool chart : {false, true}) {
        SCOPED_TRACE(chart);
        const auto draw = [chart, &lines](bool together) {
            QImage image = Blank(40, 100);
            QPainter painter(&image);
            std::optional<PainterDeviceContext> dc(std::in_place, painter);
            if (chart) {
                dc->SetMapMode(MM_ANISOTROPIC);
                dc->SetWindowExt(40, 100);
                dc->SetViewportExt(40, -100);
                dc->SetViewportOrg(0, 100);
            }
            const Pen red{PS_SOLID, 0, Rgb(255, 0, 0)};
            dc->SelectObject(&red);
            if (together) {
                dc->VerticalLines(lines);
            } else {
                for (const Line& line : lines) {
                    dc->MoveTo(line.x, line.from);
                    dc->LineTo(line.x, line.to);
                }
            }
            dc.reset();
            painter.end();
            return image;
        };
        EXPECT_EQ(draw(true), draw(false));
    }
}

// A kept width is the width measured, for each font apart: a larger font's text is wider.
TEST(PainterDeviceContextTest, KeptTextWidthsAreTheMeasuredOnes) {
    QImage image = Blank(10, 10);
    QFont small = QGuiApplication::font(), large = small;
    small.setPixelSize(10);
    large.setPixelSize(20);
    for (int pass = 0; pass < 2; ++pass) {
        for (const QString& text :
             {QStringLiteral("030102 09:16"), QStringLiteral("248.18"), QStringLiteral("W")}) {
            double widths[2];
            int i = 0;
            for (const QFont& font : {small, large}) {
                const QFontMetricsF metrics(font, &image);
                widths[i] = TextAdvance(FontKey(font, &image), metrics, text);
                EXPECT_EQ(widths[i], metrics.horizontalAdvance(text)) << text.toStdString();
                ++i;
            }
            EXPECT_GT(widths[1], widths[0]) << text.toStdString();
        }
    }
}

TEST(PainterDeviceContextTest, RectangleAndFillLeaveTheRightAndBottomEdgesOut) {
    QImage image = Blank(20, 20);
    {
        QPainter painter(&image);
        PainterDeviceContext dc(painter);
        const Brush red{Rgb(255, 0, 0)};
        dc.FillRect({2, 2, 6, 6}, red);
        const Brush green{Rgb(0, 255, 0)};
        dc.SelectObject(&green);
        dc.Rectangle(10, 10, 15, 15);
    }
    EXPECT_EQ(image.pixel(2, 2), kRed);
    EXPECT_EQ(image.pixel(5, 5), kRed);
    EXPECT_EQ(image.pixel(6, 5), kWhite);
    EXPECT_EQ(image.pixel(10, 10), kBlack);  // the stock pen outlines
    EXPECT_EQ(image.pixel(14, 14), kBlack);
    EXPECT_EQ(image.pixel(15, 14), kWhite);
    EXPECT_EQ(image.pixel(12, 12), kGreen);
}

TEST(PainterDeviceContextTest, TopAlignedTextHangsBelowItsPointWithYUp) {
    QImage image = Blank(200, 100);
    {
        QPainter painter(&image);
        PainterDeviceContext dc(painter);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(200, 100);
        dc.SetViewportExt(200, -100);
        dc.SetViewportOrg(0, 100);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextAlign(TA_LEFT | TA_TOP);
        dc.TextOut(10, 60, "HHHH");  // device y 40: the text occupies rows from 40 down
    }
    int top = 100, bottom = -1, left = 200;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (image.pixel(x, y) != kWhite) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
            }
        }
    }
    EXPECT_GE(top, 40);
    EXPECT_LE(top, 46);
    EXPECT_GT(bottom, top + 4);  // upright glyphs of some height, not mirrored above the point
    EXPECT_GE(left, 10);
    EXPECT_LE(left, 13);
}

TEST(PainterDeviceContextTest, ChartPixelsProveTheMapping) {
    const std::vector<QuoteBar> bars = {MakeBar(2001, 1, 2, 25, 15, 20, 500),
                                        MakeBar(2001, 1, 3, 20, 10, 15, 1000),
                                        MakeBar(2001, 1, 4, 30, 20, 25, 250)};
    ChartFixture chart(bars);
    QImage image = Blank(800, 420);
    {
        QPainter painter(&image);
        PainterDeviceContext dc(painter);
        chart.bars().DrawChart(dc, {0, 0, 800, 420}, false, Size{800, 420});
    }
    EXPECT_EQ(image.pixel(400, 200), kBlack);  // background
    EXPECT_EQ(image.pixel(400, 415), kWhite);  // bottom axis at logical y 5
    EXPECT_EQ(image.pixel(750, 300), kWhite);  // right axis at x = P + 5
    // Bar 1 at x 13 runs from logical 85 (device 335) up to 245 (device 175); its volume, 1000
    // of 1000, fills the volume area from logical 6 up to 85, painted after the bar.
    EXPECT_EQ(image.pixel(13, 330), kGreen);
    EXPECT_EQ(image.pixel(13, 176), kGreen);
    EXPECT_EQ(image.pixel(13, 174), kBlack);
    EXPECT_EQ(image.pixel(13, 335), kRed);
    EXPECT_EQ(image.pixel(13, 414), kRed);
    EXPECT_EQ(image.pixel(14, 380), kBlack);
}

// Where the device context writes rectangles straight into an image's pixels, they are the
// pixels the painter paints: every style on both scales, with the grid and labels, volume,
// averages and study panes, at a spacing of several pixels and of one; and on a painter moved
// and clipped as a window's part of its backing store is. The painter paints the reference
// itself when its clip is more than one rectangle (here the picture less one corner pixel).
TEST(PainterDeviceContextTest, PixelsWrittenDirectlyAreThePaintersOwn) {
    ChartFixture chart(WavyBars(400));
    chart.bars().SetStudies({Study("bbands:20,2"), Study("rsi"), Study("macd")});
    const QSize size(700, 460);
    const auto paint = [&](const ChartPicture& picture, bool direct, QPoint offset, QRect clip) {
        QImage image = Blank(size.width() + 40, size.height() + 30);
        QPainter painter(&image);
        painter.translate(offset);
        QRegion region(clip);
        if (!direct) {
            region -= QRegion(clip.right(), clip.bottom(), 1, 1);
        }
        painter.setClipRegion(region);
        PaintChart(painter, size, size, picture);
        painter.end();
        image.setPixel(offset + clip.bottomRight(), kWhite);
        return image;
    };
    const struct {
        QPoint offset;
        QRect clip;
    } placements[] = {{{0, 0}, {0, 0, 700, 460}}, {{13, 7}, {20, 30, 500, 300}}};
    for (const ChartStyle style :
         {ChartStyle::kHighLowClose, ChartStyle::kOhlc, ChartStyle::kCandles,
          ChartStyle::kHollowCandles, ChartStyle::kHeikinAshi, ChartStyle::kLine}) {
        for (const PriceScale scale : {PriceScale::kLinear, PriceScale::kLogarithmic}) {
            for (const int barSpace : {1, 5}) {
                ChartPicture picture = chart.bars().Picture(false);
                picture.looks.style = style;
                picture.looks.scale = scale;
                picture.looks.grid = picture.looks.axisLabels = barSpace == 5;
                picture.options.barSpace = barSpace;
                for (const auto& [offset, clip] : placements) {
                    SCOPED_TRACE(testing::Message()
                                 << static_cast<int>(style) << " " << static_cast<int>(scale) << " "
                                 << barSpace << " " << offset.x());
                    EXPECT_TRUE(paint(picture, true, offset, clip) ==
                                paint(picture, false, offset, clip));
                }
            }
        }
    }
}

// A sloped one-pixel line written directly is the painter's own aliased line with square or flat
// ends, pixel for pixel: whole and fractional ends, every direction and slope, ends on and just
// beyond the image's edges, no length at all; lines the engine would cut first are left to the
// painter.
TEST(PainterDeviceContextTest, SlopedLinesWrittenDirectlyAreThePaintersOwn) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(-4 * 64, 84 * 64), y(-4 * 64, 64 * 64), whole(0, 1);
    const auto coordinate = [&](std::uniform_int_distribution<int>& d) {
        const double value = d(random) / 64.0;
        return whole(random) != 0 ? std::round(value) : value;
    };
    int direct = 0;
    for (int i = 0; i < 8000; ++i) {
        const bool square = i % 2 == 0;
        QLineF line(coordinate(x), coordinate(y), coordinate(x), coordinate(y));
        if (i % 20 == 0) {
            line.setP2(line.p1());  // painted as a point
        }
        const QRgb red = qRgb(255, 0, 0);
        QImage ours = Blank(80, 60), painters = Blank(80, 60);
        bool written = false;
        {
            QPainter painter(&ours);
            const std::optional<DirectPixels> pixels = DirectPixels::Of(painter);
            ASSERT_TRUE(pixels.has_value());
            written =
                pixels->Line(line.p1(), line.p2(), red,
                             square ? DirectPixels::Ends::kSquare : DirectPixels::Ends::kFlat);
        }
        {
            QPainter painter(&painters);
            QPen pen(QColor(red), 1.0, Qt::SolidLine, square ? Qt::SquareCap : Qt::FlatCap);
            pen.setCosmetic(!square);  // as the chart's drawings have it
            painter.setPen(pen);
            painter.drawLine(line);
        }
        if (written) {
            ++direct;
            ASSERT_EQ(ours, painters)
                << line.x1() << "," << line.y1() << " " << line.x2() << "," << line.y2();
        }
    }
    EXPECT_GT(direct, 5000);
}

TEST(PainterDeviceContextTest, TheChartStretchesOntoALargerTarget) {
    ChartFixture chart(SimpleBars(60));
    QImage image = Blank(1600, 840);
    {
        QPainter painter(&image);
        PainterDeviceContext dc(painter);
        chart.bars().DrawChart(dc, {0, 0, 1600, 840}, false, Size{800, 420});
    }
    EXPECT_EQ(image.pixel(1000, 830), kWhite);  // the bottom axis, logical 5, at device 830
    EXPECT_EQ(image.pixel(1000, 820), kBlack);
    EXPECT_EQ(image.pixel(1500, 400), kWhite);  // the right axis, logical 750
}

}  // namespace

namespace {

// The widest run of red pixels across each row (or column) of the middle half of `image`, counted
// by width.
std::map<int, int> RedRuns(const QImage& image, bool acrossRows) {
    std::map<int, int> runs;
    const int lines = acrossRows ? image.height() : image.width();
    const int length = acrossRows ? image.width() : image.height();
    for (int i = lines / 4; i < 3 * lines / 4; ++i) {
        int widest = 0, run = 0;
        for (int j = 0; j < length; ++j) {
            const QRgb pixel = acrossRows ? image.pixel(j, i) : image.pixel(i, j);
            run = pixel == kRed ? run + 1 : 0;
            widest = std::max(widest, run);
        }
        ++runs[widest];
    }
    return runs;
}

// A one-pixel line is as wide, in device pixels, straight or sloped, as a 96 dpi pixel is at the
// screen's scale, rounded: 1 at scales 1 and 1.25, 2 at 1.5 and 2.
TEST(PainterDeviceContextTest, LinesAreEquallyWideAtEveryScale) {
    for (const auto& [scale, pixels] : {std::pair{1.0, 1}, {1.25, 1}, {1.5, 2}, {2.0, 2}}) {
        SCOPED_TRACE(scale);
        auto draw = [scale = scale](Point from, Point to) {
            QImage image = Blank(static_cast<int>(200 * scale), static_cast<int>(200 * scale));
            image.setDevicePixelRatio(scale);
            QPainter painter(&image);
            PainterDeviceContext dc(painter);
            const Pen red{PS_SOLID, 0, Rgb(255, 0, 0)};
            dc.SelectObject(&red);
            dc.MoveTo(from.x, from.y);
            dc.LineTo(to.x, to.y);
            return image;
        };
        using Runs = std::map<int, int>;
        const int rows = static_cast<int>(200 * scale) / 2;
        EXPECT_EQ(RedRuns(draw({100, 10}, {100, 190}), true), (Runs{{pixels, rows}}));
        EXPECT_EQ(RedRuns(draw({10, 100}, {190, 100}), false), (Runs{{pixels, rows}}));
        // Sloped lines: mostly as wide, now and then a pixel more where they step.
        for (const auto& [from, to, acrossRows] :
             {std::tuple{Point{80, 10}, Point{110, 190}, true},
              std::tuple{Point{10, 80}, Point{190, 110}, false}}) {
            const Runs runs = RedRuns(draw(from, to), acrossRows);
            EXPECT_EQ(runs.begin()->first, pixels);
            EXPECT_LE(runs.rbegin()->first, pixels + 1);
            EXPECT_GT(runs.at(pixels), rows / 2);
        }
    }
}

}  // namespace

namespace {

// Prices of 10,000 and more and volumes of 100,000K and more keep their last characters: on a
// window of the default size, a small one and with large window fonts, the labels right of the
// axis get a size that fits the margin, and their ink ends before the image's right edge.
TEST(ChartScreenFontTest, WideLabelsFitTheMarginAtTheRightEdge) {
    std::vector<QuoteBar> bars;
    for (int i = 0; i < 60; ++i) {
        bars.push_back(MakeBar(2001, 1 + i / 28, 1 + i % 28, 19725.0f + i, 19700.0f + i,
                               19710.0f + i, 150000000.0f + i));
    }
    ChartFixture chart(bars);
    struct Case {
        QSize layout, target;
        int fontPixels;
    };
    for (const Case& test :
         {Case{{1024, 700}, {1024, 700}, 0}, Case{{640, 400}, {640, 400}, 0},
          Case{{800, 600}, {800, 600}, 20}, Case{{1024, 700}, {1024, 700}, 28}}) {
        SCOPED_TRACE(test.target.width());
        SCOPED_TRACE(test.fontPixels);
        QImage image = Blank(test.target.width(), test.target.height());
        {
            QPainter painter(&image);
            if (test.fontPixels > 0) {
                QFont font = painter.font();
                font.setPixelSize(test.fontPixels);
                painter.setFont(font);
            }
            const ChartPicture picture = chart.bars().Picture(false);
            const ChartScene scene(picture, ChartSize(test.layout), ChartSize(test.target));
            const std::optional<Font> margin = MarginLabelFont(painter, scene);
            ASSERT_TRUE(margin.has_value());
            EXPECT_EQ(margin->face, "");
            const QFont fitted = PainterDeviceContext::QtFont(
                *margin, painter.font(),
                test.target.height() / static_cast<double>(test.layout.height()), &image);
            const double room = (ChartGeometry::kRightMargin - ChartGeometry::kLabelGap) *
                                test.target.width() / static_cast<double>(test.layout.width());
            const std::vector<std::string> labels = MarginLabels(scene);
            ASSERT_EQ(labels.size(), 4u);
            for (const std::string& label : labels)
                EXPECT_LE(
                    QFontMetricsF(fitted, &image).horizontalAdvance(QString::fromStdString(label)),
                    room)
                    << label;
            PaintChart(painter, chart.bars(), test.layout, test.target, false);
        }
        int inkAtTheEdge = 0;
        for (int y = 0; y < image.height(); ++y)
            inkAtTheEdge += image.pixel(image.width() - 1, y) != kBlack;
        EXPECT_EQ(inkAtTheEdge, 0);
    }
}

// The chart as the window's font draws it: every text in the painter's font, nothing selected.
QImage DrawnInTheWindowsFont(CBars& bars, QSize size, int fontPixels) {
    QImage image = Blank(size.width(), size.height());
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(fontPixels);
    painter.setFont(font);
    PainterDeviceContext dc(painter);
    bars.DrawChart(dc, {0, 0, size.width(), size.height()}, ChartSize(size), bars.Picture(false));
    return image;
}

QImage Painted(CBars& bars, QSize size, int fontPixels) {
    QImage image = Blank(size.width(), size.height());
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(fontPixels);
    painter.setFont(font);
    PaintChart(painter, bars, size, size, false);
    return image;
}

// On screen the chart is drawn in the window's font: wherever its labels fit the margin, exactly
// so; where one would be cut, only the labels right of the axis get smaller, and the rest of the
// chart (dates, title, bars) stays as the window's font draws it.
TEST(ChartScreenFontTest, OnlyLabelsThatWouldBeCutShrink) {
    const QSize size(1024, 700);
    std::vector<QuoteBar> small, wide;
    for (int i = 0; i < 60; ++i) {
        small.push_back(MakeBar(2001, 1 + i / 28, 1 + i % 28, 13.0f + i / 10.0f, 12.0f, 12.5f));
        wide.push_back(MakeBar(2001, 1 + i / 28, 1 + i % 28, 19725.0f + i, 19700.0f + i,
                               19710.0f + i, 150000000.0f + i));
    }
    ChartFixture fits(small, "GOLD", "SMALL PRICES");
    EXPECT_EQ(Painted(fits.bars(), size, 12), DrawnInTheWindowsFont(fits.bars(), size, 12));

    ChartFixture cut(wide, "FDAX", "WIDE PRICES");
    const QImage painted = Painted(cut.bars(), size, 12);
    const QImage plain = DrawnInTheWindowsFont(cut.bars(), size, 12);
    const int axisX = size.width() - ChartGeometry::kRightMargin + ChartGeometry::kInset;
    int differentLeftOfTheAxis = 0, differentInTheMargin = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if (painted.pixel(x, y) != plain.pixel(x, y))
                ++(x <= axisX ? differentLeftOfTheAxis : differentInTheMargin);
        }
    }
    EXPECT_EQ(differentLeftOfTheAxis, 0);
    EXPECT_GT(differentInTheMargin, 0);
}

}  // namespace
