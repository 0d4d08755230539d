// The chart's looks in the window: chosen from the menus, kept in the settings, and the chart's
// commands in its right-button menu.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <QTest>

#include "app/graftondoc.h"
#include "app/mainframe.h"
#include "chart/bars.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"
#include "res/command_ids.h"
#include "tests/support/app_start.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/recording_notifier.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"
#include "view/graftonview.h"

namespace {

// Fixture that writes a quote directory holding one security, AAA with 60 bars, into a temporary
// folder. It starts the application on that directory's MASTER file, with a separate temporary
// folder for settings, so each test begins with no stored looks.
class ChartLooksWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        QuoteDirectoryWriter writer;
        writer.AddSecurity(SimpleSecurity("AAA", "NAME AAA", 60));
        writer.Write(m_quotes.path());
    }
    // Can be called again after m_app.reset(). Because m_config outlives the application, a second
    // start reads whatever the first run stored, which is how the restart tests work.
    void Start() {
        m_app =
            StartApp(m_config.path(), &m_notifier, QString::fromStdString(m_quotes.File("MASTER")));
        ASSERT_NE(m_app, nullptr);
    }
    QAction* Action(int id) { return m_app->Frame().Action(id); }
    CBars& Bars() { return m_app->Document().Bars(); }

    TempDir m_config, m_quotes;
    RecordingNotifier m_notifier;
    std::unique_ptr<CGraftonApp> m_app;
};

// Each of the four menu commands changes one field of ChartLooks. The application is destroyed
// between the two starts, so the second half passes only if those fields, and the checked state of
// their menu actions, were stored in the settings folder and read back.
TEST_F(ChartLooksWindowTest, TheLooksChosenComeBackWithTheNextStart) {
    Start();
    EXPECT_EQ(Bars().GetChartLooks(), ChartLooks{});  // the chart as it always was
    EXPECT_TRUE(Action(ID_VIEW_STYLE_HLC)->isChecked());
    Action(ID_VIEW_STYLE_HOLLOW)->trigger();
    Action(ID_VIEW_SCALE_PERCENT)->trigger();
    // Axis labels and grid begin off in the default looks, so one trigger of each checkable action
    // turns it on.
    Action(ID_VIEW_AXIS_LABELS)->trigger();
    Action(ID_VIEW_GRID)->trigger();
    const ChartLooks chosen = Bars().GetChartLooks();
    EXPECT_EQ(chosen.style, ChartStyle::kHollowCandles);
    EXPECT_EQ(chosen.scale, PriceScale::kPercent);
    EXPECT_TRUE(chosen.axisLabels);
    EXPECT_TRUE(chosen.grid);
    // Ends this run while m_config keeps its settings files for the next Start.
    m_app.reset();

    Start();
    EXPECT_EQ(Bars().GetChartLooks().style, ChartStyle::kHollowCandles);
    EXPECT_EQ(Bars().GetChartLooks().scale, PriceScale::kPercent);
    EXPECT_TRUE(Action(ID_VIEW_STYLE_HOLLOW)->isChecked());
    EXPECT_TRUE(Action(ID_VIEW_SCALE_PERCENT)->isChecked());
    EXPECT_TRUE(Action(ID_VIEW_AXIS_LABELS)->isChecked());
    EXPECT_TRUE(Action(ID_VIEW_GRID)->isChecked());
}

// Writes the three values straight into the settings store, bypassing the menus, then restarts to
// check how a start parses them. Each character of "356" becomes one palette index for the up,
// down and grid colours, and the ten characters of Colors become the ten element colours.
TEST_F(ChartLooksWindowTest, UpDownAndGridColoursAndColouringByDirectionAreStored) {
    Start();
    const QString section = QLatin1String(SettingsKeys::kViewOptions);
    SettingsStore& settings = m_app->Settings();
    settings.SetString(section, QLatin1String(SettingsKeys::kLookColors), QStringLiteral("356"));
    settings.SetInt(section, QLatin1String(SettingsKeys::kColorByDirection), 1);
    settings.SetString(section, QLatin1String(SettingsKeys::kColors), QStringLiteral("0123456701"));
    m_app.reset();
    Start();
    EXPECT_EQ(Bars().LookScreenColors(), (LookColorSet{3, 5, 6}));
    EXPECT_TRUE(Bars().GetChartLooks().colorByDirection);
    EXPECT_EQ(Bars().ScreenColorSet(), (ColorSet{0, 1, 2, 3, 4, 5, 6, 7, 0, 1}));
    // The list of View Options names them after the ten.
    EXPECT_STREQ(Bars().GetListedName(10), "Up");
    // The three look colours follow the ten element colours in the listed order, at 10, 11 and 12,
    // so entry 11 carries the second stored digit, 5.
    EXPECT_STREQ(Bars().GetListedName(12), "Grid");
    EXPECT_EQ(Bars().GetListedColor(11), PaletteColor(5));
    // A value of another length leaves them alone; "Colors" keeps its ten characters.
    m_app->Settings().SetString(section, QLatin1String(SettingsKeys::kLookColors),
                                QStringLiteral("35"));
    // The look colours were rewritten as two characters instead of three, so after this restart
    // they fall back to kDefaultScreenLookColors.
    m_app.reset();
    Start();
    EXPECT_EQ(Bars().LookScreenColors(), kDefaultScreenLookColors);
    // Colors is checked as well, to show that the rejected look colours did not disturb it.
    EXPECT_EQ(m_app->Settings().GetString(section, QLatin1String(SettingsKeys::kColors), {}).size(),
              10);
}

// With daily quote files the 15-minute period stays disabled while weekly stays enabled.
// UpdateCommandUI runs before isEnabled is read, so the states reflect the loaded records.
TEST_F(ChartLooksWindowTest, MinutePeriodsNeedIntradayRecordsAndTheChartMenuHasTheCommands) {
    Start();
    m_app->Frame().UpdateCommandUI();
    EXPECT_FALSE(Action(ID_VIEW_PERIOD_15MIN)->isEnabled());  // daily records
    EXPECT_TRUE(Action(ID_VIEW_PERIOD_WEEKLY)->isEnabled());
    QMenu menu;
    m_app->Frame().AddChartCommands(menu);
    // Separators are written as "-" so the whole menu layout can be compared as one list,
    // including the ampersand accelerators and the tab before Ctrl+C.
    QStringList texts;
    for (QAction* action : menu.actions()) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(texts,
              (QStringList{"&Period", "Chart St&yle", "Price Scal&e", "&Crosshair", "&Axis Labels",
                           "Comp&are", "-", "&Export Chart...", "&Copy\tCtrl+C"}));
}

// Ctrl+Shift+L switches between the logarithmic and the linear scale, from any scale; the menu's
// Logarithmic picks it, and says which key does.
TEST_F(ChartLooksWindowTest, CtrlShiftLTogglesTheLogarithmicScale) {
    // The key click is sent only after the frame is the active window, hence the wait before the
    // loop.
    Start();
    m_app->Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_app->Frame()));
    // Each step forces the scale to `from` through SetChartLooks, then presses the shortcut. The
    // third step shows that percent goes to logarithmic, not to linear.
    const struct {
        PriceScale from, to;
    } steps[] = {{PriceScale::kLinear, PriceScale::kLogarithmic},
                 {PriceScale::kLogarithmic, PriceScale::kLinear},
                 {PriceScale::kPercent, PriceScale::kLogarithmic}};
    for (const auto& step : steps) {
        ChartLooks looks = Bars().GetChartLooks();
        looks.scale = step.from;
        Bars().SetChartLooks(looks);
        QTest::keyClick(&m_app->View(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(Bars().GetChartLooks().scale, step.to) << static_cast<int>(step.from);
        EXPECT_TRUE(
            Action(step.to == PriceScale::kLinear ? ID_VIEW_SCALE_LINEAR : ID_VIEW_SCALE_LOG)
                ->isChecked());
    }
    // Triggering Logarithmic twice still leaves the scale logarithmic. The menu item picks the
    // scale, unlike the shortcut, which toggles it.
    Action(ID_VIEW_SCALE_LOG)->trigger();
    Action(ID_VIEW_SCALE_LOG)->trigger();
    EXPECT_EQ(Bars().GetChartLooks().scale, PriceScale::kLogarithmic);
    EXPECT_EQ(Action(ID_VIEW_SCALE_LOG)->text(), "L&ogarithmic\tCtrl+Shift+L");
}

// Bar 40 of ZZZ gets a low of zero, which has no logarithm. After choosing the logarithmic scale
// and forcing a paint, the status bar must carry a message naming the linear scale. This test
// writes its own quote folder and starts the application directly instead of through Start.
TEST_F(ChartLooksWindowTest, ALogarithmicScaleWithAZeroPriceFallsBackAndSaysSo) {
    QuoteDirectoryWriter writer;
    WrittenSecurity security = SimpleSecurity("ZZZ", "WITH A ZERO", 60);
    security.bars[40].low = 0.0f;
    writer.AddSecurity(security);
    TempDir quotes;
    writer.Write(quotes.path());
    m_app = StartApp(m_config.path(), &m_notifier, QString::fromStdString(quotes.File("MASTER")));
    ASSERT_NE(m_app, nullptr);
    Action(ID_VIEW_SCALE_LOG)->trigger();
    // The message is looked for only after a forced repaint and event processing, so anything done
    // while painting has already run.
    m_app->View().repaint();
    QApplication::processEvents();
    EXPECT_TRUE(m_app->Frame().statusBar()->currentMessage().contains("linear scale"))
        << m_app->Frame().statusBar()->currentMessage().toStdString();
}

}  // namespace
