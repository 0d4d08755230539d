#include <gtest/gtest.h>

#include <QPrinter>

#include "app/print_orientation.h"

namespace {

// The paper follows the chart's shape until the user turns it.
TEST(PrintOrientationTest, ThePaperFollowsTheChartUntilTheUserTurnsIt) {
    QPrinter printer;
    PrintOrientation orientation;
    printer.setPageOrientation(QPageLayout::Portrait);
    orientation.Offer(printer, QSize(1200, 700));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    orientation.Offer(printer, QSize(500, 900));  // a window made tall
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    orientation.Offer(printer, QSize(600, 600));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);

    // Turned in the preview: the next offer leaves it.
    orientation.Offer(printer, QSize(1200, 700));
    printer.setPageOrientation(QPageLayout::Portrait);
    orientation.Offer(printer, QSize(1200, 700));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
}

TEST(PrintOrientationTest, PageSetupAcceptedKeepsItsOrientation) {
    QPrinter printer;
    PrintOrientation orientation;
    orientation.Offer(printer, QSize(1200, 700));
    orientation.KeepUsersChoice();  // landscape, confirmed in Page Setup
    orientation.Offer(printer, QSize(500, 900));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
}

}  // namespace
