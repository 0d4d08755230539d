/*
 * Tests the dialogs on a document opened over a freshly written quote directory. For Go To, it
 * covers the three orders, selection, scrolling, typing and the stored sort. For View Options, it
 * covers range checks, defaults, the colour panel and what OK and Cancel write to the settings. It
 * also covers the slide show's timer, pausing and ending, and the about box's links. Modal dialogs
 * are driven by WhenModalAppears callbacks registered before the command that opens them, and
 * message boxes are caught by MessageBoxAnswerer. CSlideShowWnd::s_beep and CStaticLink::s_openUrl
 * are static hooks, so each test that replaces one puts a replacement back at its end.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <filesystem>

#include "app/graftonapp.h"
#include "app/graftondoc.h"
#include "app/mainframe.h"
#include "app/settings_keys.h"
#include "app/settings_store.h"
#include "chart/graftonview.h"
#include "dialogs/aboutdlg.h"
#include "dialogs/color_button.h"
#include "dialogs/color_list_box.h"
#include "dialogs/gotodlg.h"
#include "dialogs/sshowdlg.h"
#include "dialogs/statlink.h"
#include "dialogs/symbol_list.h"
#include "dialogs/voptdlg.h"
#include "res/command_ids.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/modal.h"
#include "tests/support/recording_notifier.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"
#include "ui_gotodlg.h"
#include "ui_sshowdlg.h"
#include "ui_voptdlg.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A document on a directory of securities (symbol, name) with a settings store of its own.
class DialogTest : public ::testing::Test {
protected:
    // Every security gets 40 bars. The store opens the product key before the document, which was
    // built on m_store, opens MASTER.
    void Open(const std::vector<std::pair<std::string, std::string>>& securities) {
        QuoteDirectoryWriter writer;
        for (const auto& [symbol, name] : securities) {
            writer.AddSecurity(SimpleSecurity(symbol, name, 40));
        }
        writer.Write(m_quotes.path());
        m_store.OpenKey(QLatin1String(SettingsKeys::kProductKeyPath));
        ASSERT_TRUE(m_document.OnOpenDocument(Q(m_quotes.File("MASTER"))));
    }
    // Symbols run from S100 down to S89 while names run from NAME 0 up to NAME 11. Sorting by
    // symbol or by name therefore reorders the master order differently as strings: by symbol S100
    // sorts before S89, and by name NAME 10 sorts before NAME 2.
    void OpenTwelve() {
        std::vector<std::pair<std::string, std::string>> securities;
        for (int i = 0; i < 12; ++i) {
            securities.push_back({"S" + std::to_string(100 - i), "NAME " + std::to_string(i)});
        }
        Open(securities);
    }
    // -99 comes back only when no sorting value is stored, so the tests can tell "never written"
    // apart from any written order.
    int StoredSorting() {
        return m_store.GetInt(QLatin1String(SettingsKeys::kGoToDialog),
                              QLatin1String(SettingsKeys::kSorting), -99);
    }
    TempDir m_config;
    TempDir m_quotes;
    SettingsStore m_store{Q(m_config.path())};
    RecordingNotifier m_notifier;
    CGraftonDoc m_document{m_store, m_notifier};
};

// Keeps the text before the first tab of each line, which is the symbol column. A line without a
// tab is kept whole, since npos takes the rest.
std::vector<std::string> Symbols(const std::vector<std::string>& lines) {
    std::vector<std::string> symbols;
    for (const std::string& line : lines) symbols.push_back(line.substr(0, line.find('\t')));
    return symbols;
}

// Orders 0, 1 and 2 are master, symbol and name order. Symbol order folds case, so "ibm2" sorts
// after both "IBM" entries, and equal keys keep their table order.
TEST_F(DialogTest, GoToListOrders) {
    Open({{"IBM", "AB"}, {"ibm2", "ABC"}, {"IB", "ab"}, {"IBM", "Zed"}, {"XX", "AB"}});
    const CBars& bars = m_document.Bars();
    EXPECT_EQ(Symbols(BuildSymbolLines(bars, 0).lines),
              (std::vector<std::string>{"IBM", "ibm2", "IB", "IBM", "XX"}));
    EXPECT_EQ(Symbols(BuildSymbolLines(bars, 1).lines),
              (std::vector<std::string>{"IB", "IBM", "IBM", "ibm2", "XX"}));
    // Names are compared padded: "AB" and its blanks before "ABC"; AB, ab and AB keep their
    // table order.
    const std::vector<std::string> byName = BuildSymbolLines(bars, 2).lines;
    EXPECT_EQ(Symbols(byName), (std::vector<std::string>{"IBM", "IB", "XX", "ibm2", "IBM"}));
    // The name column is padded to a fixed width with blanks, which the expected line spells out
    // in full.
    EXPECT_EQ(byName[0], "IBM\tAB              ");
    EXPECT_EQ(Symbols(BuildSymbolLines(bars, 7).lines), Symbols(byName));  // any stray order
    // currentLine is the line of the current security, which is row 0 right after opening.
    EXPECT_EQ(BuildSymbolLines(bars, 0).currentLine, "IBM\tAB              ");
    EXPECT_LT(CompareFolded("IBM", "ibm2"), 0);
    EXPECT_EQ(CompareFolded("ibm", "IBM"), 0);
    EXPECT_GT(CompareFolded("\xc4", "z"), 0);  // unsigned bytes
}

// Sixty securities make the list taller than the 200-pixel dialog. With row 4 (S96) current, every
// stored order must open with S96 selected and focused, and scrolled to the top unless the list
// cannot scroll that far.
TEST_F(DialogTest, GoToOpensOnTheCurrentSecurityScrolledToTheTop) {
    std::vector<std::pair<std::string, std::string>> securities;
    for (int i = 0; i < 60; ++i) {
        securities.push_back({"S" + std::to_string(100 - i), "NAME " + std::to_string(i)});
    }
    Open(securities);
    m_document.Bars().MoveSymbolIndex(4);
    for (int order : {0, 1, 2}) {
        m_store.SetInt(QLatin1String(SettingsKeys::kGoToDialog), QLatin1String(SettingsKeys::kSorting), order);
        CGoToDialog dialog(m_store);
        // The dialog reads its lines from m_pBars, which is set before show.
        dialog.m_pBars = &m_document.Bars();
        dialog.resize(400, 200);
        dialog.show();
        QApplication::processEvents();
        // The short wait gives the dialog time to apply its scroll after showing.
        QTest::qWait(20);
        QListWidgetItem* selected = dialog.List()->currentItem();
        ASSERT_NE(selected, nullptr);
        EXPECT_TRUE(selected->text().startsWith("S96\t")) << order;
        // Scrolled so the line is the top one, as far as the list can scroll.
        const QScrollBar* scroll = dialog.List()->verticalScrollBar();
        // itemAt(2, 2) is the item just inside the viewport's top-left corner, which is the top
        // visible line.
        EXPECT_TRUE(dialog.List()->itemAt(2, 2) == selected ||
                    (scroll->value() == scroll->maximum() && scroll->maximum() > 0))
            << "order " << order;
        EXPECT_TRUE(dialog.List()->hasFocus());
    }
}

TEST_F(DialogTest, GoToResortKeepsTheUsersSelectionAndStoresTheOrderEvenOnCancel) {
    OpenTwelve();
    CGoToDialog dialog(m_store);
    dialog.m_pBars = &m_document.Bars();
    dialog.show();
    QApplication::processEvents();
    // Showing the dialog stores its starting order, master order 0, at once.
    EXPECT_EQ(StoredSorting(), 0);
    dialog.List()->setCurrentRow(7);
    const QString chosen = dialog.List()->currentItem()->text();
    // Resorting keeps the user's row 7 selected by its text rather than its row number. Each radio
    // click stores its order straight away, so the later reject cannot undo it.
    dialog.findChild<QRadioButton*>("nameRadio")->click();
    EXPECT_EQ(dialog.List()->currentItem()->text(), chosen);
    EXPECT_EQ(StoredSorting(), 2);
    dialog.findChild<QRadioButton*>("symbolRadio")->click();
    EXPECT_EQ(dialog.List()->currentItem()->text(), chosen);
    EXPECT_EQ(dialog.List()->item(0)->text().left(4), "S100"[0] == 'S' ? "S100" : "");
    dialog.reject();
    EXPECT_EQ(StoredSorting(), 1);
}

TEST_F(DialogTest, TypingInTheGoToListJumpsToTheFirstLineBeginningWithIt) {
    OpenTwelve();
    CGoToDialog dialog(m_store);
    dialog.m_pBars = &m_document.Bars();
    dialog.show();
    QApplication::processEvents();
    // Typed keys match without regard to case: "s9" finds "S99", the first line in master order
    // that begins with it.
    QTest::keyClicks(dialog.List(), "s9");
    EXPECT_TRUE(dialog.List()->currentItem()->text().startsWith("S99\t"));
}

TEST_F(DialogTest, GoToWithAStoredOrderOutsideTheButtonsSortsByName) {
    OpenTwelve();
    // A stored 5 checks none of the radios, is rewritten as -1 and falls back to name order, whose
    // first line ends with NAME 0 padded.
    m_store.SetInt(QLatin1String(SettingsKeys::kGoToDialog), QLatin1String(SettingsKeys::kSorting), 5);
    CGoToDialog dialog(m_store);
    dialog.m_pBars = &m_document.Bars();
    dialog.show();
    QApplication::processEvents();
    for (const char* name : {"masterOrderRadio", "symbolRadio", "nameRadio"}) {
        EXPECT_FALSE(dialog.findChild<QRadioButton*>(name)->isChecked()) << name;
    }
    EXPECT_EQ(StoredSorting(), -1);
    EXPECT_TRUE(dialog.List()->item(0)->text().endsWith("NAME 0          "));
}

TEST_F(DialogTest, GoToOkAndDoubleClickMakeTheChosenSecurityCurrent) {
    OpenTwelve();
    // OnGoTo runs the dialog modally, and the callback registered here acts on it once it appears.
    // OK and double-click each make the chosen row current and load its series. Reject leaves row
    // 2 current, and no message is raised along the way.
    WhenModalAppears<CGoToDialog>([](CGoToDialog* dialog) {
        dialog->List()->setCurrentRow(9);
        dialog->findChild<QPushButton*>("okButton")->click();
    });
    m_document.OnGoTo(nullptr);
    EXPECT_EQ(m_document.Bars().GetCurrentIndex(), 9);
    EXPECT_TRUE(m_document.Bars().IsSeriesLoaded());

    WhenModalAppears<CGoToDialog>([](CGoToDialog* dialog) {
        QListWidget* list = dialog->List();
        list->setCurrentRow(2);
        emit list->itemDoubleClicked(list->item(2));
    });
    m_document.OnGoTo(nullptr);
    EXPECT_EQ(m_document.Bars().GetCurrentIndex(), 2);

    WhenModalAppears<CGoToDialog>([](CGoToDialog* dialog) {
        dialog->List()->setCurrentRow(5);
        dialog->reject();
    });
    m_document.OnGoTo(nullptr);
    EXPECT_EQ(m_document.Bars().GetCurrentIndex(), 2);
    EXPECT_TRUE(m_notifier.messages.empty());
}

// The View Options dialog on the document's engine, shown (not run modally) so its controls
// can be driven.
class ViewOptionsTest : public DialogTest {
protected:
    // Copies the engine's bar spacing, volume, bad-data and both moving-average settings into the
    // dialog's fields, so the controls start from the engine's values.
    void SetUp() override {
        OpenTwelve();
        m_dialog = std::make_unique<CViewOptionsDialog>(m_document.Bars(), m_notifier);
        CBars& bars = m_document.Bars();
        m_dialog->m_barSpacing = bars.GetBarSpace();
        m_dialog->m_showVolume = bars.GetShowVolume();
        m_dialog->m_hideBadData = bars.GetHideBadData();
        m_dialog->m_showMA1 = bars.GetShowMA1();
        m_dialog->m_showMA2 = bars.GetShowMA2();
        m_dialog->m_ma1Length = bars.GetMA1Length();
        m_dialog->m_ma2Length = bars.GetMA2Length();
    }
    Ui::ViewOptionsDialog& ui() { return m_dialog->Controls(); }
    void Show() {
        m_dialog->show();
        QApplication::processEvents();
    }
    // Presses OK with the given edit texts; returns the message shown, if any.
    QString PressOk(const QString& ma1, const QString& ma2, const QString& spacing) {
        // Sets all three edits before accept, so only the field under test is out of range.
        // MessageBoxAnswerer answers any box that accept raises, and TakeLast returns its text,
        // which is empty when none came.
        ui().ma1LengthEdit->setText(ma1);
        ui().ma2LengthEdit->setText(ma2);
        ui().barSpacingEdit->setText(spacing);
        MessageBoxAnswerer answerer;
        m_dialog->accept();
        return answerer.TakeLast();
    }
    std::unique_ptr<CViewOptionsDialog> m_dialog;
};

// Each bad case must raise its message, keep the dialog open and put focus on the offending edit.
// Values must be whole integers: "12abc", "1,000" and an empty edit are refused, while " 50 " with
// blanks is accepted as 50.
TEST_F(ViewOptionsTest, RangeMessagesAndAcceptedBounds) {
    Show();
    struct Case {
        const char* ma1;
        const char* ma2;
        const char* spacing;
        const char* message;
        const char* focus;
    };
    const Case cases[] = {
        {"1", "20", "4", "Please enter an integer between 2 and 50.", "ma1LengthEdit"},
        {"10", "51", "4", "Please enter an integer between 2 and 50.", "ma2LengthEdit"},
        {"10", "20", "11", "Please enter an integer between 2 and 10.", "barSpacingEdit"},
        {"10", "20", "1", "Please enter an integer between 2 and 10.", "barSpacingEdit"},
        {"abc", "20", "4", "Please enter an integer.", "ma1LengthEdit"},
        {"12abc", "20", "4", "Please enter an integer.", "ma1LengthEdit"},
        {"1,000", "20", "4", "Please enter an integer.", "ma1LengthEdit"},
        {"", "20", "4", "Please enter an integer.", "ma1LengthEdit"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PressOk(c.ma1, c.ma2, c.spacing), c.message) << c.ma1 << " " << c.ma2 << " " << c.spacing;
        EXPECT_TRUE(m_dialog->isVisible());
        EXPECT_EQ(m_dialog->focusWidget(), m_dialog->findChild<QWidget*>(c.focus)) << c.focus;
    }
    // The bounds themselves pass: 2 and 50 for the lengths, 10 for the spacing.
    EXPECT_EQ(PressOk("2", " 50 ", "10"), "");
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog->m_ma1Length, 2);
    EXPECT_EQ(m_dialog->m_ma2Length, 50);
    EXPECT_EQ(m_dialog->m_barSpacing, 10);
}

TEST_F(ViewOptionsTest, LengthControlsFollowTheirBoxes) {
    // Set before Show, so the dialog starts with the second average off and its length edit and
    // label disabled. Clicking the box then enables both.
    m_dialog->m_showMA2 = 0;
    Show();
    EXPECT_FALSE(ui().ma2LengthEdit->isEnabled());
    EXPECT_FALSE(ui().ma2LengthLabel->isEnabled());
    EXPECT_TRUE(ui().ma1LengthEdit->isEnabled());
    ui().showMA2Check->click();
    EXPECT_TRUE(ui().ma2LengthEdit->isEnabled());
    EXPECT_TRUE(ui().ma2LengthLabel->isEnabled());
}

// Default puts back lengths 10 and 20, spacing 4, volume and both averages shown, and bad data not
// hidden, even though the fields were changed first. The working colour set just before stays at
// 7.
TEST_F(ViewOptionsTest, DefaultRestoresTheOptionsButNotTheColours) {
    m_dialog->m_showMA1 = 0;
    m_dialog->m_hideBadData = 1;
    m_dialog->m_barSpacing = 9;
    Show();
    m_document.Bars().SetWorkingColor(0, 7);
    ui().defaultButton->click();
    EXPECT_EQ(ui().ma1LengthEdit->text(), "10");
    EXPECT_EQ(ui().ma2LengthEdit->text(), "20");
    EXPECT_EQ(ui().barSpacingEdit->text(), "4");
    EXPECT_TRUE(ui().showVolumeCheck->isChecked());
    EXPECT_TRUE(ui().showMA1Check->isChecked());
    EXPECT_TRUE(ui().showMA2Check->isChecked());
    EXPECT_FALSE(ui().hideBadDataCheck->isChecked());
    EXPECT_TRUE(ui().ma1LengthEdit->isEnabled());
    EXPECT_TRUE(ui().ma2LengthEdit->isEnabled());
    EXPECT_EQ(m_document.Bars().GetWorkingColor(0), 7);
}

// The dialog starts shrunk, with the colour list and palette disabled. The button toggles between
// m_shrunkHeight and m_fullHeight and switches its caption, and a third click shows all ten
// colourable elements.
TEST_F(ViewOptionsTest, ColorsExpandsAndShrinks) {
    Show();
    const int small = m_dialog->frameGeometry().height();
    EXPECT_EQ(m_dialog->m_expanded, 0);
    EXPECT_EQ(small, m_dialog->m_shrunkHeight);
    EXPECT_FALSE(m_dialog->ColorList()->isEnabled());
    ui().colorsButton->click();
    EXPECT_EQ(ui().colorsButton->text(), "Shrink <<");
    EXPECT_EQ(m_dialog->frameGeometry().height(), m_dialog->m_fullHeight);
    EXPECT_GT(m_dialog->m_fullHeight, small);
    EXPECT_TRUE(m_dialog->ColorList()->isEnabled());
    EXPECT_TRUE(m_dialog->PaletteButton(7)->isEnabled());
    ui().colorsButton->click();
    EXPECT_EQ(ui().colorsButton->text(), "Colors >>");
    EXPECT_EQ(m_dialog->frameGeometry().height(), small);
    EXPECT_FALSE(m_dialog->PaletteButton(0)->isEnabled());
    ui().colorsButton->click();
    EXPECT_EQ(m_dialog->ColorList()->count(), 10);
}

// A palette click with no element chosen raises a plain message with no icon. With Axes chosen,
// the click changes only the working colour, and the screen colour of element 1 stays at 7 until
// OK.
TEST_F(ViewOptionsTest, PalettePicksGoToTheWorkingColours) {
    Show();
    ui().colorsButton->click();
    m_dialog->PaletteButton(4)->click();
    EXPECT_EQ(m_notifier.Texts(), std::vector<std::string>{"You have not selected a colorable item"});
    EXPECT_EQ(m_notifier.messages[0].icon, MessageIcon::kNone);
    m_dialog->ColorList()->setCurrentRow(1);  // Axes
    m_dialog->PaletteButton(4)->click();      // red
    EXPECT_EQ(m_document.Bars().GetWorkingColor(1), 4);
    EXPECT_EQ(m_document.Bars().ScreenColorSet()[1], 7);  // the screen waits for OK
    EXPECT_EQ(m_dialog->ColorList()->currentRow(), 1);
    EXPECT_EQ(m_dialog->ColorList()->count(), 10);
}

TEST_F(ViewOptionsTest, CommandOkStoresTheEightValuesAndCancelNothing) {
    // Cancel after choosing colour 7 for element 0 writes nothing: the "none" defaults come back
    // and element 0 still shows colour 0.
    WhenModalAppears<CViewOptionsDialog>([](CViewOptionsDialog* dialog) {
        dialog->Controls().colorsButton->click();
        dialog->ColorList()->setCurrentRow(0);
        dialog->PaletteButton(7)->click();
        dialog->reject();
    });
    m_document.OnViewOptions(nullptr);
    EXPECT_EQ(m_store.GetString("ViewOptions", "Colors", "none"), "none");
    EXPECT_EQ(m_store.GetString("ViewOptions", "BarSpace", "none"), "none");
    EXPECT_EQ(m_document.Bars().ScreenColorSet()[0], 0);

    // OK writes all eight values as text, with Colors holding one digit per element and element 0
    // now 7. It also applies spacing 6 and hidden volume to the engine. Values the user left alone
    // are written too, such as the lengths 10 and 20.
    WhenModalAppears<CViewOptionsDialog>([](CViewOptionsDialog* dialog) {
        dialog->Controls().colorsButton->click();
        dialog->ColorList()->setCurrentRow(0);
        dialog->PaletteButton(7)->click();
        dialog->Controls().barSpacingEdit->setText("6");
        dialog->Controls().showVolumeCheck->setChecked(false);
        dialog->accept();
    });
    m_document.OnViewOptions(nullptr);
    const QString section = "ViewOptions";
    EXPECT_EQ(m_store.GetString(section, "HideBadData", ""), "0");
    EXPECT_EQ(m_store.GetString(section, "ShowVolume", ""), "0");
    EXPECT_EQ(m_store.GetString(section, "ShowMA1", ""), "1");
    EXPECT_EQ(m_store.GetString(section, "ShowMA2", ""), "1");
    EXPECT_EQ(m_store.GetString(section, "BarSpace", ""), "6");
    EXPECT_EQ(m_store.GetString(section, "MA1Length", ""), "10");
    EXPECT_EQ(m_store.GetString(section, "MA2Length", ""), "20");
    EXPECT_EQ(m_store.GetString(section, "Colors", ""), "7723733414");
    EXPECT_EQ(m_document.Bars().ScreenColorSet()[0], 7);
    EXPECT_EQ(m_document.Bars().GetBarSpace(), 6);
    EXPECT_EQ(m_document.Bars().GetShowVolume(), 0);
}

// The series is read again only when Hide Bad Data changes. Files rewritten with 45 bars show up
// only after that option is switched, and the current row, 3, is kept.
TEST_F(ViewOptionsTest, ChangingHideBadDataReadsTheSeriesAgain) {
    m_document.Bars().MoveSymbolIndex(3);
    // The file changes behind the program's back; only a reload can show it.
    QuoteDirectoryWriter writer;
    for (int i = 0; i < 12; ++i) {
        writer.AddSecurity(SimpleSecurity("S" + std::to_string(100 - i), "NAME " + std::to_string(i), 45));
    }
    writer.Write(m_quotes.path());
    EXPECT_EQ(m_document.Bars().Series().rowCount, 40);
    WhenModalAppears<CViewOptionsDialog>([](CViewOptionsDialog* dialog) { dialog->accept(); });
    m_document.OnViewOptions(nullptr);
    EXPECT_EQ(m_document.Bars().Series().rowCount, 40);  // unchanged option: no reload
    WhenModalAppears<CViewOptionsDialog>([](CViewOptionsDialog* dialog) {
        dialog->Controls().hideBadDataCheck->setChecked(true);
        dialog->accept();
    });
    m_document.OnViewOptions(nullptr);
    EXPECT_EQ(m_document.Bars().Series().rowCount, 45);
    EXPECT_EQ(m_document.Bars().GetCurrentIndex(), 3);
    EXPECT_EQ(m_document.Bars().GetHideBadData(), 1);
}

// Grabs the list and the palette buttons as images. Each row is 20 pixels high, with a swatch of
// the element's colour at x 10 and a black border at (3, 3). Column 1 keeps the base colour even
// on the selected row, while the far end of the selected row is highlighted. Each palette button
// shows its colour in the middle and black in its corner.
TEST_F(ViewOptionsTest, ColourControlsDrawSwatchesNamesAndBorders) {
    Show();
    ui().colorsButton->click();
    CColorListBox* list = m_dialog->ColorList();
    list->setCurrentRow(1);
    QApplication::processEvents();
    const QImage items = list->viewport()->grab().toImage();
    for (int element = 0; element < 3; ++element) {
        const int top = list->visualItemRect(list->item(element)).top();
        EXPECT_EQ(list->visualItemRect(list->item(element)).height(), 20);
        const QColor swatch = items.pixelColor(10, top + 10);
        const ColorRef expected = m_document.Bars().GetElementColor(element);
        EXPECT_EQ(swatch, QColor(RedOf(expected), GreenOf(expected), BlueOf(expected))) << element;
        EXPECT_EQ(items.pixelColor(3, top + 3), QColor(0, 0, 0)) << "the swatch's border";
        // The swatch column keeps the window colour, also on the selected item.
        EXPECT_EQ(items.pixelColor(1, top + 10), list->palette().color(QPalette::Base)) << element;
    }
    const int selectedTop = list->visualItemRect(list->item(1)).top();
    EXPECT_EQ(items.pixelColor(list->viewport()->width() - 3, selectedTop + 10),
              list->palette().color(QPalette::Highlight));

    for (int k = 0; k < 8; ++k) {
        CColorButton* button = m_dialog->PaletteButton(k);
        const QImage face = button->grab().toImage();
        const ColorRef expected = PaletteColor(k);
        EXPECT_EQ(face.pixelColor(face.width() / 2, face.height() / 2),
                  QColor(RedOf(expected), GreenOf(expected), BlueOf(expected))) << k;
        EXPECT_EQ(face.pixelColor(0, 0), QColor(0, 0, 0));
    }
}

// Runs twice to show that a new dialog starts at 1 second each time. 0 and 6 are refused with the
// range message while the dialog stays open, and 3 is accepted.
TEST(SlideShowDialogTest, SecondsStartAtOneAndStayWithinOneToFive) {
    for (int round = 0; round < 2; ++round) {
        CSlideShowDialog dialog;
        dialog.show();
        QApplication::processEvents();
        EXPECT_EQ(dialog.Controls().secondsEdit->text(), "1");
        MessageBoxAnswerer answerer;
        for (const char* bad : {"0", "6"}) {
            dialog.Controls().secondsEdit->setText(bad);
            dialog.accept();
            EXPECT_EQ(answerer.TakeLast(), "Please enter an integer between 1 and 5.") << bad;
            EXPECT_TRUE(dialog.isVisible());
        }
        dialog.Controls().secondsEdit->setText("3");
        dialog.accept();
        EXPECT_EQ(dialog.m_seconds, 3);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

class SlideShowTest : public DialogTest {
protected:
    // Three securities, and the static beep hook counts beeps instead of sounding. TearDown closes
    // any show still alive and restores the real beep.
    void SetUp() override {
        Open({{"AAA", "FIRST"}, {"BBB", "SECOND"}, {"CCC", "THIRD"}});
        CSlideShowWnd::s_beep = [this] { ++m_beeps; };
    }
    void TearDown() override {
        for (const QPointer<CSlideShowWnd>& show : m_shows) {
            if (show) show->close();
        }
        QApplication::processEvents();
        CSlideShowWnd::s_beep = [] { QApplication::beep(); };
    }
    CSlideShowWnd* Start(int seconds) {
        // Allocated on the heap because a finished show deletes itself, and QPointer lets the
        // tests and TearDown notice that. The last argument counts endings.
        auto* show = new CSlideShowWnd(m_document.Bars(), nullptr, {}, {}, [this] { ++m_ends; });
        m_shows.push_back(show);
        EXPECT_TRUE(show->Create(seconds));
        return show;
    }
    int m_beeps = 0;
    int m_ends = 0;
    std::vector<QPointer<CSlideShowWnd>> m_shows;
};

// Starting from row 2, the show jumps to row 0 and each timer tick moves one row. The tick after
// the last row beeps once, calls the end callback and leaves row 2 current. Two seconds give a
// 2000 ms period.
TEST_F(SlideShowTest, ShowsEveryRowThenBeepsAndEnds) {
    m_document.Bars().MoveSymbolIndex(2);
    QPointer<CSlideShowWnd> show = Start(2);
    EXPECT_EQ(show->TimerPeriod(), 2000);
    EXPECT_EQ(m_document.Bars().GetCurrentIndex(), 0);  // starts at the first row
    show->OnTimer();
    EXPECT_EQ(m_document.Bars().GetCurrentIndex(), 1);
    show->OnTimer();
    EXPECT_EQ(m_document.Bars().GetCurrentIndex(), 2);
    EXPECT_EQ(m_ends, 0);
    show->OnTimer();
    EXPECT_EQ(m_beeps, 1);
    EXPECT_EQ(m_ends, 1);
    EXPECT_EQ(m_document.Bars().GetCurrentIndex(), 2);
    QApplication::processEvents();
    QTest::qWait(10);
    EXPECT_TRUE(show.isNull());  // deleted itself
}

// While paused, a tick does not move. Other keys and a mouse click neither end nor advance the
// show, and the next tick after resuming moves to row 1.
TEST_F(SlideShowTest, SpacePausesAndResumesOtherKeysAndClicksDoNothing) {
    QPointer<CSlideShowWnd> show = Start(1);
    QTest::keyClick(show, Qt::Key_Space);
    EXPECT_TRUE(show->Paused());
    show->OnTimer();
    EXPECT_EQ(m_document.Bars().GetCurrentIndex(), 0);
    QTest::keyClick(show, Qt::Key_Space);
    EXPECT_FALSE(show->Paused());
    QTest::keyClick(show, Qt::Key_A);
    QTest::keyClick(show, Qt::Key_Right);
    QTest::mouseClick(show, Qt::LeftButton);
    EXPECT_FALSE(show.isNull());
    show->OnTimer();
    EXPECT_EQ(m_document.Bars().GetCurrentIndex(), 1);
    EXPECT_EQ(m_ends, 0);
}

// Escape ends the show even while paused, calling the end callback once with no beep, and the
// window then deletes itself.
TEST_F(SlideShowTest, EscapeEndsAtOnceEvenWhilePausedWithoutABeep) {
    QPointer<CSlideShowWnd> show = Start(1);
    QTest::keyClick(show, Qt::Key_Space);
    QTest::keyClick(show, Qt::Key_Escape);
    EXPECT_EQ(m_ends, 1);
    EXPECT_EQ(m_beeps, 0);
    QApplication::processEvents();
    QTest::qWait(10);
    EXPECT_TRUE(show.isNull());
}

// The about box takes its two visit counters by reference, so a second dialog built from them
// shows the web link already followed. The hook records each URL and returns `succeed`. Unvisited
// links are blue and underlined and visited ones purple, and a click raises the counter and sets
// m_bJustClicked.
TEST(AboutBoxTest, LinksAreBlueUntilFollowedAndRememberItForTheRun) {
    std::vector<QUrl> opened;
    bool succeed = true;
    CStaticLink::s_openUrl = [&](const QUrl& url) {
        opened.push_back(url);
        return succeed;
    };
    int emailVisited = 0, webVisited = 0;
    {
        CAboutDialog about(emailVisited, webVisited);
        about.show();
        QApplication::processEvents();
        EXPECT_TRUE(about.WebLink()->font().underline());
        about.WebLink()->grab();
        EXPECT_EQ(about.WebLink()->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QTest::mouseClick(about.WebLink(), Qt::LeftButton);
        EXPECT_EQ(webVisited, 1);
        EXPECT_EQ(about.WebLink()->m_bJustClicked, 1);
        about.EmailLink()->Click();
        about.EmailLink()->Click();
        // The web click made the first opening, so the two email clicks are openings 1 and 2, both
        // with the same mailto address.
        ASSERT_EQ(opened.size(), 3u);
        EXPECT_EQ(opened[1].toString(), "mailto:grafton@brindlewood-software.example");
        EXPECT_EQ(opened[2], opened[1]);
    }
    {
        CAboutDialog again(emailVisited, webVisited);
        again.show();
        QApplication::processEvents();
        again.WebLink()->grab();
        EXPECT_EQ(again.WebLink()->palette().color(QPalette::WindowText), QColor(128, 0, 128));
        EXPECT_EQ(again.findChild<QLabel*>("versionLabel")->text(), "Grafton Version 2.8");
        EXPECT_EQ(again.m_description,
                  "Quickly view and print quotes stored in MetaStock or CompuTrac format by "
                  "opening a file of the name \"master\".");
    }
    // A link the desktop cannot open keeps its colour.
    succeed = false;
    // freshVisited is passed for both counters. When the hook returns false, the click leaves it
    // at 0.
    int freshVisited = 0;
    CAboutDialog failing(freshVisited, freshVisited);
    failing.WebLink()->Click();
    EXPECT_EQ(freshVisited, 0);
    // Leaves behind a hook that only returns false.
    CStaticLink::s_openUrl = [](const QUrl&) { return false; };
}

// The web link's URL reaches the hook exactly as given, with no change.
TEST(AboutBoxTest, AWebLinkIsHandedOverUnchanged) {
    QUrl opened;
    CStaticLink::s_openUrl = [&](const QUrl& url) {
        opened = url;
        return true;
    };
    int emailVisited = 0, webVisited = 0;
    CAboutDialog about(emailVisited, webVisited);
    about.WebLink()->Click();
    EXPECT_EQ(opened.toString(), "https://www.brindlewood-software.example/grafton");
    CStaticLink::s_openUrl = [](const QUrl&) { return false; };
}

}  // namespace
