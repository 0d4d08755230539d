#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "app/mainframe.h"
#include "app/status_disc.h"
#include "platform/painter_device_context.h"
#include "platform/recording_device_context.h"
#include "platform/screen.h"

namespace {

using Kind = RecordingDeviceContext::Kind;

TEST(StatusDiscTest, PositionText) {
    EXPECT_EQ(PositionText(0, 0), "No Symbols Read");
    EXPECT_EQ(PositionText(0, 1), "Symbol 1 of 1");
    EXPECT_EQ(PositionText(254, 255), "Symbol 255 of 255");
}

TEST(StatusDiscTest, SliceThresholdsAndPens) {
    // 100 rows: the slice shows once c exceeds 2.
    for (int c : {0, 1, 2})
        EXPECT_FALSE(DiscShowsSlice(c, 100)) << c;
    EXPECT_TRUE(DiscShowsSlice(3, 100));
    EXPECT_DOUBLE_EQ(DiscAngle(99, 100), 360.0);
    // 10 rows: from c = 1 (40 degrees); yellow outline for c 0 to 4, navy from 5.
    EXPECT_FALSE(DiscShowsSlice(0, 10));
    EXPECT_TRUE(DiscShowsSlice(1, 10));
    EXPECT_DOUBLE_EQ(DiscAngle(1, 10), 40.0);
    for (int c = 0; c <= 4; ++c)
        EXPECT_TRUE(DiscOutlineIsYellow(c, 10)) << c;
    for (int c = 5; c <= 9; ++c)
        EXPECT_FALSE(DiscOutlineIsYellow(c, 10)) << c;
    // 1 row: never a slice, and no division by zero.
    EXPECT_FALSE(DiscShowsSlice(0, 1));
    EXPECT_DOUBLE_EQ(DiscAngle(0, 1), 0.0);
}

TEST(StatusDiscTest, EllipsePoints) {
    const Rect pane{0, 0, 20, 20};
    EXPECT_EQ(EllipsePoint(pane, 90.0), (Point{10, 0}));    // twelve o'clock
    EXPECT_EQ(EllipsePoint(pane, 0.0), (Point{20, 10}));    // three o'clock
    EXPECT_EQ(EllipsePoint(pane, -90.0), (Point{10, 20}));  // six o'clock
    EXPECT_EQ(EllipsePoint({0, 0, 15, 15}, 50.0), (Point{7 + 4, 7 + (-11) / 2}));
}

TEST(StatusDiscTest, PaintsTheDiscTheSliceAndItsArc) {
    struct Case {
        int current, count;
        bool slice;
        ColorRef slicePen;
    };
    for (Case c :
         {Case{0, 10, false, 0}, Case{1, 10, true, kDiscYellow}, Case{7, 10, true, kDiscNavy},
          Case{9, 10, true, kDiscNavy}, Case{0, 1, false, 0}, Case{0, 0, false, 0}}) {
        RecordingDeviceContext dc;
        PaintStatusDisc(dc, {0, 0, 18, 18}, c.current, c.count);
        const auto ellipses = dc.Of(Kind::kEllipse);
        ASSERT_EQ(ellipses.size(), 1u);
        EXPECT_EQ(ellipses[0].brush.color, kDiscNavy);
        EXPECT_EQ(ellipses[0].pen.color, kDiscNavy);
        const auto pies = dc.Of(Kind::kPie);
        EXPECT_EQ(pies.size(), c.slice ? 1u : 0u) << c.current << " of " << c.count;
        if (c.slice) {
            EXPECT_EQ(pies[0].brush.color, kDiscYellow);
            EXPECT_EQ(pies[0].pen.color, c.slicePen);
            EXPECT_EQ(pies[0].to, (Point{9, 0}));
            ASSERT_EQ(dc.Of(Kind::kArc).size(), 1u);
            EXPECT_EQ(dc.Of(Kind::kArc)[0].pen.color, kDiscYellow);
        }
        EXPECT_EQ(dc.CurrentPen(), nullptr);
        EXPECT_EQ(dc.CurrentBrush(), nullptr);
    }
}

// The whole window, frame included, is 95 % of the screen and centred on it; desktop panels
// shrink it to the free area and push it inside.
TEST(MainFramePlacementTest, NinetyFivePercentCentredWithinTheFreeArea) {
    struct Case {
        QRect screen, available, expected;
    };
    const Case cases[] = {
        {{0, 0, 1024, 768}, {0, 0, 1024, 768}, {26, 19, 972, 729}},
        {{0, 0, 1280, 1024}, {0, 0, 1280, 1024}, {32, 26, 1216, 972}},
        {{0, 0, 1600, 1000}, {0, 0, 1600, 1000}, {40, 25, 1520, 950}},
        // A second screen right of the first.
        {{1600, 0, 1600, 1000}, {1600, 0, 1600, 1000}, {1640, 25, 1520, 950}},
        // A 48-pixel panel at the bottom: the window fits above it.
        {{0, 0, 1600, 1000}, {0, 0, 1600, 952}, {40, 2, 1520, 950}},
        // A taller panel on the left: narrower and pushed right.
        {{0, 0, 1600, 1000}, {100, 0, 1500, 1000}, {100, 25, 1500, 950}},
        // Panels at the top and the bottom.
        {{0, 0, 1024, 768}, {0, 30, 1024, 690}, {26, 30, 972, 690}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrameRectForScreen(c.screen, c.available), c.expected)
            << c.available.x() << "," << c.available.y() << " " << c.available.width() << "x"
            << c.available.height();
    }
}

QImage DiscImage(int side, int current, int count) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PainterDeviceContext dc(painter);
    PaintStatusDisc(dc, {0, 0, side, side}, current, count);
    return image;
}

// The yellow slice reaches the disc's edge: no navy fringe shows beside it, and at the last
// security the disc is all yellow.
TEST(StatusDiscTest, TheSliceCoversTheDiscToItsEdge) {
    const QRgb navy = qRgb(0, 0, 128), yellow = qRgb(255, 255, 0), white = qRgb(255, 255, 255);
    for (int side : {15, 17, 18, 21, 24}) {
        SCOPED_TRACE(side);
        const QImage alone = DiscImage(side, 0, 1);  // the navy disc without a slice
        const QImage last = DiscImage(side, 99, 100);
        const QImage half = DiscImage(side, 50, 101);  // 180 degrees: the right half
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const bool inDisc = alone.pixel(x, y) != white;
                EXPECT_EQ(last.pixel(x, y), inDisc ? yellow : white) << x << "," << y;
                if (2 * x > side) {
                    EXPECT_NE(half.pixel(x, y), navy) << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
