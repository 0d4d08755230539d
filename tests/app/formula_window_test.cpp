// Formulas in the window: made in View > Studies' editor, checked as they are typed, drawn in
// their pane, kept over a restart, edited and deleted.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/graftonapp.h"
#include "app/graftondoc.h"
#include "app/mainframe.h"
#include "dialogs/formula_editor.h"
#include "dialogs/studiesdlg.h"
#include "res/command_ids.h"
#include "scan/formula_library.h"
#include "studies/study_table.h"
#include "tests/support/app_start.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/modal.h"
#include "tests/support/recording_notifier.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"
#include "view/graftonview.h"

namespace {

// Fixture that writes the quotes in SetUp but leaves starting the app to Start, so a test can put
// formula files in the config folder first and can restart the app on the same folders.
class FormulaWindowTest : public ::testing::Test {
protected:
    // A single security of 600 bars, so n = 14 and the 3-bar average have history to fill.
    void SetUp() override {
        QuoteDirectoryWriter writer;
        writer.AddSecurity(SimpleSecurity("LONG", "LONG HISTORY", 600));
        writer.Write(m_quotes.path());
    }
    void TearDown() override { m_app.reset(); }
    void Start() {
        // The old app is destroyed before the new one is built on the same config folder, so the
        // two never run at once.
        m_app.reset();
        m_app =
            StartApp(m_config.path(), &m_notifier, QString::fromStdString(m_quotes.File("MASTER")));
        ASSERT_NE(m_app, nullptr);
    }
    // Formula files are looked for here; saving creates the file and deleting removes it.
    std::string FormulaFile(const std::string& name) const {
        return m_config.path() + "/data/Formulas/" + name + ".txt";
    }
    // View > Studies, doing `act` in the dialog, then OK.
    void InStudies(std::function<void(CStudiesDialog&)> act) {
        // The handler is set up before the action fires, because the modal dialog runs inside
        // trigger() and the call returns only after OK.
        WhenModalAppears<CStudiesDialog>([act](CStudiesDialog* dialog) {
            act(*dialog);
            dialog->accept();
        });
        m_app->Frame().UpdateCommandUI();
        m_app->Frame().Action(ID_VIEW_STUDIES)->trigger();
        QApplication::processEvents();
    }
    // Scans the dialog's rows for a formula kind whose keyword is `name`; null means no such row,
    // which the delete step relies on.
    static const CStudiesDialog::Row* FormulaRow(const CStudiesDialog& dialog,
                                                 const std::string& name) {
        for (const CStudiesDialog::Row& row : dialog.Rows()) {
            if (IsFormulaKind(row.kind) && StudyRowOf(row.kind).keyword == name) {
                return &row;
            }
        }
        return nullptr;
    }
    // A formula with a `pane` line draws in its own pane, titled by its name and parameters, e.g.
    // "my_osc(14)".
    std::vector<std::string> PaneTitles() {
        std::vector<std::string> titles;
        for (const StudyPane& pane : m_app->View().ShownPicture().bars->panes) {
            titles.push_back(pane.title);
        }
        return titles;
    }

    TempDir m_config;
    TempDir m_quotes;
    RecordingNotifier m_notifier;
    std::unique_ptr<CGraftonApp> m_app;
};

// Declares parameter n = 14 and a pane with levels 20 and 80 on a 0 to 100 scale, plus line k and
// line d, a 3-bar sma of k drawn in red.
constexpr const char* kOscillator =
    "param n = 14\n"
    "pane levels 20 80 scale 0 100\n"
    "line k = 100 * (close - lowest(low, n)) / (highest(high, n) - lowest(low, n))\n"
    "line d = sma(k, 3) colour=red\n";

TEST_F(FormulaWindowTest, MadeDrawnKeptEditedAndDeleted) {
    Start();
    // New: a fault is shown at its line and column as it is typed; mended, it is saved.
    QString fault;
    InStudies([&fault, this](CStudiesDialog& dialog) {
        WhenModalAppears<CFormulaEditor>([&fault](CFormulaEditor* editor) {
            editor->NameEdit()->setText(QStringLiteral("my_osc"));
            editor->TextEdit()->setPlainText(
                QStringLiteral("param n = 14\nline k = 100 * (close - lowest(low n))\n"));
            fault = editor->Message();
            // Replacing the text clears the message, which shows it is rechecked as the text
            // changes.
            editor->TextEdit()->setPlainText(QString::fromLatin1(kOscillator));
            EXPECT_EQ(editor->Message(), QString());
            editor->accept();
        });
        dialog.findChild<QPushButton*>(QStringLiteral("new_formula"))->click();
        const CStudiesDialog::Row* row = FormulaRow(dialog, "my_osc");
        ASSERT_NE(row, nullptr);
        // Checking the row adds the new study to the chart when OK is pressed.
        row->check->setChecked(true);
    });
    EXPECT_EQ(fault, QStringLiteral("line 2, column 36: expected ',' or ')'"));
    EXPECT_TRUE(std::filesystem::exists(FormulaFile("my_osc")));
    EXPECT_EQ(PaneTitles(), (std::vector<std::string>{"my_osc(14)"}));

    // Kept over a restart: the file is read again and the chosen study names it.
    Start();
    // The pane comes back after a restart, so the file and the chosen study were both kept.
    EXPECT_EQ(PaneTitles(), (std::vector<std::string>{"my_osc(14)"}));

    // Edited: the chart follows the new text, OK or not; the study keeps its own parameters.
    WhenModalAppears<CStudiesDialog>([this](CStudiesDialog* dialog) {
        WhenModalAppears<CFormulaEditor>([](CFormulaEditor* editor) {
            QString text = editor->TextEdit()->toPlainText();
            // With `over price` in place of the pane line, the lines draw on the price chart, so
            // the pane list empties and an overlay appears.
            text.replace(QStringLiteral("pane levels 20 80 scale 0 100"),
                         QStringLiteral("over price"));
            editor->TextEdit()->setPlainText(text);
            editor->accept();
        });
        const CStudiesDialog::Row* row = FormulaRow(*dialog, "my_osc");
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->edit, nullptr);
        row->edit->click();
        // The studies dialog is cancelled, yet the chart still takes the edited text.
        dialog->reject();
    });
    m_app->Frame().UpdateCommandUI();
    m_app->Frame().Action(ID_VIEW_STUDIES)->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(PaneTitles().empty());
    std::vector<std::string> overlays;
    for (const OverlayLine& line : m_app->View().ShownPicture().bars->overlays) {
        // Keys take the form label|readout, e.g. "my_osc(14)|k" for line k.
        overlays.push_back(std::string(line.label) + "|" + line.readout);
    }
    EXPECT_NE(std::find(overlays.begin(), overlays.end(), "my_osc(14)|k"), overlays.end())
        << ::testing::PrintToString(overlays);

    // Deleted: its file goes, and its lines.
    InStudies([](CStudiesDialog& dialog) {
        // Delete asks for confirmation, and Yes is clicked as soon as the box appears.
        WhenModalAppears<QMessageBox>(
            [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
        const CStudiesDialog::Row* row = FormulaRow(dialog, "my_osc");
        ASSERT_NE(row, nullptr);
        row->erase->click();
        EXPECT_EQ(FormulaRow(dialog, "my_osc"), nullptr);
    });
    EXPECT_FALSE(std::filesystem::exists(FormulaFile("my_osc")));
    // A formula that was chosen leaves the document's studies once it is deleted.
    EXPECT_TRUE(m_app->Document().Bars().Studies().empty());
}

// A file of the folder that is not a formula is listed in the dialog with its reason, and kept.
TEST_F(FormulaWindowTest, TheDialogSaysWhichFilesAreNotFormulas) {
    // These files are written before Start, so the app reads them on startup.
    std::filesystem::create_directories(m_config.path() + "/data/Formulas");
    std::ofstream(FormulaFile("broken")) << "line x = close +\n";
    std::ofstream(FormulaFile("mid")) << "line m = (high + low) / 2\n";
    Start();
    QString problems;
    bool listed = false;
    InStudies([&](CStudiesDialog& dialog) {
        problems = dialog.findChild<QLabel*>(QStringLiteral("formula_problems"))->text();
        listed = FormulaRow(dialog, "mid") != nullptr;
    });
    EXPECT_TRUE(listed);
    EXPECT_TRUE(problems.contains(QStringLiteral("broken.txt: line 1, column")))
        << problems.toStdString();
    // A file that fails to parse is reported but left on disk.
    EXPECT_TRUE(std::filesystem::exists(FormulaFile("broken")));
}

}  // namespace
