// Drawing on the chart in the window, offscreen: each kind placed with the mouse, selected, moved,
// deleted, undone and redone, changed in its properties and locked; kept at its dates across a
// change of period, a restart and a record the directory watcher brings; an unreadable drawings
// file told once and never written over.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRegion>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/drawing_keeper.h"
#include "app/graftonapp.h"
#include "app/graftondoc.h"
#include "app/mainframe.h"
#include "chart/chart_navigator.h"
#include "chart/chart_scene.h"
#include "chart/drawing_shapes.h"
#include "dialogs/drawing_dialog.h"
#include "drawings/drawing_file.h"
#include "drawings/drawing_line.h"
#include "lists/quote_directory_folder.h"
#include "paint/chart_painting.h"
#include "res/command_ids.h"
#include "tests/support/app_start.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/modal.h"
#include "tests/support/recording_notifier.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"
#include "view/graftonview.h"

namespace {

constexpr int kBars = 200;

class DrawingWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        QuoteDirectoryWriter writer;
        writer.AddSecurity(SimpleSecurity("AAA", "FIRST", kBars));
        writer.AddSecurity(SimpleSecurity("BBB", "SECOND", kBars));
        writer.Write(m_quotes.path());
    }
    void Start() {
        m_app =
            StartApp(m_config.path(), &m_notifier, QString::fromStdString(m_quotes.File("MASTER")));
        ASSERT_NE(m_app, nullptr);
        m_app->Frame().resize(1200, 700);
        QApplication::processEvents();
    }
    CGraftonView& View() { return m_app->View(); }
    DrawingKeeper& Keeper() { return m_app->Drawings(); }
    std::string FilePath(const char* symbol) const {
        const QString folder = DrawingsFolder(QString::fromStdString(m_config.path() + "/data"),
                                              QString::fromStdString(m_quotes.path()));
        return folder.toStdString() + "/" + symbol + ".txt";
    }
    std::string FileText(const char* symbol = "AAA") const {
        return ReadFileBytes(FilePath(symbol));
    }
    // The chart as the view draws it now.
    ChartScene Scene() {
        const QSize layout = View().LayoutSize();
        m_picture = View().Navigator().Picture(ChartSize(layout), false);
        return ChartScene(m_picture, ChartSize(layout), ChartSize(View().size()));
    }
    // The device point of bar `bar` (of the bars shown) at `price`.
    QPoint At(int bar, double price) {
        const ChartScene scene = Scene();
        return {scene.DeviceX(scene.Layout().BarX(bar)),
                scene.DeviceY(scene.Price().map.Position(static_cast<float>(price)))};
    }
    // The newest bar shown, with at least 80 before it in view.
    int LastBar() {
        const ChartScene scene = Scene();
        EXPECT_GE(scene.Layout().last - scene.Layout().first, 80);
        return scene.Layout().last;
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons = Qt::NoButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), View().mapToGlobal(QPointF(at)), button, buttons,
                          modifiers);
        QApplication::sendEvent(&View(), &event);
    }
    void Click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton, modifiers);
    }
    void Drag(QPoint from, QPoint to) {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        Mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        Mouse(QEvent::MouseMove, to, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to);
    }
    void Trigger(int id) { m_app->Frame().Action(id)->trigger(); }
    // The date of bar `bar` shown, as a drawings file writes it.
    std::string DateOf(int bar) {
        DrawingPoint point;
        point.date = Scene().Picture().bars->rows[static_cast<std::size_t>(bar)].date;
        return FormatDrawingDate(point);
    }

    TempDir m_config;
    TempDir m_quotes;
    RecordingNotifier m_notifier;
    std::unique_ptr<CGraftonApp> m_app;
    ChartPicture m_picture;
};

}  // namespace

// Each kind placed with the mouse (two clicks for a trend line and a retracement, one for the
// others; a moving mouse previews the second point), saved as it is made; Esc leaves a drawing
// half placed out.
TEST_F(DrawingWindowTest, EachKindIsPlacedWithTheMouseAndSaved) {
    Start();
    const int last = LastBar();
    ASSERT_GT(last, 60);
    struct Case {
        int command;
        DrawingKind kind;
        int clicks;
    } cases[] = {{ID_DRAW_TREND, DrawingKind::kTrend, 2},
                 {ID_DRAW_HORIZONTAL, DrawingKind::kHorizontal, 1},
                 {ID_DRAW_VERTICAL, DrawingKind::kVertical, 1},
                 {ID_DRAW_FIBONACCI, DrawingKind::kFibonacci, 2}};
    int count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(DrawingKindName(c.kind));
        Trigger(c.command);
        ASSERT_TRUE(View().Drawings().Placing());
        Click(At(last - 50, kBars - 60), Qt::ShiftModifier);
        if (c.clicks == 2) {
            // The preview follows the mouse; nothing is kept yet.
            Mouse(QEvent::MouseMove, At(last - 10, kBars - 20));
            EXPECT_EQ(Keeper().Set().Count(), count);
            EXPECT_EQ(m_app->Document().Bars().DrawingsOnShow()->set.Count(), count + 1);
            Click(At(last - 10, kBars - 20), Qt::ShiftModifier);
        }
        EXPECT_FALSE(View().Drawings().Placing());
        ASSERT_EQ(Keeper().Set().Count(), ++count);
        const Drawing& drawing = Keeper().Set().At(count - 1);
        EXPECT_EQ(drawing.kind, c.kind);
        // Shift put the points on prices of their bars: the closes count up from 1.
        if (c.kind != DrawingKind::kVertical) {
            EXPECT_NEAR(drawing.points[0].price, kBars - 50 - (kBars - 1 - last), 1.0);
        }
        if (c.kind != DrawingKind::kHorizontal) {
            EXPECT_EQ(FormatDrawingDate(drawing.points[0]), DateOf(last - 50));
        }
        if (c.clicks == 2) {
            EXPECT_EQ(FormatDrawingDate(drawing.points[1]), DateOf(last - 10));
        }
    }
    // The text note asks for its text once placed.
    WhenModalAppears<DrawingDialog>([](DrawingDialog* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("text"))->setText(QStringLiteral("Breakout"));
        dialog->accept();
    });
    Trigger(ID_DRAW_TEXT);
    Click(At(last - 30, kBars - 40));
    ASSERT_EQ(Keeper().Set().Count(), 5);
    EXPECT_EQ(Keeper().Set().At(4).text, "Breakout");
    // Every one is in the file, a line each.
    const std::string text = FileText();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5) << text;
    EXPECT_NE(text.find("Breakout"), std::string::npos) << text;

    // Esc leaves a drawing half placed out, and so does the right button.
    Trigger(ID_DRAW_TREND);
    Click(At(last - 40, 50));
    Mouse(QEvent::MouseMove, At(last - 20, 60));
    QTest::keyClick(&View(), Qt::Key_Escape);
    EXPECT_FALSE(View().Drawings().Placing());
    EXPECT_EQ(m_app->Document().Bars().DrawingsOnShow()->set.Count(), 5);
    EXPECT_EQ(Keeper().Set().Count(), 5);
    EXPECT_TRUE(m_notifier.messages.empty());

    // Their one-pixel lines, written straight into the chart's pixels, are the painter's own: it
    // paints them itself while clipped to more than one rectangle (the chart less a corner pixel).
    // A click beside them leaves none selected, whose handles would cover the lines' ends; a
    // yellow trend line extended right has its ends off the bars.
    Click(At(last - 75, last - 49 - 15));
    DrawingSet set = Keeper().Set();
    Drawing extended = set.At(0);
    extended.points[0].price += 25.0;
    extended.points[1].price -= 7.0;
    extended.extendRight = true;
    extended.colour = "yellow";
    set.Add(extended);
    Keeper().Change(set, -1, QStringLiteral("Draw"));
    const ChartScene scene = Scene();
    ASSERT_EQ(scene.Picture().bars->selectedDrawing, -1);
    const auto paint = [&scene](bool direct) {
        QImage image(scene.TargetSize().cx, scene.TargetSize().cy, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QPoint corner(image.width() - 1, image.height() - 1);
        QPainter painter(&image);
        QRegion region(image.rect());
        if (!direct) {
            region -= QRegion(corner.x(), corner.y(), 1, 1);
        }
        painter.setClipRegion(region);
        PaintChart(painter, scene);
        painter.end();
        image.setPixel(corner, qRgb(255, 255, 255));
        return image;
    };
    EXPECT_TRUE(paint(true) == paint(false));

    // Printed, the page has them too: the yellow line runs across it.
    TempDir out;
    QPrinter& printer = m_app->Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(out.File("chart.pdf")));
    ASSERT_TRUE(View().PrintChart(printer));
    const std::string raster = "pdftoppm -r 100 -png -singlefile '" + out.File("chart.pdf") +
                               "' '" + out.File("page") + "' 2>/dev/null";
    if (std::system(raster.c_str()) != 0) {
        GTEST_SKIP() << "pdftoppm is not installed";
    }
    const QImage page(QString::fromStdString(out.File("page.png")));
    ASSERT_FALSE(page.isNull());
    int yellow = 0, left = page.width(), right = -1;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.red() > 180 && c.green() > 180 && c.blue() < 120) {
                ++yellow;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    EXPECT_GT(yellow, 40);
    EXPECT_GT(right - left, page.width() / 8);  // a line, not a speck
}

// A click selects a drawing; dragging a handle moves that point, dragging the line moves it whole;
// Delete removes it; Undo and Redo walk every change back and forth, the file following.
TEST_F(DrawingWindowTest, SelectMoveDeleteUndoAndRedo) {
    Start();
    const int last = LastBar();
    Trigger(ID_DRAW_TREND);
    Click(At(last - 60, 100), Qt::ShiftModifier);
    Click(At(last - 20, 150), Qt::ShiftModifier);
    ASSERT_EQ(Keeper().Set().Count(), 1);
    const Drawing drawn = Keeper().Set().At(0);
    const std::string drawnFile = FileText();
    Keeper().Select(-1);

    // A click on the line's middle selects it.
    const QPoint a = At(last - 60, drawn.points[0].price), b = At(last - 20, drawn.points[1].price);
    Click((a + b) / 2);
    EXPECT_EQ(Keeper().Selected(), 0);

    // The second end dragged five bars on.
    Drag(b, At(last - 15, drawn.points[1].price));
    const Drawing moved = Keeper().Set().At(0);
    EXPECT_EQ(moved.points[0], drawn.points[0]);
    EXPECT_EQ(FormatDrawingDate(moved.points[1]), DateOf(last - 15));
    const std::string movedFile = FileText();
    EXPECT_NE(movedFile, drawnFile);

    // The whole line dragged ten bars back: both ends go ten bars back.
    const QPoint middle =
        (At(last - 60, moved.points[0].price) + At(last - 15, moved.points[1].price)) / 2;
    Drag(middle, middle + QPoint(At(last - 10, 0).x() - At(last, 0).x(), 0));
    const Drawing whole = Keeper().Set().At(0);
    EXPECT_EQ(FormatDrawingDate(whole.points[0]), DateOf(last - 70));
    EXPECT_EQ(FormatDrawingDate(whole.points[1]), DateOf(last - 25));

    // The Delete key of the chart.
    View().setFocus();
    QTest::keyClick(&View(), Qt::Key_Delete);
    EXPECT_EQ(Keeper().Set().Count(), 0);
    EXPECT_EQ(FileText(), "");

    QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(Keeper().Set().Count(), 1);
    EXPECT_EQ(Keeper().Set().At(0), whole);
    Trigger(ID_EDIT_UNDO);
    EXPECT_EQ(Keeper().Set().At(0), moved);
    EXPECT_EQ(FileText(), movedFile);
    Trigger(ID_EDIT_UNDO);
    EXPECT_EQ(Keeper().Set().At(0), drawn);
    EXPECT_EQ(FileText(), drawnFile);
    QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    Trigger(ID_EDIT_REDO);
    Trigger(ID_EDIT_REDO);
    EXPECT_EQ(Keeper().Set().Count(), 0);
    EXPECT_TRUE(m_notifier.messages.empty());
}

// The properties dialog changes the exact prices, name and extension; a locked drawing does not
// move with the mouse; Delete All asks first.
TEST_F(DrawingWindowTest, PropertiesLockAndDeleteAll) {
    Start();
    const int last = LastBar();
    Trigger(ID_DRAW_TREND);
    Click(At(last - 60, 100));
    Click(At(last - 20, 150));
    ASSERT_EQ(Keeper().Set().Count(), 1);

    WhenModalAppears<DrawingDialog>([](DrawingDialog* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("price1"))->setText(QStringLiteral("120.5"));
        dialog->findChild<QLineEdit*>(QStringLiteral("name"))->setText(QStringLiteral("SU"));
        dialog->findChild<QCheckBox*>(QStringLiteral("extendRight"))->setChecked(true);
        dialog->accept();
    });
    Trigger(ID_DRAW_PROPERTIES);
    const Drawing changed = Keeper().Set().At(0);
    EXPECT_EQ(changed.points[0].price, 120.5);
    EXPECT_EQ(changed.name, "SU");
    EXPECT_TRUE(changed.extendRight);
    EXPECT_NE(FileText().find("name=SU extend=right"), std::string::npos) << FileText();

    // A date the file could not hold is refused, and the dialog stays open until cancelled.
    WhenModalAppears<DrawingDialog>([](DrawingDialog* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("date1"))
            ->setText(QStringLiteral("2012-13-01"));
        QString error;
        Drawing drawing;
        EXPECT_FALSE(dialog->Read(drawing, error));
        EXPECT_NE(error.indexOf(QStringLiteral("2012-13-01")), -1) << error.toStdString();
        dialog->reject();
    });
    Trigger(ID_DRAW_PROPERTIES);
    EXPECT_EQ(Keeper().Set().At(0), changed);

    Trigger(ID_DRAW_LOCK);
    ASSERT_TRUE(Keeper().Set().At(0).locked);
    const QPoint end = At(last - 20, changed.points[1].price);
    Drag(end, end + QPoint(-40, 30));
    EXPECT_EQ(Keeper().Set().At(0).points[1], changed.points[1]);

    // Delete All asks first: No keeps them, Yes deletes them.
    WhenModalAppears<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
    Trigger(ID_DRAW_DELETE_ALL);
    EXPECT_EQ(Keeper().Set().Count(), 1);
    WhenModalAppears<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    Trigger(ID_DRAW_DELETE_ALL);
    EXPECT_EQ(Keeper().Set().Count(), 0);
}

// A line drawn at daily sits in the weeks of its dates at weekly, and back at daily on the same
// pixels; it is there again after a restart, and after a record the watcher brings.
TEST_F(DrawingWindowTest, KeptAcrossPeriodsRestartAndNewRecords) {
    Start();
    const int last = LastBar();
    Trigger(ID_DRAW_TREND);
    Click(At(last - 80, 100), Qt::ShiftModifier);
    Click(At(last - 10, 150), Qt::ShiftModifier);
    ASSERT_EQ(Keeper().Set().Count(), 1);
    const Drawing drawn = Keeper().Set().At(0);
    const auto handles = [this] {
        std::vector<DrawingShape> shapes;
        MakeDrawingShapes(Scene(), shapes);
        EXPECT_EQ(shapes.size(), 1u);
        const ChartScene scene = Scene();
        std::vector<QPoint> points;
        for (const ShapePoint& point : shapes.at(0).handles) {
            points.push_back({scene.DeviceX(point.x), scene.DeviceY(point.y)});
        }
        return points;
    };
    const std::vector<QPoint> daily = handles();

    View().SetPeriod(BarPeriod::kWeekly);
    {
        const ChartScene scene = Scene();
        const ShownBars& weeks = *scene.Picture().bars;
        std::vector<DrawingShape> shapes;
        MakeDrawingShapes(scene, shapes);
        ASSERT_EQ(shapes.size(), 1u);
        // The week of each end: the first weekly bar dated on or after its day.
        for (int point = 0; point < 2; ++point) {
            int week = 0;
            while (weeks.rows[static_cast<std::size_t>(week)].date < drawn.points[point].date) {
                ++week;
            }
            EXPECT_EQ(scene.DeviceX(shapes[0].handles[point].x),
                      scene.DeviceX(scene.Layout().BarX(week)))
                << point;
        }
    }
    View().SetPeriod(BarPeriod::kAsStored);
    EXPECT_EQ(handles(), daily);

    // A restart reads them back.
    m_app.reset();
    Start();
    ASSERT_EQ(Keeper().Set().Count(), 1);
    EXPECT_EQ(Keeper().Set().At(0), drawn);

    // A record appended to the file on show: the drawing stays, at its dates.
    QSignalSpy updates(&m_app->Document(), &CGraftonDoc::AllViewsNeedUpdate);
    QuoteBar bar = SimpleBars(kBars + 1).back();
    {
        std::ofstream out(m_quotes.File("F1.DAT"), std::ios::binary | std::ios::app);
        out << EncodeDataFile({bar}, DefaultFieldOrder(28), 28).substr(28);
    }
    SetLastRecordNumber(m_quotes.File("F1.DAT"), kBars + 2);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_app->Document().Bars().Series().rowCount > 0 && updates.count() > 0; },
        5000));
    ASSERT_EQ(Keeper().Set().Count(), 1);
    EXPECT_EQ(Keeper().Set().At(0), drawn);
    ASSERT_NE(m_app->Document().Bars().DrawingsOnShow(), nullptr);

    // Another security has its own drawings (none), and coming back finds these.
    m_app->Document().Bars().MoveSymbolIndex(1);
    EXPECT_EQ(Keeper().Set().Count(), 0);
    m_app->Document().Bars().MoveSymbolIndex(-1);
    EXPECT_EQ(Keeper().Set().Count(), 1);
    EXPECT_TRUE(m_notifier.messages.empty());
}

// A drawings file that is no text is told once, drawn without, never written over, and drawing
// on that security is refused with the reason.
TEST_F(DrawingWindowTest, AnUnreadableFileIsToldOnceAndLeftAlone) {
    const std::string path = FilePath("AAA");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    constexpr char kBinary[] = "trend\0\x01\x02 binary";
    const std::string binary(kBinary, sizeof kBinary - 1);
    std::ofstream(path, std::ios::binary) << binary;
    Start();
    ASSERT_EQ(m_notifier.messages.size(), 1u);
    EXPECT_NE(m_notifier.messages[0].text.find("drawings not read"), std::string::npos);
    EXPECT_FALSE(Keeper().CanEdit());
    WhenModalAppears<QMessageBox>([](QMessageBox* box) { box->accept(); });
    Trigger(ID_DRAW_HORIZONTAL);
    EXPECT_FALSE(View().Drawings().Placing());
    // Away and back: not told again.
    m_app->Document().Bars().MoveSymbolIndex(1);
    m_app->Document().Bars().MoveSymbolIndex(-1);
    EXPECT_EQ(m_notifier.messages.size(), 1u);
    EXPECT_EQ(ReadFileBytes(path), binary);
}
