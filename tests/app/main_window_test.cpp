/*
 * Drives the whole application end to end through the MainWindowTest fixture. Each test writes
 * quote directories with QuoteDirectoryWriter into temporary folders, starts a CGraftonApp through
 * Start, then acts on the frame, view and document with keys, mouse events, triggered actions and
 * dropped files. It checks menus, enable states, the status bar's position pane and prompt,
 * printing, the splash, help, What's This and the dialogs. Dialogs that would block in their own
 * loop are answered by callbacks registered with WhenModalAppears before the command that opens
 * them. Messages go to a RecordingNotifier, so tests can check what the user would have been told.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSet>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWhatsThis>
#include <cstdio>
#include <filesystem>

#include <QDragEnterEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QTextBrowser>

#include "app/graftonapp.h"
#include "app/graftondoc.h"
#include "app/help_window.h"
#include "app/mainframe.h"
#include "app/message_box_notifier.h"
#include "app/splash.h"
#include "dialogs/aboutdlg.h"
#include "dialogs/gotodlg.h"
#include "dialogs/sshowdlg.h"
#include "dialogs/voptdlg.h"
#include "platform/screen.h"
#include "res/command_ids.h"
#include "tests/support/app_start.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/modal.h"
#include "tests/support/recording_notifier.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"
#include "view/graftonview.h"

namespace {

// TempDir::File and path return std::string, while the application's API takes and returns
// QString, so paths pass through this before being opened or compared.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The whole program on a directory of three securities, without the splash.
class MainWindowTest : public ::testing::Test {
protected:
    // Every test gets this directory of three securities with 60 bars each in m_quotes. Tests that
    // need other data write their own TempDir and leave this one unused.
    void SetUp() override {
        QuoteDirectoryWriter writer;
        for (const char* symbol : {"AAA", "BBB", "CCC"}) {
            writer.AddSecurity(SimpleSecurity(symbol, std::string("NAME ") + symbol, 60));
        }
        writer.Write(m_quotes.path());
    }
    // The settings live in m_config, so resetting m_app and calling Start again reads back what
    // the earlier instance saved. The splash is off by default so that keys and clicks reach the
    // view at once. ASSERT_NE here returns only from Start.
    void Start(const QString& file = QString(), bool splash = false) {
        m_app = StartApp(m_config.path(), &m_notifier, file, splash);
        ASSERT_NE(m_app, nullptr);
    }
    // UpdateCommandUI runs first so the answer reflects the last step rather than an older
    // refresh. Some callers use it only for that refresh and ignore the result.
    bool Enabled(int id) {
        m_app->Frame().UpdateCommandUI();
        return m_app->Frame().Action(id)->isEnabled();
    }
    // The panes are refreshed before reading for the same reason as in Enabled. The text is "No
    // Symbols Read" before a table is loaded and "Symbol N of M" after.
    QString Position() {
        m_app->Frame().UpdateStatusPanes();
        return m_app->Frame().PositionPaneText();
    }
    // Holds the settings and the legacy grafton.ini; it outlives each m_app so that restarts share
    // it.
    TempDir m_config;
    TempDir m_quotes;
    // Collects the texts the application would have shown, checked through Texts and messages.
    RecordingNotifier m_notifier;
    // Owned by the fixture. Resetting it destroys the program, which tests use to simulate
    // quitting.
    std::unique_ptr<CGraftonApp> m_app;
};

// Hidden actions are skipped and separators become "-". Each text keeps its mnemonic '&' and the
// tab-separated shortcut, which is why the expected lists below carry "\tCtrl+O" and the like.
QStringList MenuTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (!action->isVisible())
            continue;
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return texts;
}

TEST_F(MainWindowTest, TitleMenusAndToolbar) {
    Start();
    CMainFrame& frame = m_app->Frame();
    EXPECT_EQ(frame.windowTitle(), "Grafton");
    // The icon, drawn from the program's scalable picture: a green bar on black.
    const QImage icon = frame.windowIcon().pixmap(32, 32).toImage();
    // The size is asserted first so that the pixel reads below stay inside the image.
    ASSERT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(icon.pixelColor(4, 16), QColor(0, 230, 0));
    EXPECT_EQ(icon.pixelColor(1, 1), QColor(Qt::black));
    QList<QAction*> menus = frame.menuBar()->actions();
    // The menus as they always were, with the exports in File, an Edit menu for Undo, Redo and
    // Copy, a Draw menu and a Tools menu for Scan.
    ASSERT_EQ(menus.size(), 7);
    EXPECT_EQ(menus[0]->text(), "&File");
    EXPECT_EQ(MenuTexts(menus[0]->menu()),
              (QStringList{"&Open a MASTER file...\tCtrl+O", "Close", "-", "&Export Chart...",
                           "Export &Data...", "-", "&Print...\tCtrl+P", "Print Pre&view",
                           "P&rint Setup...", "-", "Recent File", "-", "E&xit"}));
    EXPECT_EQ(menus[1]->text(), "&Edit");
    EXPECT_EQ(MenuTexts(menus[1]->menu()),
              (QStringList{"&Undo\tCtrl+Z", "&Redo\tCtrl+Shift+Z", "-", "&Copy\tCtrl+C"}));
    // Edit is dropped from the local list, so Draw moves from index 3 to index 2 and View sits at
    // index 1.
    menus.removeAt(1);
    EXPECT_EQ(menus[2]->text(), "&Draw");
    EXPECT_EQ(MenuTexts(menus[2]->menu()),
              (QStringList{"&Trend Line\tAlt+Shift+T", "&Horizontal Line\tAlt+Shift+H",
                           "&Vertical Line\tAlt+Shift+V", "&Fibonacci Retracement\tAlt+Shift+F",
                           "Te&xt Note\tAlt+Shift+N", "-", "Dra&wings"}));
    // Drawings is the last action of Draw, and its submenu is read directly from that action.
    EXPECT_EQ(MenuTexts(menus[2]->menu()->actions().back()->menu()),
              (QStringList{"&Properties...", "&Lock", "&Delete Drawing\tDel", "-",
                           "Delete &All on This Security..."}));
    // Draw is dropped as well, leaving File, View, the navigation menu, Tools and the help menu at
    // indices 0 to 4.
    menus.removeAt(2);
    // The View menu as it always was, with the history's, the looks' and the studies' items
    // between its two groups and the symbol list at its end.
    EXPECT_EQ(
        MenuTexts(menus[1]->menu()),
        (QStringList{"&Options...", "S&lide Show...", "-", "&Period", "Chart St&yle",
                     "Price Scal&e", "&Axis Labels", "&Grid", "&Crosshair", "Zoom &In\tCtrl++",
                     "Zoom O&ut\tCtrl+-", "&Reset Zoom\tCtrl+0", "&Fit History", "Stu&dies...",
                     "Comp&are", "-", "&Toolbar", "&Status Bar", "Sy&mbol List\tCtrl+L"}));
    // These indices count every action, separators included: Options, Slide Show, the separator,
    // then Period at 3, Chart Style at 4 and Price Scale at 5.
    EXPECT_EQ(MenuTexts(menus[1]->menu()->actions()[3]->menu()),
              (QStringList{"As &Stored\tCtrl+1", "&Daily\tCtrl+2", "&Weekly\tCtrl+3",
                           "&Monthly\tCtrl+4", "&Quarterly\tCtrl+5", "&Yearly\tCtrl+6",
                           "&5 Minutes", "15 M&inutes", "30 Mi&nutes", "60 Minu&tes"}));
    EXPECT_EQ(MenuTexts(menus[1]->menu()->actions()[4]->menu()),
              (QStringList{"&High-Low-Close\tCtrl+Shift+1", "&OHLC Bars\tCtrl+Shift+2",
                           "&Candlesticks\tCtrl+Shift+3", "Hollo&w Candles\tCtrl+Shift+4",
                           "H&eikin-Ashi\tCtrl+Shift+5", "&Line\tCtrl+Shift+6"}));
    EXPECT_EQ(MenuTexts(menus[1]->menu()->actions()[5]->menu()),
              (QStringList{"&Linear", "L&ogarithmic\tCtrl+Shift+L", "&Percent"}));
    // The navigation menu is checked by its items only. Its Next and Previous show arrows as their
    // shortcut texts.
    EXPECT_EQ(MenuTexts(menus[2]->menu()),
              (QStringList{"&Next\t->", "&Previous\t<-", "&Go To..."}));
    EXPECT_EQ(menus[3]->text(), "&Tools");
    EXPECT_EQ(MenuTexts(menus[3]->menu()),
              (QStringList{"&Scan...\tCtrl+Shift+F", "&Backtest...\tCtrl+Shift+B",
                           "&Relative Strength..."}));
    EXPECT_EQ(MenuTexts(menus[4]->menu()), (QStringList{"&Help Topics", "-", "&About Grafton..."}));

    // findChild returns the frame's first toolbar, and the test expects that to be the main one.
    const QToolBar* toolBar = frame.findChild<QToolBar*>();
    ASSERT_NE(toolBar, nullptr);
    // Separators are recorded as 0 and other actions as the command id kept in their data. The
    // drop-downs also come out as 0 in this list, so the four zeros between About and the drawing
    // tools are counted positionally.
    QList<int> ids;
    for (QAction* action : toolBar->actions())
        ids << (action->isSeparator() ? 0 : action->data().toInt());
    // Then the Style and Period drop-downs, and the drawings.
    EXPECT_EQ(ids,
              (QList<int>{ID_FILE_OPEN, 0, ID_SELECT_PREVIOUS, ID_SELECT_NEXT, 0,
                          ID_FILE_PRINT_PREVIEW, ID_APP_ABOUT, 0, 0, 0, 0, ID_DRAW_TREND,
                          ID_DRAW_HORIZONTAL, ID_DRAW_VERTICAL, ID_DRAW_FIBONACCI, ID_DRAW_TEXT}));
    EXPECT_EQ(frame.Action(ID_SELECT_NEXT)->toolTip(), "Go to next chart");
    EXPECT_EQ(frame.Action(ID_FILE_OPEN)->statusTip(), "Open a Metastock format MASTER file");
    EXPECT_EQ(frame.Action(ID_FILE_OPEN)->toolTip(), "Open a MASTER file");
    EXPECT_EQ(frame.Action(ID_APP_ABOUT)->statusTip(), "Discloses my dark secret");
    // The bare Right arrow is bound to Next, which is why key clicks on the view below step
    // through the securities.
    EXPECT_EQ(frame.Action(ID_SELECT_NEXT)->shortcut(), QKeySequence(Qt::Key_Right));
    EXPECT_EQ(frame.Action(ID_FILE_SAVE)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    // Save has a shortcut but stays disabled, both here and after a file is opened in the next
    // test.
    EXPECT_FALSE(frame.Action(ID_FILE_SAVE)->isEnabled());
}

TEST_F(MainWindowTest, EnableStatesBeforeAndAfterOpening) {
    Start();
    // With no table read, every navigation, viewing and export command starts disabled.
    for (int id :
         {ID_SELECT_NEXT, ID_SELECT_PREVIOUS, ID_SELECT_GOTO, ID_VIEW_OPTIONS, ID_VIEW_SLIDESHOW,
          ID_FILE_SAVE, ID_FILE_EXPORT_CHART, ID_FILE_EXPORT_DATA, ID_EDIT_COPY}) {
        EXPECT_FALSE(Enabled(id)) << id;
    }
    EXPECT_EQ(Position(), "No Symbols Read");
    // Opening lands on the first of three securities, so Next becomes enabled while Previous stays
    // disabled.
    ASSERT_TRUE(m_app->OpenDocumentFile(Q(m_quotes.File("MASTER"))));
    EXPECT_TRUE(Enabled(ID_SELECT_NEXT));
    EXPECT_FALSE(Enabled(ID_SELECT_PREVIOUS));
    for (int id : {ID_SELECT_GOTO, ID_VIEW_OPTIONS, ID_VIEW_SLIDESHOW, ID_FILE_EXPORT_CHART,
                   ID_FILE_EXPORT_DATA, ID_EDIT_COPY})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled(ID_FILE_SAVE));
    EXPECT_EQ(Position(), "Symbol 1 of 3");
    // The opened file goes to the front of the recent list.
    EXPECT_EQ(m_app->RecentFiles().front(), Q(m_quotes.File("MASTER")));
}

TEST_F(MainWindowTest, ArrowKeysStepAndStopAtTheEnds) {
    Start(Q(m_quotes.File("MASTER")));
    CBars& bars = m_app->Document().Bars();
    // At index 0, Right moves to index 1. Two more Rights reach index 2, and the last one does
    // nothing.
    QTest::keyClick(&m_app->View(), Qt::Key_Right);
    EXPECT_EQ(bars.GetCurrentIndex(), 1);
    EXPECT_EQ(Position(), "Symbol 2 of 3");
    QTest::keyClick(&m_app->View(), Qt::Key_Right);
    QTest::keyClick(&m_app->View(), Qt::Key_Right);  // disabled at the last security
    EXPECT_EQ(bars.GetCurrentIndex(), 2);
    EXPECT_FALSE(Enabled(ID_SELECT_NEXT));
    EXPECT_TRUE(Enabled(ID_SELECT_PREVIOUS));
    // Starting from index 2, two Lefts reach index 0 and the other two are ignored, which shows
    // the lower end also stops instead of wrapping.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(&m_app->View(), Qt::Key_Left);
    EXPECT_EQ(bars.GetCurrentIndex(), 0);
    EXPECT_EQ(Position(), "Symbol 1 of 3");
}

// Home and End, Page Up and Page Down (ten rows, stopping at the ends), Ctrl+G and Ctrl+Q.
TEST_F(MainWindowTest, TheKeysOfListsMoveThroughTheTable) {
    TempDir quotes;
    // Writes 25 rows, all in MASTER since the second count is zero.
    WriteManySecurities(quotes.path(), 25, 0, 3);
    Start(Q(quotes.File("MASTER")));
    CBars& bars = m_app->Document().Bars();
    const struct {
        Qt::Key key;
        int row;
    } steps[] = {{Qt::Key_End, 24},      {Qt::Key_PageUp, 14},   {Qt::Key_PageUp, 4},
                 {Qt::Key_PageUp, 0},    {Qt::Key_PageDown, 10}, {Qt::Key_Home, 0},
                 {Qt::Key_PageDown, 10}, {Qt::Key_PageDown, 20}, {Qt::Key_PageDown, 24}};
    for (const auto& step : steps) {
        // The result is ignored. The call refreshes the command states, so each key acts on states
        // as the user would see them.
        Enabled(ID_SELECT_FIRST);  // the command states follow each step
        QTest::keyClick(&m_app->View(), step.key);
        EXPECT_EQ(bars.GetCurrentIndex(), step.row) << step.key;
    }
    // At row 24, Last is disabled and First is enabled.
    EXPECT_FALSE(Enabled(ID_SELECT_LAST));
    EXPECT_TRUE(Enabled(ID_SELECT_FIRST));

    bool goTo = false;
    // The callback records that the Go To dialog opened and rejects it, so the Ctrl+G key click
    // returns instead of waiting in the dialog's loop.
    WhenModalAppears<CGoToDialog>([&goTo](CGoToDialog* dialog) {
        goTo = true;
        dialog->reject();
    });
    QTest::keyClick(&m_app->View(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(goTo);
    // The frame is made active again after the dialog, and the test waits for that before sending
    // Ctrl+Q.
    m_app->Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_app->Frame()));
    QTest::keyClick(&m_app->View(), Qt::Key_Q, Qt::ControlModifier);
    // Ctrl+Q exits, which leaves the frame hidden.
    EXPECT_FALSE(m_app->Frame().isVisible());
}

TEST_F(MainWindowTest, ContextMenuOffersNextAndPreviousAsEnabled) {
    Start(Q(m_quotes.File("MASTER")));
    struct Seen {
        bool shown = false;
        bool next = false;
        bool previous = false;
        QPoint at;
    };
    // A popup menu runs its own loop, so the timer armed before the click inspects the open menu
    // and closes it, letting mouseClick return. The timer sets looked even when no menu appeared,
    // so qWaitFor ends in both cases.
    auto rightClick = [this]() {
        Seen seen;
        bool looked = false;
        QTimer::singleShot(50, [&seen, &looked] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                seen.shown = true;
                seen.at = menu->pos();
                for (QAction* action : menu->actions()) {
                    // The context menu's items are matched by plain text, without the mnemonics
                    // and shortcut texts of the menu bar's versions.
                    if (action->text() == "Next")
                        seen.next = action->isEnabled();
                    if (action->text() == "Previous")
                        seen.previous = action->isEnabled();
                }
                menu->close();
            }
            looked = true;
        });
        QTest::mouseClick(&m_app->View(), Qt::RightButton, {}, QPoint(100, 100));
        EXPECT_TRUE(QTest::qWaitFor([&looked] { return looked; }));
        return seen;
    };
    Seen first = rightClick();
    EXPECT_TRUE(first.shown);
    // Its top-left corner at the mouse, as menus open.
    EXPECT_EQ(first.at, m_app->View().mapToGlobal(QPoint(100, 100)));
    EXPECT_TRUE(first.next);
    EXPECT_FALSE(first.previous);
    // Index 2 is the last of the three securities, so the expected states reverse.
    m_app->Document().Bars().MoveSymbolIndex(2);
    Seen last = rightClick();
    EXPECT_FALSE(last.next);
    EXPECT_TRUE(last.previous);
    // While a slide show is flagged, a right-click opens no menu at all.
    m_app->View().OnSlideShowStarted();
    EXPECT_FALSE(rightClick().shown);
}

TEST_F(MainWindowTest, PrintsOnePageInPaperColours) {
    Start(Q(m_quotes.File("MASTER")));
    TempDir out;
    QPrinter& printer = m_app->Printer();
    // The printer writes a PDF into a temporary folder, so no printer is needed.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Q(out.File("chart.pdf")));
    ASSERT_TRUE(m_app->View().PrintChart(printer));
    const std::string command =
        "pdfinfo '" + out.File("chart.pdf") + "' 2>/dev/null | grep '^Pages:'";
    // popen still yields a stream when pdfinfo is missing, but grep then finds no "Pages:" line.
    // fgets therefore fails, and the test is skipped rather than failed.
    std::FILE* pipe = ::popen(command.c_str(), "r");
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    ::pclose(pipe);
    if (!read)
        GTEST_SKIP() << "pdfinfo is not installed";
    // The comparison keeps pdfinfo's exact padding, so one page and only one passes.
    EXPECT_STREQ(line, "Pages:           1\n");
    // The page, rasterised: a white background, and no screen green anywhere.
    const std::string raster = "pdftoppm -r 40 -png -singlefile '" + out.File("chart.pdf") + "' '" +
                               out.File("page") + "'";
    ASSERT_EQ(std::system(raster.c_str()), 0);
    QImage page(Q(out.File("page.png")));
    ASSERT_FALSE(page.isNull());
    // A point at the middle and one third of the height lies on the chart's background, which must
    // print white.
    EXPECT_EQ(page.pixel(page.width() / 2, page.height() / 3), qRgb(255, 255, 255));
    // A pixel counts as screen green when its green is over 200 and its red and blue are under 60,
    // so the icon's (0, 230, 0) would count. A pixel counts as dark when its lightness is under
    // 60.
    int green = 0, dark = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.green() > 200 && c.red() < 60 && c.blue() < 60)
                ++green;
            if (c.lightness() < 60)
                ++dark;
        }
    }
    EXPECT_EQ(green, 0);
    EXPECT_GT(dark, 100);  // black bars, axes and text
}

TEST_F(MainWindowTest, ANonMasterFileKeepsTheWindowEmptyButTakesARecentEntry) {
    Start();
    // Opening a file that is not named MASTER still returns true. It reads no table, adds a recent
    // entry and sends exactly one message.
    ASSERT_TRUE(m_app->OpenDocumentFile(Q(m_quotes.File("F1.DAT"))));
    QApplication::processEvents();
    EXPECT_EQ(Position(), "No Symbols Read");
    EXPECT_EQ(m_app->RecentFiles().front(), Q(m_quotes.File("F1.DAT")));
    EXPECT_EQ(m_notifier.Texts(),
              std::vector<std::string>{"You have not selected a file named \"MASTER\""});
}

TEST_F(MainWindowTest, RecentFilesArePersistedAndAMissingOneIsDropped) {
    Start(Q(m_quotes.File("MASTER")));
    // Destroying the program saves the recent list into m_config, and the second Start reads it
    // back as the only entry.
    m_app.reset();
    Start();
    ASSERT_EQ(m_app->RecentFiles(), QStringList{Q(m_quotes.File("MASTER"))});
    std::filesystem::remove(m_quotes.File("MASTER"));
    // Once the file is gone, opening it fails and drops its entry. Since it was the only entry,
    // the list ends empty.
    EXPECT_FALSE(m_app->OpenDocumentFile(Q(m_quotes.File("MASTER"))));
    EXPECT_TRUE(m_app->RecentFiles().isEmpty());
}

TEST_F(MainWindowTest, HoveringABarShowsItInThePromptPane) {
    Start(Q(m_quotes.File("MASTER")));
    CGraftonView& view = m_app->View();
    // The mouse first enters at the centre and then moves to an eighth of the width, so a movement
    // over a bar near the left is delivered.
    QTest::mouseMove(&view, QPoint(view.width() / 2, view.height() / 2));
    QTest::mouseMove(&view, QPoint(view.width() / 8, view.height() / 2));
    QApplication::processEvents();
    const QString shown = m_app->Frame().statusBar()->currentMessage();
    // The read-out begins with the bar's date, and its close is given after "  C ".
    EXPECT_TRUE(shown.startsWith("2001-")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("  C ")) << shown.toStdString();
}

// The read-out names the bar under the mouse of the chart on show, whatever changed the chart:
// another security, new options, a new size.
TEST_F(MainWindowTest, TheReadOutFollowsEveryChangeOfTheChart) {
    QuoteDirectoryWriter writer;
    std::vector<float> low, high;
    // LOW closes from 1 to 60 and HIGH from 1001 to 1060, so any read-out of HIGH holds "C 10",
    // while no bar of LOW does.
    for (int i = 0; i < 60; ++i) {
        low.push_back(static_cast<float>(i + 1));
        high.push_back(static_cast<float>(i + 1001));
    }
    for (const auto& [symbol, closes] : {std::pair{"LOW", low}, std::pair{"HIGH", high}}) {
        WrittenSecurity security;
        security.symbol = symbol;
        security.name = std::string(symbol) + " PRICES";
        security.bars = BarsWithCloses(closes);
        writer.AddSecurity(security);
    }
    TempDir quotes;
    writer.Write(quotes.path());
    Start(Q(quotes.File("MASTER")));
    CGraftonView& view = m_app->View();
    // Pending events are processed before each read, so the status bar shows what the last step
    // produced.
    auto shown = [this] {
        QApplication::processEvents();
        return m_app->Frame().statusBar()->currentMessage();
    };
    QTest::mouseMove(&view, QPoint(view.width() / 2, view.height() / 3));
    QTest::mouseMove(&view, QPoint(view.width() / 8, view.height() / 3));
    const QString first = shown();
    ASSERT_TRUE(first.contains("  C ")) << first.toStdString();

    QTest::keyClick(&view, Qt::Key_Right);
    // The repaint lays the chart out again at once, before the read-out is checked.
    view.repaint();
    EXPECT_TRUE(shown().contains("C 10")) << shown().toStdString();
    QTest::keyClick(&view, Qt::Key_Left);
    view.repaint();
    // Going back to LOW with the mouse unmoved gives the same text as before, character for
    // character.
    EXPECT_EQ(shown(), first);

    // Wider bars: another bar lies under the mouse.
    ViewOptions options = m_app->Document().Bars().GetViewOptions();
    // A wider bar space moves the bars under the still mouse, so another bar's data, and so
    // another text, must appear.
    options.barSpace = 10;
    m_app->Document().Bars().SetViewOptions(options);
    view.repaint();
    EXPECT_NE(shown(), first);

    // The mouse gone, the read-out goes too.
    QEvent leave(QEvent::Leave);
    // A Leave event clears the read-out and restores the idle prompt.
    QApplication::sendEvent(&view, &leave);
    EXPECT_EQ(shown(), "For Help, press F1");
}

TEST_F(MainWindowTest, LegacyIniIsImportedOnTheFirstRunOnly) {
    {
        // The ini is written into the config folder before the first start, in its own scope so
        // the file is closed before the program reads it.
        std::FILE* ini = std::fopen(m_config.File("grafton.ini").c_str(), "w");
        std::fputs("[ViewOptions]\nBarSpace=7\n", ini);
        std::fclose(ini);
    }
    Start(Q(m_quotes.File("MASTER")));
    // The first run takes the bar space of 7 from the ini.
    EXPECT_EQ(m_app->Document().Bars().GetBarSpace(), 7);
    m_app.reset();
    {
        // The ini now says 9, but the second run keeps the 7 saved by the first.
        std::FILE* ini = std::fopen(m_config.File("grafton.ini").c_str(), "w");
        std::fputs("[ViewOptions]\nBarSpace=9\n", ini);
        std::fclose(ini);
    }
    Start(Q(m_quotes.File("MASTER")));
    EXPECT_EQ(m_app->Document().Bars().GetBarSpace(), 7);
}

TEST_F(MainWindowTest, SlideShowRaisesTheViewsFlagUntilItEnds) {
    Start(Q(m_quotes.File("MASTER")));
    // The show is started from index 1, yet it begins at index 0, as the check after it expects.
    m_app->Document().Bars().MoveSymbolIndex(1);
    WhenModalAppears<CSlideShowDialog>([](CSlideShowDialog* dialog) { dialog->accept(); });
    m_app->OnViewSlideShow();
    CSlideShowWnd* show = nullptr;
    // The show window is looked up among the top-level widgets, keeping the visible one.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<CSlideShowWnd*>(widget); found && found->isVisible())
            show = found;
    }
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->TimerPeriod(), 1000);
    EXPECT_TRUE(m_app->View().SlideShowActive());
    EXPECT_EQ(m_app->Document().Bars().GetCurrentIndex(), 0);
    // Next and Previous leave the engine to the show.
    m_app->View().OnSelectNext();
    EXPECT_EQ(m_app->Document().Bars().GetCurrentIndex(), 0);
    show->OnTimer();
    EXPECT_EQ(m_app->Document().Bars().GetCurrentIndex(), 1);
    // Escape on the show window ends it. The view's flag drops, and Next works again, from 1 to 2.
    QTest::keyClick(show, Qt::Key_Escape);
    EXPECT_FALSE(m_app->View().SlideShowActive());
    m_app->View().OnSelectNext();
    EXPECT_EQ(m_app->Document().Bars().GetCurrentIndex(), 2);
}

// The desktop's logout quits the event loop while a show runs; the program then goes away with
// the show still open, and nothing of the show may reach back into the window being destroyed.
// (The loop itself is not quit here: a quit application runs no more modal loops, which would
// spoil the tests that follow in the same process.)
TEST_F(MainWindowTest, QuittingWhileASlideShowRunsEndsCleanly) {
    Start(Q(m_quotes.File("MASTER")));
    WhenModalAppears<CSlideShowDialog>([](CSlideShowDialog* dialog) { dialog->accept(); });
    m_app->OnViewSlideShow();
    ASSERT_TRUE(m_app->View().SlideShowActive());
    // The show is found among the frame's children, and exactly one is expected.
    const QList<CSlideShowWnd*> shows = m_app->Frame().findChildren<CSlideShowWnd*>();
    ASSERT_EQ(shows.size(), 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shows.front()));  // the show runs
    // Destroying the program with the show open, then processing events so deferred deletions
    // happen, must leave no show window among the top-level widgets.
    m_app.reset();
    QApplication::processEvents();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        EXPECT_EQ(qobject_cast<CSlideShowWnd*>(widget), nullptr);
    }
}

TEST_F(MainWindowTest, AKeyRemovesTheSplashAtOnceAndStillReachesTheWindow) {
    Start(Q(m_quotes.File("MASTER")), true);
    ASSERT_TRUE(m_app->SplashShowing());
    // One key both removes the splash and reaches the view, moving from index 0 to 1.
    QTest::keyClick(&m_app->View(), Qt::Key_Right);
    EXPECT_FALSE(m_app->SplashShowing());
    EXPECT_EQ(m_app->Document().Bars().GetCurrentIndex(), 1);
}

// A start-up that fails says why in a message box, which must not open behind the splash.
TEST_F(MainWindowTest, TheSplashGoesBeforeAStartUpMessageOpens) {
    // Built with only a config path, so messages are shown in message boxes that the callback
    // below can answer.
    CGraftonApp app(Q(m_config.path()));  // messages in boxes
    bool splashAtTheBox = true;
    QString text;
    // When the box opens, the callback records whether the splash was still showing and keeps its
    // text before accepting it.
    WhenModalAppears<QMessageBox>([&](QMessageBox* box) {
        splashAtTheBox = app.SplashShowing();
        text = box->text();
        box->accept();
    });
    CGraftonApp::StartOptions options;
    options.file = QStringLiteral("/nope/MASTER");
    // A path in a folder that does not exist makes start-up fail with a "Cannot open" message.
    EXPECT_FALSE(app.InitInstance(options));
    EXPECT_TRUE(text.startsWith("Cannot open")) << text.toStdString();
    EXPECT_FALSE(splashAtTheBox);
    EXPECT_FALSE(app.SplashShowing());
}

TEST_F(MainWindowTest, AClickOnTheSplashRemovesItAtTheNextIdleMoment) {
    Start(Q(m_quotes.File("MASTER")), true);
    CSplashWnd* splash = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<CSplashWnd*>(widget))
            splash = found;
    }
    ASSERT_NE(splash, nullptr);
    // The splash is 400 by 200 pixels.
    EXPECT_EQ(splash->size(), QSize(400, 200));
    // The click removes the splash only at the next idle moment, so the test waits for it. The
    // index stays 0 because the click does no navigation.
    QTest::mouseClick(splash, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_app->SplashShowing(); }));
    EXPECT_EQ(m_app->Document().Bars().GetCurrentIndex(), 0);
}

TEST_F(MainWindowTest, HelpOpensThePageThatShipsWithTheProgram) {
    Start();
    m_app->Frame().Action(ID_HELP)->trigger();
    HelpWindow* help = m_app->Frame().findChild<HelpWindow*>();
    ASSERT_NE(help, nullptr);
    const QTextBrowser* browser = help->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    // The help page is checked for each of its topic headings, in its plain text.
    const QString text = browser->toPlainText();
    for (const char* topic :
         {"Opening a quote directory", "Slide show", "Printing", "Viewing options", "Keys"}) {
        EXPECT_TRUE(text.contains(QLatin1String(topic))) << topic;
    }
    // Asked for again, by F1 or Help Topics, the same window comes to the front.
    QTest::keyClick(&m_app->View(), Qt::Key_F1);
    m_app->Frame().Action(ID_HELP_INDEX)->trigger();
    EXPECT_EQ(m_app->Frame().findChildren<HelpWindow*>().size(), 1);
    EXPECT_TRUE(help->isVisible());
    // Even after the window is closed and events processed, asking again leaves exactly one
    // HelpWindow.
    help->close();
    QApplication::processEvents();
    m_app->Frame().Action(ID_HELP)->trigger();
    EXPECT_EQ(m_app->Frame().findChildren<HelpWindow*>().size(), 1);
}

// Shift+F1 then a click explains what was clicked: the toolbar's buttons, the chart and the status
// bar's panes all have their text, and the click does nothing else.
TEST_F(MainWindowTest, WhatsThisExplainsWhatIsClicked) {
    Start(Q(m_quotes.File("MASTER")));
    QToolBar* toolBar = m_app->Frame().findChild<QToolBar*>();
    // Each toolbar button, found through its action, must carry What's This text. Separators have
    // no button of their own.
    for (QAction* action : toolBar->actions()) {
        if (!action->isSeparator()) {
            EXPECT_FALSE(toolBar->widgetForAction(action)->whatsThis().isEmpty())
                << action->text().toStdString();
        }
    }
    EXPECT_FALSE(m_app->View().whatsThis().isEmpty());
    EXPECT_FALSE(m_app->Frame().findChild<QLabel*>("positionPane")->whatsThis().isEmpty());
    EXPECT_FALSE(m_app->Frame().statusBar()->whatsThis().isEmpty());

    QWidget* next = toolBar->widgetForAction(m_app->Frame().Action(ID_SELECT_NEXT));
    // Shift+F1 enters What's This mode, and the next click on the Next button is taken by that
    // mode.
    QTest::keyClick(&m_app->View(), Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_TRUE(QWhatsThis::inWhatsThisMode());
    QTest::mouseClick(next, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    EXPECT_EQ(m_app->Document().Bars().GetCurrentIndex(), 0);  // the click only explained
    bool shown = false;
    // Qt's What's This popup has no public type, so it is found by its class name among the
    // visible top-level windows.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        shown = shown ||
                (widget->isVisible() && QString(widget->metaObject()->className()) == "QWhatsThat");
    }
    EXPECT_TRUE(shown);
    // The popup is hidden so it cannot linger into the tests that follow.
    QWhatsThis::hideText();
}

// Every control of every dialog explains itself.
TEST_F(MainWindowTest, EveryDialogControlHasItsWhatsThis) {
    Start(Q(m_quotes.File("MASTER")));
    // The dialogs are constructed directly and never shown. Their children are inspected as built.
    CGoToDialog goTo(m_app->Settings());
    CViewOptionsDialog options(m_app->Document().Bars(), m_notifier);
    CSlideShowDialog slideShow;
    CAboutDialog about(m_app->emailLinkVisited, m_app->webLinkVisited);
    for (QDialog* dialog : std::initializer_list<QDialog*>{&goTo, &options, &slideShow, &about}) {
        for (QWidget* control : dialog->findChildren<QWidget*>()) {
            // A control counts as interactive when it takes focus, is not the viewport inside a
            // scroll area, and is not one of Qt's own "qt_"-named helpers.
            const bool interactive =
                control->focusPolicy() != Qt::NoFocus &&
                qobject_cast<QAbstractScrollArea*>(control->parentWidget()) == nullptr &&
                !control->objectName().startsWith("qt_");
            if (interactive) {
                EXPECT_FALSE(control->whatsThis().isEmpty())
                    << dialog->objectName().toStdString() << "."
                    << control->objectName().toStdString();
            }
        }
    }
}

// The longest read-out (an intraday bar with five-digit prices, a nine-digit volume and both
// averages) fits the status bar of a window placed on a 1024x768 screen.
TEST_F(MainWindowTest, TheWholeReadOutFitsTheStatusBarAtTheDefaultSize) {
    WrittenSecurity security;
    security.symbol = "FDAX";
    security.name = "DAX FUTURE";
    // An intraday security with date, time, open, high, low, close and volume fields gives the
    // longest read-out.
    security.period = kPeriodIntraday;
    security.fields = {kDateField, kTimeField,  kOpenField,  kHighField,
                       kLowField,  kCloseField, kVolumeField};
    for (int i = 0; i < 60; ++i) {
        QuoteBar bar;
        bar.year = 2026;
        bar.month = 12;
        bar.day = 11;
        // The times increase by 100 per bar across the 60 bars.
        bar.time = 90000 + i * 100;
        // Open equals close on every bar, so every moving average equals 19725.55. That is why the
        // read-out must contain "MA2 19725.55".
        bar.open = bar.close = 19725.55f;
        bar.high = 19787.64f;
        bar.low = 19663.95f;
        bar.volume = 123456789.0f;
        security.bars.push_back(bar);
    }
    QuoteDirectoryWriter writer;
    writer.AddSecurity(security);
    TempDir quotes;
    writer.Write(quotes.path());
    Start(Q(quotes.File("MASTER")));
    CMainFrame& frame = m_app->Frame();
    // The frame is placed as it would be on a 1024 by 768 screen, and events are processed so the
    // layout settles before measuring.
    frame.setGeometry(FrameRectForScreen({0, 0, 1024, 768}, {0, 0, 1024, 768}));
    QApplication::processEvents();
    CGraftonView& view = m_app->View();
    QTest::mouseMove(&view, QPoint(view.width() / 2, view.height() / 2));
    QTest::mouseMove(&view, QPoint(view.width() / 8, view.height() / 2));  // a bar near the 30th
    QApplication::processEvents();
    const QString readout = frame.statusBar()->currentMessage();
    ASSERT_TRUE(readout.contains("MA2 19725.55")) << readout.toStdString();
    const QWidget* pane = frame.findChild<QWidget*>("positionPane");
    // The room is the width from the status bar's left edge to the position pane, less the 8
    // pixels in front of the message.
    const int room =
        pane->mapTo(&frame, QPoint(0, 0)).x() - 8;  // the message starts a few pixels in
    EXPECT_LE(frame.statusBar()->fontMetrics().horizontalAdvance(readout), room)
        << readout.toStdString();
}

// The Open dialog calls its filter "MASTER files" and still finds the file in any letter case.
TEST_F(MainWindowTest, TheOpenDialogNamesItsFilterAndMatchesAnyCase) {
    Start();
    TempDir folder;
    // Of these four files, only "master" and "Master" are named MASTER in some letter case. F1.DAT
    // and MASTER.BAK must not be listed.
    for (const char* name : {"master", "Master", "F1.DAT", "MASTER.BAK"})
        WriteFileBytes(folder.File(name), "x");
    QStringList filters, listed;
    WhenModalAppears<QFileDialog>([&](QFileDialog* dialog) {
        // "fileTypeCombo" and "listView" are the object names inside Qt's own file dialog widget,
        // which the test needs in order to read the filter and the listing.
        const auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; combo != nullptr && i < combo->count(); ++i)
            filters << combo->itemText(i);
        // The folder is listed once the dialog's file system model has loaded it.
        auto* files = dialog->findChild<QFileSystemModel*>();
        const auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
        if (files == nullptr || list == nullptr) {
            ADD_FAILURE() << "the dialog has no file list";
            dialog->reject();
            return;
        }
        // The spy is set up before the directory changes. If loading finished at once, count is
        // already above zero and no wait is needed.
        QSignalSpy loaded(files, &QFileSystemModel::directoryLoaded);
        dialog->setDirectory(Q(folder.path()));
        EXPECT_TRUE(loaded.count() > 0 || loaded.wait(5000));
        QApplication::processEvents();
        const QAbstractItemModel* model = list->model();
        for (int row = 0; row < model->rowCount(list->rootIndex()); ++row)
            listed << model->index(row, 0, list->rootIndex()).data().toString();
        dialog->reject();
    });
    m_app->Frame().Action(ID_FILE_OPEN)->trigger();
    EXPECT_EQ(filters, QStringList({"MASTER files", "All files"}));
    // After sorting, "Master" comes before "master" because upper-case letters sort first by code
    // point.
    listed.sort();
    EXPECT_EQ(listed, QStringList({"Master", "master"}));
}

// Every control of every dialog is reached by Tab and by a mnemonic (its own, or its label's),
// and no dialog can be resized or offers a maximise button.
TEST_F(MainWindowTest, EveryDialogControlHasAMnemonicAndNoDialogResizes) {
    Start(Q(m_quotes.File("MASTER")));
    CGoToDialog goTo(m_app->Settings());
    // Go To gets the document's table so that it has rows to show.
    goTo.m_pBars = &m_app->Document().Bars();
    CViewOptionsDialog options(m_app->Document().Bars(), m_notifier);
    CSlideShowDialog slideShow;
    CAboutDialog about(m_app->emailLinkVisited, m_app->webLinkVisited);
    for (QDialog* dialog : std::initializer_list<QDialog*>{&goTo, &options, &slideShow, &about}) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        dialog->show();
        QApplication::processEvents();
        EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
        // Each buddy of a label whose text has a mnemonic counts as reached by that label's
        // mnemonic.
        QSet<QWidget*> labelled;
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->buddy() != nullptr && label->text().contains('&')) {
                labelled.insert(label->buddy());
            }
        }
        for (QWidget* control : dialog->findChildren<QWidget*>()) {
            const bool interactive =
                control->isVisible() && control->focusPolicy() != Qt::NoFocus &&
                qobject_cast<QAbstractScrollArea*>(control->parentWidget()) == nullptr &&
                !control->objectName().startsWith("qt_");
            if (!interactive) {
                continue;
            }
            const std::string name = control->objectName().toStdString();
            const auto* button = qobject_cast<QAbstractButton*>(control);
            // A button needs '&' in its own text. Any other control needs to be the buddy of a
            // label that has one.
            const bool mnemonic =
                button != nullptr ? button->text().contains('&') : labelled.contains(control);
            // A focusable label, such as a link, is reached by Tab and needs no mnemonic.
            const bool link = qobject_cast<QLabel*>(control) != nullptr;  // reached by Tab
            EXPECT_TRUE(mnemonic || link) << name;
            // Go To's sort buttons are no tab stops (the list is): their mnemonics reach them.
            EXPECT_TRUE((control->focusPolicy() & Qt::TabFocus) || mnemonic) << name;
        }
        dialog->hide();
    }
    goTo.show();
    goTo.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&goTo));
    // Alt+S is sent once Go To is active and must select the symbol radio button.
    QTest::keyClick(&goTo, Qt::Key_S, Qt::AltModifier);
    // A mnemonic clicks as the mouse would, with a short press.
    EXPECT_TRUE(QTest::qWaitFor(
        [&goTo] { return goTo.findChild<QRadioButton*>("symbolRadio")->isChecked(); }));
}

// Drags `path` over the window and, when the window accepts it, drops it there.
bool DragAndDrop(QWidget& window, const std::string& path) {
    // The data lives on the stack and outlives both events, which only point at it.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Q(path))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // A QEvent is constructed already accepted, so it is ignored first. isAccepted then reflects
    // only what the window's handler decided.
    enter.ignore();
    QApplication::sendEvent(&window, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    // As in a real drag, the drop is sent only after the enter was accepted.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    return true;
}

TEST_F(MainWindowTest, DroppingAMasterFileOpensIt) {
    Start();
    EXPECT_TRUE(DragAndDrop(m_app->Frame(), m_quotes.File("MASTER")));
    // The dropped MASTER opens all three securities.
    EXPECT_EQ(m_app->Document().Bars().GetSymbolCount(), 3);
    // F1.DAT is refused at the enter, so no drop is sent.
    EXPECT_FALSE(DragAndDrop(m_app->Frame(), m_quotes.File("F1.DAT")));
}

// A quote directory's folder stands for its MASTER file: from the command line, as a recent file
// and dropped on the window.
TEST_F(MainWindowTest, AQuoteDirectorysFolderOpensItsMaster) {
    // Given the folder, the program opens its MASTER file, records that file rather than the
    // folder as recent, and says nothing.
    Start(Q(m_quotes.path()));
    EXPECT_EQ(m_app->Document().Bars().GetSymbolCount(), 3);
    EXPECT_EQ(m_app->RecentFiles(), QStringList{Q(m_quotes.File("MASTER"))});
    EXPECT_TRUE(m_notifier.messages.empty());

    TempDir other;
    QuoteDirectoryWriter writer;
    writer.AddSecurity(SimpleSecurity("ONE", "ONLY ONE", 30));
    writer.Write(other.path());
    // Renaming to lower case checks that the folder's MASTER file is found in any letter case.
    std::filesystem::rename(other.File("MASTER"), other.File("master"));
    EXPECT_TRUE(DragAndDrop(m_app->Frame(), other.path()));
    EXPECT_EQ(m_app->Document().Bars().GetSymbolCount(), 1);
    // The recent entry names the file as it is spelled on disk.
    EXPECT_EQ(m_app->RecentFiles().front(), Q(other.File("master")));
}

// The window keeps its message and tells the file and the reason on a second line.
TEST_F(MainWindowTest, AReadFailureNamesTheFileBelowTheMessage) {
    // Without F1.DAT, loading the first security, AAA, fails.
    std::filesystem::remove(m_quotes.File("F1.DAT"));
    MessageBoxNotifier boxes;
    QString text, detail;
    WhenModalAppears<QMessageBox>([&](QMessageBox* box) {
        text = box->text();
        detail = box->informativeText();
        box->accept();
    });
    // The table is built directly with a notifier that shows message boxes, so the callback above
    // captures the text and the second line.
    CBars bars(&boxes);
    // These return codes are checked as they are: 1 from SetMasterPath, 0 from ReadMaster, and 1
    // from the failing LoadCurrentSymbol.
    ASSERT_EQ(bars.SetMasterPath(m_quotes.File("MASTER").c_str()), 1);
    ASSERT_EQ(bars.ReadMaster(), 0);
    EXPECT_EQ(bars.LoadCurrentSymbol(), 1);
    EXPECT_EQ(text, "Read failed for symbol AAA");
    // The second line is the file's path followed by the system's text for a missing file.
    EXPECT_EQ(detail, Q(m_quotes.File("F1.DAT") + ": No such file or directory"));
}

// The toolbar button's prompt goes when the dialog it opened closes.
TEST_F(MainWindowTest, APromptGoesWhenTheDialogItsButtonOpenedCloses) {
    Start(Q(m_quotes.File("MASTER")));
    QToolBar* toolBar = m_app->Frame().findChild<QToolBar*>();
    QWidget* button = toolBar->widgetForAction(m_app->Frame().Action(ID_FILE_PRINT_PREVIEW));
    // Two moves make sure a movement over the button is delivered, so its status tip becomes the
    // prompt.
    QTest::mouseMove(button, QPoint(2, 2));
    QTest::mouseMove(button, button->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(m_app->Frame().statusBar()->currentMessage(), "Display full pages");
    // The preview is rejected at once, and the prompt must return to the idle text.
    WhenModalAppears<QPrintPreviewDialog>([](QPrintPreviewDialog* dialog) { dialog->reject(); });
    m_app->Frame().Action(ID_FILE_PRINT_PREVIEW)->trigger();
    EXPECT_EQ(m_app->Frame().statusBar()->currentMessage(), "For Help, press F1");
}

// The window's chart is wider than tall: the preview shows it on landscape paper.
TEST_F(MainWindowTest, ThePreviewOffersLandscapePaperForAWideChart) {
    Start(Q(m_quotes.File("MASTER")));
    // The printer starts in portrait, so a landscape preview can only come from the preview
    // command choosing it.
    m_app->Printer().setPageOrientation(QPageLayout::Portrait);
    QPageLayout::Orientation previewed = QPageLayout::Portrait;
    WhenModalAppears<QPrintPreviewDialog>([&](QPrintPreviewDialog* dialog) {
        previewed = dialog->printer()->pageLayout().orientation();
        dialog->reject();
    });
    m_app->Frame().Action(ID_FILE_PRINT_PREVIEW)->trigger();
    EXPECT_EQ(previewed, QPageLayout::Landscape);
}

// While a show runs, the command cannot start a second one on the same table.
TEST_F(MainWindowTest, NoSecondSlideShowWhileOneRuns) {
    Start(Q(m_quotes.File("MASTER")));
    WhenModalAppears<CSlideShowDialog>([](CSlideShowDialog* dialog) { dialog->accept(); });
    m_app->OnViewSlideShow();
    ASSERT_TRUE(m_app->View().SlideShowActive());
    EXPECT_FALSE(Enabled(ID_VIEW_SLIDESHOW));
    // A dialog would hold the command in its own loop until answered here.
    bool dialogCame = false;
    // Every 10 ms, the timer rejects any modal dialog that is open. If the second command did open
    // a dialog, the test records that instead of hanging in the dialog's loop.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&dialogCame] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogCame = true;
            dialog->reject();
        }
    });
    watch.start(10);
    m_app->OnViewSlideShow();
    // No dialog came, and the single show window is still the only one.
    EXPECT_FALSE(dialogCame);
    EXPECT_EQ(m_app->Frame().findChildren<CSlideShowWnd*>().size(), 1);
}

TEST_F(MainWindowTest, CancellingTheSlideShowDialogStartsNothing) {
    Start(Q(m_quotes.File("MASTER")));
    WhenModalAppears<CSlideShowDialog>([](CSlideShowDialog* dialog) { dialog->reject(); });
    m_app->OnViewSlideShow();
    // Rejecting the dialog leaves the view's flag down.
    EXPECT_FALSE(m_app->View().SlideShowActive());
}

}  // namespace

namespace {

// The status bar of a table of 3000 rows (255 in MASTER, 2745 in XMASTER): the whole text fits
// its pane, and Next reaches the last row.
TEST_F(MainWindowTest, TheStatusShowsEveryRowOfALargeTable) {
    TempDir quotes;
    // Writes 3000 rows, 255 in MASTER and 2745 in XMASTER.
    WriteManySecurities(quotes.path(), 255, 2745, 3);
    Start(Q(quotes.File("MASTER")));
    // Indices are zero-based, so 2998 is row 2999. Next reaches index 2999, which is shown as
    // "Symbol 3000 of 3000".
    m_app->Document().Bars().MoveSymbolIndex(2998);
    m_app->View().OnSelectNext();
    EXPECT_EQ(Position(), "Symbol 3000 of 3000");
    QApplication::processEvents();
    const QLabel* pane = m_app->Frame().findChild<QLabel*>("positionPane");
    ASSERT_NE(pane, nullptr);
    // The pane must be at least as wide as its full text, so the longest count is never cut off.
    EXPECT_GE(pane->width(), pane->fontMetrics().horizontalAdvance(pane->text()));
    EXPECT_TRUE(m_app->Document().Bars().IsSeriesLoaded());
    // At the last row, Next is disabled. Reaching it must load the series without any message.
    EXPECT_FALSE(Enabled(ID_SELECT_NEXT));
    EXPECT_TRUE(m_notifier.messages.empty());
}

}  // namespace
