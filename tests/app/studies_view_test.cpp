// The studies in the window: View > Studies, the panes it brings and takes away, the crosshair
// in a pane and the read-out.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>

#include "app/graftonapp.h"
#include "app/graftondoc.h"
#include "app/mainframe.h"
#include "app/prompt_status_bar.h"
#include "chart/bar_description.h"
#include "chart/chart_scene.h"
#include "dialogs/studiesdlg.h"
#include "paint/chart_painting.h"
#include "res/command_ids.h"
#include "studies/study_table.h"
#include "tests/support/app_start.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/modal.h"
#include "tests/support/recording_notifier.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"
#include "view/crosshair.h"
#include "view/graftonview.h"

namespace {

constexpr FieldPresence kAllFields{true, true, true, true, true, true, true, true};

FieldPresence Without(std::initializer_list<FieldRole> missing) {
    FieldPresence fields = kAllFields;
    for (const FieldRole field : missing)
        fields[field] = false;
    return fields;
}

class StudiesViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        QuoteDirectoryWriter writer;
        writer.AddSecurity(SimpleSecurity("LONG", "LONG HISTORY", 1500));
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
    // Runs View > Studies, doing `choose` in the dialog before OK.
    void ChooseStudies(std::function<void(CStudiesDialog&)> choose) {
        WhenModalAppears<CStudiesDialog>([choose](CStudiesDialog* dialog) {
            choose(*dialog);
            dialog->accept();
        });
        m_app->Frame().UpdateCommandUI();
        QAction* action = m_app->Frame().Action(ID_VIEW_STUDIES);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        QApplication::processEvents();
    }
    static const CStudiesDialog::Row& RowOf(const CStudiesDialog& dialog, StudyKind kind,
                                            int instance = 0) {
        for (const CStudiesDialog::Row& row : dialog.Rows()) {
            if (row.kind == kind && instance-- == 0)
                return row;
        }
        throw std::runtime_error("no such row");
    }
    std::vector<std::string> PaneTitles() {
        std::vector<std::string> titles;
        for (const StudyPane& pane : View().ShownPicture().bars->panes)
            titles.push_back(pane.title);
        return titles;
    }

    TempDir m_config;
    TempDir m_quotes;
    RecordingNotifier m_notifier;
    std::unique_ptr<CGraftonApp> m_app;
};

// Two EMAs, an RSI of 10 and a MACD chosen in the dialog come back with the next start; unchecked
// again, the panes go and the chart is the one the window opened with, pixel for pixel.
TEST_F(StudiesViewTest, ChoicesSurviveARestartAndPanesComeAndGo) {
    Start();
    const QImage opened = Shown();
    EXPECT_TRUE(PaneTitles().empty());

    ChooseStudies([](CStudiesDialog& dialog) {
        RowOf(dialog, StudyKind::kEma).check->setChecked(true);
        dialog.AddInstance(StudyKind::kEma);
        RowOf(dialog, StudyKind::kEma, 1).periods[0]->setValue(50);
        RowOf(dialog, StudyKind::kEma, 1).colors[0]->setCurrentIndex(3);
        RowOf(dialog, StudyKind::kRsi).check->setChecked(true);
        RowOf(dialog, StudyKind::kRsi).periods[0]->setValue(10);
        RowOf(dialog, StudyKind::kMacd).check->setChecked(true);
    });
    const std::vector<std::string> titles{"RSI(10)", "MACD(12,26,9)"};
    EXPECT_EQ(PaneTitles(), titles);
    const QImage studied = Shown();
    EXPECT_NE(studied, opened);

    Start();
    const ChartStudies& studies = m_app->Document().Bars().Studies();
    ASSERT_EQ(studies.size(), 4u);
    EXPECT_EQ(StudyText(studies[1].choice), "ema:50");
    EXPECT_EQ(studies[1].colors[0], 3);
    EXPECT_EQ(PaneTitles(), titles);
    EXPECT_EQ(Shown(), studied);

    ChooseStudies([](CStudiesDialog& dialog) {
        ASSERT_EQ(dialog.Rows().size(), StudyRows().size() + 1);  // every kind and the second EMA
        EXPECT_TRUE(RowOf(dialog, StudyKind::kEma, 1).check->isChecked());
        EXPECT_EQ(RowOf(dialog, StudyKind::kRsi).periods[0]->value(), 10);
        for (const CStudiesDialog::Row& row : dialog.Rows())
            row.check->setChecked(false);
    });
    EXPECT_TRUE(PaneTitles().empty());
    EXPECT_EQ(Shown(), opened);
    Start();
    EXPECT_TRUE(m_app->Document().Bars().Studies().empty());
}

// A MACD whose fast period is not below its slow one is refused, and the dialog stays open.
TEST_F(StudiesViewTest, AMacdFasterThanItIsSlowIsRefused) {
    CStudiesDialog dialog({}, kAllFields);
    const CStudiesDialog::Row& macd = RowOf(dialog, StudyKind::kMacd);
    macd.check->setChecked(true);
    macd.periods[0]->setValue(30);
    MessageBoxAnswerer answerer;
    dialog.show();
    dialog.accept();
    EXPECT_NE(answerer.TakeLast().indexOf(QLatin1String("MACD(30,26,9)")), -1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(
        RowOf(CStudiesDialog({}, Without({kVolumeField})), StudyKind::kObv).check->isEnabled());
}

// In a pane the crosshair gives the pane's value at the mouse; the status bar reads out each
// study's value at the bar under the mouse.
TEST_F(StudiesViewTest, TheCrosshairAndTheReadOutInAPane) {
    Start();
    ChooseStudies([](CStudiesDialog& dialog) {
        RowOf(dialog, StudyKind::kRsi).check->setChecked(true);
        RowOf(dialog, StudyKind::kBollinger).check->setChecked(true);
    });
    m_app->Frame().Action(ID_VIEW_CROSSHAIR)->trigger();
    const ChartPicture picture = View().ShownPicture();
    const ChartScene scene(picture, ChartSize(View().LayoutSize()), ChartSize(View().size()));
    const ChartPane* rsi = scene.StudyPaneAt(0);
    ASSERT_NE(rsi, nullptr);
    const QPoint mouse(View().width() / 2, scene.DeviceY(rsi->bottom + rsi->height / 4.0));
    QTest::mouseMove(&View(), mouse + QPoint(1, 0));
    QTest::mouseMove(&View(), mouse);
    QApplication::processEvents();

    const Crosshair crosshair = LocateCrosshair(scene, mouse);
    EXPECT_EQ(crosshair.y, mouse.y());
    const double value = rsi->map.Value(scene.LogicalY(mouse.y()));
    EXPECT_GT(value, 15.0);
    EXPECT_LT(value, 35.0);
    EXPECT_EQ(crosshair.price.toStdString(), StudyReadout(value));
    // The vertical line runs from the price through the pane down to the volume.
    EXPECT_LT(crosshair.top, scene.DeviceY(scene.Price().bottom));
    EXPECT_GT(crosshair.bottom, scene.DeviceY(scene.Volume()->bottom + scene.Volume()->height));

    const int bar = scene.BarAtPixel(mouse.x());
    ASSERT_GE(bar, 0);
    const QString status = m_app->Frame().statusBar()->currentMessage();
    EXPECT_EQ(status.toStdString(), DescribeBar(picture, bar));
    const double rsiAtBar = picture.bars->panes[0].lines[0].values[static_cast<std::size_t>(bar)];
    EXPECT_TRUE(status.contains(QString::fromStdString("RSI(14) " + StudyReadout(rsiAtBar))))
        << status.toStdString();
    EXPECT_TRUE(status.contains(QLatin1String("BB(20,2) "))) << status.toStdString();

    // Over the volume band there is no value to give.
    const QPoint low(mouse.x(), scene.DeviceY(scene.Volume()->bottom + 2));
    EXPECT_TRUE(LocateCrosshair(scene, low).price.isEmpty());
}

// With many studies the read-out is longer than the window: the status bar shows its whole items
// that fit, never half of one, and the legends on the chart give the values, following the mouse
// from bar to bar.
TEST_F(StudiesViewTest, TheLegendsFollowTheMouseAndTheStatusBarKeepsWholeItems) {
    Start();
    ChooseStudies([](CStudiesDialog& dialog) {
        for (const StudyKind kind : {StudyKind::kBollinger, StudyKind::kRsi, StudyKind::kMacd,
                                     StudyKind::kStochastic, StudyKind::kAdx}) {
            RowOf(dialog, kind).check->setChecked(true);
        }
    });
    const auto* bar = qobject_cast<const PromptStatusBar*>(m_app->Frame().statusBar());
    ASSERT_NE(bar, nullptr);
    const QPoint left(View().width() / 3, View().height() / 2);
    QTest::mouseMove(&View(), left);
    QApplication::processEvents();
    const QImage atLeft = Shown();
    const QString whole = bar->currentMessage();
    const QString shown = bar->ShownMessage();
    ASSERT_TRUE(whole.contains(QLatin1String("ADX(14)"))) << whole.toStdString();
    EXPECT_LT(shown.size(), whole.size());
    EXPECT_TRUE(whole.startsWith(shown + QLatin1String("  "))) << shown.toStdString();
    EXPECT_LE(bar->fontMetrics().horizontalAdvance(shown),
              m_app->Frame().findChild<QWidget*>("positionPane")->x());

    QTest::mouseMove(&View(), left + QPoint(View().width() / 4, 0));
    QApplication::processEvents();
    EXPECT_NE(Shown(), atLeft);  // no crosshair: only the legends' values have changed
    QTest::mouseMove(&View(), left);
    QApplication::processEvents();
    EXPECT_EQ(Shown(), atLeft);
}

// A file without high and low is offered no study that reads them, one without volume none that
// reads it: their rows are disabled and say why, and a study chosen for other securities stays
// chosen.
TEST_F(StudiesViewTest, OnlyTheStudiesTheSecurityOnShowCanHaveAreOffered) {
    QuoteDirectoryWriter writer;
    WrittenSecurity closes = SimpleSecurity("CLOSES", "CLOSE AND VOLUME", 300, 12);
    closes.fields = {kDateField, kCloseField, kVolumeField};
    closes.writeDop = true;
    writer.AddSecurity(closes);
    WrittenSecurity noVolume = SimpleSecurity("NOVOL", "NO VOLUME", 300, 16);
    noVolume.fields = {kDateField, kHighField, kLowField, kCloseField};
    noVolume.writeDop = true;
    writer.AddSecurity(noVolume);
    writer.Write(m_quotes.path());
    Start();
    const std::vector<StudyKind> highLow = {StudyKind::kStochastic, StudyKind::kAtr,
                                            StudyKind::kWilliamsR,  StudyKind::kCci,
                                            StudyKind::kAdx,        StudyKind::kMfi};
    const struct {
        const char* symbol;
        std::vector<StudyKind> notOffered;
        const char* why;
    } cases[] = {
        {"CLOSES", highLow, "The security on show has no high or low."},
        {"NOVOL", {StudyKind::kObv, StudyKind::kMfi}, "The security on show has no volume."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        CBars& bars = m_app->Document().Bars();
        ASSERT_STREQ(bars.GetSymbol(bars.GetCurrentIndex()), c.symbol);
        ChooseStudies([&c](CStudiesDialog& dialog) {
            for (const CStudiesDialog::Row& row : dialog.Rows()) {
                const bool offered = std::find(c.notOffered.begin(), c.notOffered.end(),
                                               row.kind) == c.notOffered.end();
                SCOPED_TRACE(StudyRowOf(row.kind).keyword);
                EXPECT_EQ(row.check->isEnabled(), offered);
                EXPECT_EQ(row.check->toolTip(), offered ? QString() : QString(c.why));
            }
            RowOf(dialog, StudyKind::kMfi).check->setChecked(true);
        });
        // Chosen where it could not be, MFI is kept for the securities that can have it.
        EXPECT_EQ(StudyText(m_app->Document().Bars().Studies().back().choice), "mfi:14");
        EXPECT_TRUE(PaneTitles().empty());
        m_app->Document().Bars().MoveSymbolIndex(1);
    }
}

// The spin boxes take their ranges from the table of studies, as the study text does: an SMA of
// 1000 bars in both, not 999 in one.
TEST_F(StudiesViewTest, TheDialogsRangesAreTheTables) {
    CStudiesDialog dialog({}, kAllFields);
    for (const CStudiesDialog::Row& row : dialog.Rows()) {
        const std::vector<StudyParameter>& parameters = StudyRowOf(row.kind).parameters;
        SCOPED_TRACE(StudyRowOf(row.kind).keyword);
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            if (parameters[i].whole) {
                EXPECT_EQ(row.periods[i]->minimum(), parameters[i].lowest);
                EXPECT_EQ(row.periods[i]->maximum(), parameters[i].highest);
                EXPECT_EQ(row.periods[i]->value(), parameters[i].defaultValue);
            } else {
                EXPECT_EQ(row.decimals[i]->minimum(), parameters[i].lowest);
                EXPECT_EQ(row.decimals[i]->maximum(), parameters[i].highest);
            }
        }
    }
    const CStudiesDialog::Row& sma = RowOf(dialog, StudyKind::kSma);
    sma.check->setChecked(true);
    sma.periods[0]->setValue(1000);
    const CStudiesDialog::Row& stoch = RowOf(dialog, StudyKind::kStochastic);
    stoch.check->setChecked(true);
    stoch.periods[2]->setValue(5);
    stoch.colors[1]->setCurrentIndex(7);
    const ChartStudies studies = dialog.Studies();
    ASSERT_EQ(studies.size(), 2u);
    EXPECT_EQ(StudyText(studies[0].choice), "sma:1000");
    EXPECT_EQ(StudyText(studies[1].choice), "stoch:14,3,5");
    const int kDefault = StudyRowOf(StudyKind::kStochastic).outputs[0].color;  // the table's
    EXPECT_EQ(std::vector<int>(studies[1].colors.begin(), studies[1].colors.begin() + 3),
              (std::vector<int>{kDefault, 7, 4}));
    StudyChoice read;
    std::string error;
    EXPECT_TRUE(ParseStudyText("sma:1000", read, error)) << error;
}

}  // namespace
