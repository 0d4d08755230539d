#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include "app/graftonapp.h"
#include "app/graftondoc.h"
#include "app/mainframe.h"
#include "chart/bar_description.h"
#include "chart/bars.h"
#include "chart/chart_history.h"
#include "chart/chart_navigator.h"
#include "chart/chart_scene.h"
#include "export/series_csv.h"
#include "paint/chart_painting.h"
#include "quotes/dates.h"
#include "res/command_ids.h"
#include "tests/support/app_start.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/chart_fixture.h"
#include "tests/support/recording_notifier.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"
#include "view/crosshair.h"
#include "view/graftonview.h"

namespace {

// The whole program on two securities of 3,000 days each: far more than the 800 the chart holds
// when it opens.
class HistoryViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        QuoteDirectoryWriter writer;
        writer.AddSecurity(SimpleSecurity("LONG", "LONG HISTORY", 3000));
        writer.AddSecurity(SimpleSecurity("NEXT", "NEXT HISTORY", 2000));
        writer.Write(m_quotes.path());
    }
    void TearDown() override { m_app.reset(); }
    void Start() {
        m_app.reset();
        m_app =
            StartApp(m_config.path(), &m_notifier, QString::fromStdString(m_quotes.File("MASTER")));
        ASSERT_NE(m_app, nullptr);
    }
    CGraftonView& View() { return m_app->View(); }
    QImage Shown() { return View().grab().toImage(); }
    // The newest and the oldest date the chart shows, as day numbers.
    std::pair<DayNumber, DayNumber> ShownDates() {
        const ChartPicture picture = View().ShownPicture();
        if (picture.bars == nullptr || picture.bars->Count() == 0)
            return {0, 0};
        return {picture.bars->rows.back().date, picture.bars->rows.front().date};
    }
    void Wheel(int angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(View().width() / 2.0, View().height() / 2.0);
        QWheelEvent event(at, View().mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&View(), &event);
    }
    void Trigger(int id) {
        m_app->Frame().UpdateCommandUI();
        QAction* action = m_app->Frame().Action(id);
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
        QApplication::processEvents();
    }
    // The chart with the mouse at `mouse`, then the same with the crosshair turned on.
    std::pair<QImage, QImage> WithoutAndWithCrosshair(QPoint mouse) {
        QTest::mouseMove(&View(), mouse);
        const QImage plain = Shown();
        Trigger(ID_VIEW_CROSSHAIR);
        QTest::mouseMove(&View(), mouse + QPoint(1, 0));
        QTest::mouseMove(&View(), mouse);
        return {plain, Shown()};
    }

    TempDir m_config;
    TempDir m_quotes;
    RecordingNotifier m_notifier;
    std::unique_ptr<CGraftonApp> m_app;
};

// The wheel, the page keys and Shift+Home reach back through the whole file; Ctrl+0 brings back
// the very chart the window opened with, pixel for pixel.
TEST_F(HistoryViewTest, ScrollingReachesTheWholeFileAndCtrl0ReturnsToTheOpeningChart) {
    Start();
    const QImage opening = Shown();
    const DayNumber newest = ShownDates().first;

    // A page: the bars shown less one, so that one bar stays in view.
    Trigger(ID_VIEW_SCROLL_BACK);
    const int page = newest - ShownDates().first;
    EXPECT_GT(page, 100);
    EXPECT_NE(Shown(), opening);
    Trigger(ID_VIEW_SCROLL_NEWEST);
    EXPECT_EQ(ShownDates().first, newest);

    // A notch away from the user: back by a tenth of the bars shown; towards the user: forward.
    Wheel(120);
    EXPECT_EQ(newest - ShownDates().first, (page + 1) / 10);
    Wheel(-120);
    EXPECT_EQ(ShownDates().first, newest);

    // The oldest record of the file at the left edge, then a page forward.
    Trigger(ID_VIEW_SCROLL_OLDEST);
    const DayNumber oldestView = ShownDates().first;
    EXPECT_EQ(oldestView - PackDate(2001, 1, 2), page);
    Trigger(ID_VIEW_SCROLL_FORWARD);
    EXPECT_EQ(ShownDates().first, oldestView + page);

    // Wider bars, fewer of them.
    Wheel(3 * 120, Qt::ControlModifier);
    const int stored = m_app->Document().Bars().GetBarSpace();
    EXPECT_EQ(View().ZoomSpacing(), stored + 3);
    EXPECT_EQ(View().ShownPicture().options.barSpace, stored + 3);

    Trigger(ID_VIEW_ZOOM_RESET);
    EXPECT_EQ(View().ZoomSpacing(), 0);
    EXPECT_EQ(ShownDates().first, newest);
    EXPECT_EQ(Shown(), opening);
}

// Dragged to the right, the chart brings older bars into view; released, it stays there.
// A double-click, or View > Fit History, shows every bar of the history at the period; Ctrl+0
// returns to the stored spacing.
TEST_F(HistoryViewTest, ADoubleClickFitsTheWholeHistory) {
    Start();
    View().SetPeriod(BarPeriod::kWeekly);  // about 430 weeks
    auto everyBarInView = [this] {
        const ChartPicture picture = View().ShownPicture();
        const ChartScene scene(picture, ChartSize(View().LayoutSize()), ChartSize(View().size()));
        return scene.HasBars() && scene.Layout().first == 0 &&
               scene.Layout().last == picture.bars->Count() - 1;
    };
    EXPECT_FALSE(everyBarInView());
    QTest::mouseDClick(&View(), Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_TRUE(everyBarInView());
    Trigger(ID_VIEW_ZOOM_RESET);
    EXPECT_EQ(View().ZoomSpacing(), 0);
    EXPECT_FALSE(everyBarInView());
    Trigger(ID_VIEW_FIT_HISTORY);
    EXPECT_TRUE(everyBarInView());
}

TEST_F(HistoryViewTest, DraggingPansThroughTime) {
    Start();
    const DayNumber newest = ShownDates().first;
    const QPoint from(View().width() / 2, View().height() / 2);
    QTest::mousePress(&View(), Qt::LeftButton, Qt::NoModifier, from);
    for (int x = 20; x <= 200; x += 20) {  // the button held down all the way
        const QPointF at = from + QPoint(x, 0);
        QMouseEvent move(QEvent::MouseMove, at, View().mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&View(), &move);
    }
    QTest::mouseRelease(&View(), Qt::LeftButton, Qt::NoModifier, from + QPoint(200, 0));
    const DayNumber dragged = ShownDates().first;
    EXPECT_LT(dragged, newest);
    // The bars follow the mouse: the spacing in layout units, stretched onto the view.
    const double pixelsPerBar = m_app->Document().Bars().GetBarSpace() * View().width() /
                                static_cast<double>(View().LayoutSize().width());
    EXPECT_NEAR(static_cast<double>(newest - dragged), 200.0 / pixelsPerBar, 2.0);
    QTest::mouseMove(&View(), from);
    EXPECT_EQ(ShownDates().first, dragged);
}

// Weekly bars and a zoom stay when the user moves to the next security, which shows its newest
// bars; the period and the crosshair come back with the next start of the program.
TEST_F(HistoryViewTest, PeriodAndZoomFollowTheUserAndPersist) {
    Start();
    Trigger(ID_VIEW_PERIOD_WEEKLY);
    EXPECT_EQ(View().Period(), BarPeriod::kWeekly);
    EXPECT_STREQ(View().ShownPicture().bars->periodName, "Weekly");
    const auto [weekEnd, weekStart] = ShownDates();
    EXPECT_GT(weekEnd - weekStart, 7 * 100);  // hundreds of weeks, not 800 days
    Trigger(ID_VIEW_ZOOM_IN);
    const int zoom = View().ZoomSpacing();
    EXPECT_GT(zoom, 0);
    Trigger(ID_VIEW_SCROLL_BACK);

    QTest::keyClick(&View(), Qt::Key_Right);
    EXPECT_EQ(View().Period(), BarPeriod::kWeekly);
    EXPECT_EQ(View().ZoomSpacing(), zoom);
    // NEXT's newest day is its 2000th: its newest week ends there.
    EXPECT_EQ(ShownDates().first, PackDate(2001, 1, 2) + 1999);

    Trigger(ID_VIEW_CROSSHAIR);
    EXPECT_TRUE(View().CrosshairShown());
    Start();
    EXPECT_EQ(View().Period(), BarPeriod::kWeekly);
    EXPECT_TRUE(View().CrosshairShown());
    EXPECT_TRUE(m_app->Frame().Action(ID_VIEW_PERIOD_WEEKLY)->isChecked());
    EXPECT_TRUE(m_app->Frame().Action(ID_VIEW_CROSSHAIR)->isChecked());
    EXPECT_EQ(View().ZoomSpacing(), 0);  // the zoom is the session's

    Trigger(ID_VIEW_PERIOD_STORED);
    EXPECT_EQ(View().ShownPicture().bars->periodName, std::string());
}

// With the crosshair on, the column under the mouse and the row at the mouse carry lines the
// chart without it does not have; the rest of the chart is unchanged.
TEST_F(HistoryViewTest, TheCrosshairDrawsTwoLinesThroughTheMouse) {
    Start();
    const QPoint mouse(View().width() / 2, View().height() / 2);
    const auto [plain, crossed] = WithoutAndWithCrosshair(mouse);
    ASSERT_EQ(plain.size(), crossed.size());
    int changedInRow = 0, changedElsewhere = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            if (plain.pixel(x, y) == crossed.pixel(x, y))
                continue;
            if (y == mouse.y())
                ++changedInRow;
            else if (std::abs(x - mouse.x()) > 4 && std::abs(y - mouse.y()) > 12 &&
                     y < plain.height() * 9 / 10 && x < plain.width() * 8 / 10)
                ++changedElsewhere;
        }
    }
    EXPECT_GT(changedInRow, plain.width() / 3);  // the dashed horizontal line
    EXPECT_EQ(changedElsewhere, 0);
}

// The crosshair's price box at the height of the last close moves inside the plot, against the
// axis: the last close's label right of the axis stays as it is drawn without the crosshair.
TEST_F(HistoryViewTest, TheCrosshairsPriceBoxLeavesTheLastCloseReadable) {
    std::vector<float> closes;  // up and back down: the last close in the middle of the chart
    for (int i = 0; i < 400; ++i)
        closes.push_back(100.0f + static_cast<float>(i < 200 ? i : 400 - i));
    WrittenSecurity wave = SimpleSecurity("WAVE", "WAVE", 0);
    wave.bars = BarsWithCloses(closes);
    QuoteDirectoryWriter writer;
    writer.AddSecurity(wave);
    writer.Write(m_quotes.path());
    Start();
    const ChartScene scene(View().ShownPicture(), ChartSize(View().LayoutSize()),
                           ChartSize(View().size()));
    const MarginLabel* close = nullptr;
    for (const MarginLabel& label : scene.PriceLabels())
        if (label.lastClose)
            close = &label;
    ASSERT_NE(close, nullptr);
    const int baseline = scene.DeviceY(close->y);
    const QPoint mouse(View().width() / 3, baseline - 4);
    const auto [plain, crossed] = WithoutAndWithCrosshair(mouse);
    const int labelX = scene.DeviceX(scene.Layout().LabelX());
    int changed = 0, boxLeftOfTheAxis = 0;
    for (int y = baseline - 12; y <= baseline + 3; ++y) {
        for (int x = labelX; x < plain.width(); ++x)
            changed += plain.pixel(x, y) != crossed.pixel(x, y);
        for (int x = labelX - 40; x < labelX - 4; ++x)
            boxLeftOfTheAxis += plain.pixel(x, y) != crossed.pixel(x, y);
    }
    EXPECT_EQ(changed, 0);
    EXPECT_GT(boxLeftOfTheAxis, 100);
}

// A whole history fitted into a chart narrower than its bars: the crosshair over a column stands
// at the column and names its first and last bar, as the read-out does.
TEST(ReducedColumnCrosshairTest, NamesTheFirstAndLastBarOfTheColumn) {
    ChartFixture chart(IntradaySecurity(3000));
    ChartNavigator navigator(chart.bars());
    const Size size{400, 300};
    navigator.FitHistory(size);
    const ChartPicture picture = navigator.Picture(size, false);
    const ChartScene scene(picture, size, size);
    ASSERT_TRUE(scene.Reduced());
    const BarColumn column = scene.Grid()[scene.Grid().size() / 2];
    ASSERT_GT(column.Count(), 1);
    const QPoint mouse(scene.DeviceX(column.x), size.cy / 2);
    const Crosshair crosshair = LocateCrosshair(scene, mouse);
    EXPECT_EQ(crosshair.barX, scene.DeviceX(column.x));
    const auto when = [&picture](int bar) {
        const PriceBar& row = picture.bars->rows[static_cast<std::size_t>(bar)];
        return IsoDate(row.date) + ' ' + ClockTime(picture.bars->SecondsOf(bar), true);
    };
    EXPECT_EQ(crosshair.date.toStdString(), when(column.first) + " to " + when(column.last));
    const std::string readout = DescribeBars(picture, column.first, column.last);
    EXPECT_EQ(readout.substr(0, crosshair.date.size()), crosshair.date.toStdString());
    EXPECT_NE(readout.find("(" + std::to_string(column.Count()) + " bars)"), std::string::npos)
        << readout;
}

// Intraday records keep their odd seconds wherever a time is shown or exported: the read-out, the
// crosshair and Export Data, for the chart as opened and for the whole history as stored.
TEST(TimesToTheSecondTest, ReadOutCrosshairAndExportData) {
    WrittenSecurity security = IntradaySecurity(3);
    const int stored[] = {91501, 112021, 235959};
    for (std::size_t i = 0; i < security.bars.size(); ++i)
        security.bars[i].time = stored[i];
    ChartFixture chart(security);
    const char* const shown[] = {"2001-01-02 09:15:01", "2001-01-02 11:20:21",
                                 "2001-01-02 23:59:59"};

    const std::string csv = LoadedSeriesCsv(chart.bars());
    EXPECT_NE(csv.find("\n2001-01-02,11:20:21,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\n2001-01-02,23:59:59,"), std::string::npos) << csv;

    ChartHistory history;
    ASSERT_TRUE(history.Update(chart.bars(), BarPeriod::kAsStored));
    const ShownBars wholeBars = history.Show(history.BarCount() - 1, chart.bars().GetViewOptions());
    ChartPicture whole = chart.bars().Picture(false);
    whole.bars = &wholeBars;

    const Size size{400, 300};
    for (const ChartPicture& picture : {chart.bars().Picture(false), whole}) {
        const ChartScene scene(picture, size, size);
        for (int bar = 0; bar < 3; ++bar) {
            SCOPED_TRACE(bar);
            EXPECT_EQ(DescribeBar(picture, bar).substr(0, 19), shown[bar]);
            const QPoint mouse(scene.DeviceX(scene.Layout().BarX(bar)), size.cy / 2);
            EXPECT_EQ(LocateCrosshair(scene, mouse).date.toStdString(), shown[bar]);
        }
    }
}

}  // namespace
