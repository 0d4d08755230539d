// The View Options dialog, its colour controls and the document's View Options command.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include "tests/support/document_fixture.h"
#include "tests/support/modal.h"

#include "dialogs/color_button.h"
#include "dialogs/color_list_box.h"
#include "dialogs/voptdlg.h"
#include "res/control_ids.h"
#include "settings/view_option_settings.h"
#include "ui_voptdlg.h"

namespace {

// A control's text as it is shown: its mnemonic marker left out.
QString Shown(QString text) {
    // The text is taken by value, so the caller's string is left as it was. Every '&' is dropped,
    // which makes "&Colors >>" compare equal to "Colors >>".
    return text.remove(QLatin1Char('&'));
}

// Each test gets a fresh dialog on the document that OpenTwelve opens, with messages going to the
// fixture's recording notifier.
class ViewOptionsTest : public DocumentFixture {
protected:
    void SetUp() override {
        OpenTwelve();
        m_dialog = std::make_unique<CViewOptionsDialog>(m_document.Bars(), m_notifier);
        CBars& bars = m_document.Bars();
        // The dialog starts from the bars' current view options. Tests that change m_options
        // before Show see the changed values in the controls, as LengthControlsFollowTheirBoxes
        // relies on.
        m_dialog->m_options = bars.GetViewOptions();
    }
    Ui::ViewOptionsDialog& ui() { return m_dialog->Controls(); }
    void Show() {
        m_dialog->show();
        // Processing events lets the show and its layout finish before a test reads geometry,
        // focus or pixels.
        QApplication::processEvents();
    }
    // Presses OK with the given edit texts; returns the message shown, if any.
    QString PressOk(const QString& ma1, const QString& ma2, const QString& spacing) {
        // The edits are filled before accept, which validates them.
        ui().ma1LengthEdit->setText(ma1);
        ui().ma2LengthEdit->setText(ma2);
        ui().barSpacingEdit->setText(spacing);
        // The answerer must exist before accept so that a message box raised during validation is
        // answered and recorded. TakeLast gives an empty string when no box appeared, as the
        // accepted press at the end of RangeMessagesAndAcceptedBounds expects.
        MessageBoxAnswerer answerer;
        m_dialog->accept();
        return answerer.TakeLast();
    }
    std::unique_ptr<CViewOptionsDialog> m_dialog;
};

// The lengths must lie within 2 to 50 and the spacing within 2 to 10. Text that is not wholly an
// integer gets the plain message: letters, trailing letters, a thousands separator, or nothing at
// all.
TEST_F(ViewOptionsTest, RangeMessagesAndAcceptedBounds) {
    Show();
    struct Case {
        const char* ma1;
        const char* ma2;
        const char* spacing;
        const char* message;
        const char* focus;
    };
    // In each case only one field is bad, so the expected focus names the field that is blamed. In
    // the second case the first length of 10 is valid, and focus goes to the second edit.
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
    // The same dialog serves every case, because a rejected OK leaves it open and visible.
    for (const Case& c : cases) {
        EXPECT_EQ(PressOk(c.ma1, c.ma2, c.spacing), c.message)
            << c.ma1 << " " << c.ma2 << " " << c.spacing;
        EXPECT_TRUE(m_dialog->isVisible());
        EXPECT_EQ(m_dialog->focusWidget(), m_dialog->findChild<QWidget*>(c.focus)) << c.focus;
    }
    // The bounds themselves are accepted, and the spaces around " 50 " do not stop it from being
    // read as 50.
    EXPECT_EQ(PressOk("2", " 50 ", "10"), "");
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog->m_options.ma1Length, 2);
    EXPECT_EQ(m_dialog->m_options.ma2Length, 50);
    EXPECT_EQ(m_dialog->m_options.barSpace, 10);
}

// Palette buttons are numbered up from IDC_PALETTE_FIRST, so the identifier plus 7 is the eighth
// button. An identifier no control carries gives nullptr.
TEST_F(ViewOptionsTest, ControlsCarryTheirIdentifiers) {
    EXPECT_EQ(FindControl(m_dialog.get(), IDC_MA2_LENGTH), ui().ma2LengthEdit);
    EXPECT_EQ(FindControl(m_dialog.get(), IDC_COLOR_LIST), m_dialog->ColorList());
    EXPECT_EQ(FindControl(m_dialog.get(), IDC_PALETTE_FIRST + 7), m_dialog->PaletteButton(7));
    EXPECT_EQ(FindControl(m_dialog.get(), 9999), nullptr);
}

TEST_F(ViewOptionsTest, LengthControlsFollowTheirBoxes) {
    // With showMA2 off before Show, the second length starts disabled. The click turns both the
    // edit and its label on, while the first length, whose box is on, stays enabled throughout.
    m_dialog->m_options.showMA2 = 0;
    Show();
    EXPECT_FALSE(ui().ma2LengthEdit->isEnabled());
    EXPECT_FALSE(ui().ma2LengthLabel->isEnabled());
    EXPECT_TRUE(ui().ma1LengthEdit->isEnabled());
    ui().showMA2Check->click();
    EXPECT_TRUE(ui().ma2LengthEdit->isEnabled());
    EXPECT_TRUE(ui().ma2LengthLabel->isEnabled());
}

// Default restores the options and returns the colours to the classic scheme; like a palette
// pick, the screen waits for OK.
TEST_F(ViewOptionsTest, DefaultRestoresTheOptionsAndTheClassicColours) {
    // Three options and working colour 0 are set away from the defaults before Default is pressed.
    // Each expectation therefore shows a reset, not a value that never changed.
    m_dialog->m_options.showMA1 = 0;
    m_dialog->m_options.hideBadData = 1;
    m_dialog->m_options.barSpace = 9;
    Show();
    m_document.Bars().SetWorkingColor(0, 7);
    ui().defaultButton->click();
    // The defaults are 10 and 20 for the lengths and 4 for the spacing, with volume and both
    // averages shown and bad data not hidden.
    EXPECT_EQ(ui().ma1LengthEdit->text(), "10");
    EXPECT_EQ(ui().ma2LengthEdit->text(), "20");
    EXPECT_EQ(ui().barSpacingEdit->text(), "4");
    EXPECT_TRUE(ui().showVolumeCheck->isChecked());
    EXPECT_TRUE(ui().showMA1Check->isChecked());
    EXPECT_TRUE(ui().showMA2Check->isChecked());
    EXPECT_FALSE(ui().hideBadDataCheck->isChecked());
    EXPECT_TRUE(ui().ma1LengthEdit->isEnabled());
    EXPECT_TRUE(ui().ma2LengthEdit->isEnabled());
    EXPECT_EQ(m_document.Bars().WorkingColorSet(), kDefaultScreenColors);
    EXPECT_EQ(m_document.Bars().LookWorkingColors(), kDefaultScreenLookColors);
    EXPECT_EQ(m_document.Bars().WorkingScheme(), ColorScheme::kClassic);
    EXPECT_EQ(ui().schemeCombo->currentText(), "Classic");
}

TEST_F(ViewOptionsTest, ColorsExpandsAndShrinks) {
    Show();
    // The small height is read before the first expansion and must match m_shrunkHeight. While
    // shrunk, the colour list is disabled.
    const int small = m_dialog->frameGeometry().height();
    const QRect before = m_dialog->frameGeometry();
    // Expanded or small, the dialog keeps its width and its place: "Shrink <<" stands where
    // "Colors >>" stood.
    auto expectSameWidthAndPlace = [&] {
        EXPECT_EQ(m_dialog->frameGeometry().width(), before.width());
        EXPECT_EQ(m_dialog->frameGeometry().topLeft(), before.topLeft());
        // This holds only when the button's place is measured from the dialog's own origin. It
        // checks that the button is not moved inside some offset container when the dialog grows.
        EXPECT_EQ(ui().colorsButton->mapToGlobal(QPoint(0, 0)).x(),
                  m_dialog->mapToGlobal(QPoint(0, 0)).x() + ui().colorsButton->x());
    };
    EXPECT_EQ(m_dialog->m_expanded, 0);
    EXPECT_EQ(small, m_dialog->m_shrunkHeight);
    EXPECT_FALSE(m_dialog->ColorList()->isEnabled());
    const int buttonX = ui().colorsButton->x();
    ui().colorsButton->click();
    QApplication::processEvents();
    expectSameWidthAndPlace();
    EXPECT_EQ(ui().colorsButton->x(), buttonX);
    EXPECT_EQ(Shown(ui().colorsButton->text()), "Shrink <<");
    // When expanded, the height is m_fullHeight and larger than the small one, and the colour list
    // and the palette buttons are enabled. Shrinking disables them again.
    EXPECT_EQ(m_dialog->frameGeometry().height(), m_dialog->m_fullHeight);
    EXPECT_GT(m_dialog->m_fullHeight, small);
    EXPECT_TRUE(m_dialog->ColorList()->isEnabled());
    EXPECT_TRUE(m_dialog->PaletteButton(7)->isEnabled());
    ui().colorsButton->click();
    QApplication::processEvents();
    expectSameWidthAndPlace();
    EXPECT_EQ(Shown(ui().colorsButton->text()), "Colors >>");
    EXPECT_EQ(m_dialog->frameGeometry().height(), small);
    EXPECT_FALSE(m_dialog->PaletteButton(0)->isEnabled());
    ui().colorsButton->click();
    // The last click runs without processing events. The list keeps all 13 items whatever the
    // state.
    EXPECT_EQ(m_dialog->ColorList()->count(), 13);  // the ten, Up, Down and Grid
}

TEST_F(ViewOptionsTest, PalettePicksGoToTheWorkingColours) {
    Show();
    ui().colorsButton->click();
    // With no row current, a palette click only gives a notice with no icon.
    m_dialog->PaletteButton(4)->click();
    EXPECT_EQ(m_notifier.Texts(),
              std::vector<std::string>{"You have not selected a colorable item"});
    EXPECT_EQ(m_notifier.messages[0].icon, MessageIcon::kNone);
    m_dialog->ColorList()->setCurrentRow(1);  // Axes
    m_dialog->PaletteButton(4)->click();      // red
    // Once row 1 is current, the pick goes to working colour 1. Screen colour 1 stays at 7 until
    // OK. The current row and the item count are unchanged by the pick.
    EXPECT_EQ(m_document.Bars().GetWorkingColor(1), 4);
    EXPECT_EQ(m_document.Bars().ScreenColorSet()[1], 7);  // the screen waits for OK
    EXPECT_EQ(m_dialog->ColorList()->currentRow(), 1);
    EXPECT_EQ(m_dialog->ColorList()->count(), 13);  // the ten, Up, Down and Grid
}

TEST_F(ViewOptionsTest, CommandOkStoresTheEightValuesAndCancelNothing) {
    // The first dialog picks colour 7 for element 0 and is cancelled. Nothing is stored, so the
    // lookups fall back to "none", screen colour 0 stays 0, and the working colours are already
    // back to the screen's.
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
    // The pick of a cancelled dialog goes at once, not at the next paint: painting leaves the
    // engine alone.
    EXPECT_EQ(m_document.Bars().WorkingColorSet(), m_document.Bars().ScreenColorSet());

    // The second dialog makes the same pick, sets the spacing to 6, turns volume off and is
    // accepted. Every option is stored as text, and the spacing and volume reach the bars.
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
    // The stored colours begin with the 7 picked for element 0, the same value the screen set now
    // holds.
    EXPECT_EQ(m_store.GetString(section, "Colors", ""), "7723733414");
    EXPECT_EQ(m_document.Bars().ScreenColorSet()[0], 7);
    EXPECT_EQ(m_document.Bars().GetBarSpace(), 6);
    EXPECT_EQ(m_document.Bars().GetShowVolume(), 0);
}

// A scheme chosen in the dialog colours every element and the palette buttons at once; OK puts it
// on the screen and stores it, and the next start reads it back. Default returns to the classic.
TEST_F(ViewOptionsTest, ASchemeColoursEveryElementAndIsKept) {
    // The combo offers three schemes, with Light at index 1. Emitting activated stands for a
    // user's choice, since setCurrentIndex would not emit that signal.
    WhenModalAppears<CViewOptionsDialog>([](CViewOptionsDialog* dialog) {
        QComboBox* schemes = dialog->Controls().schemeCombo;
        ASSERT_EQ(schemes->count(), 3);
        EXPECT_EQ(schemes->itemText(1), "Light");
        emit schemes->activated(1);
        dialog->accept();
    });
    m_document.OnViewOptions(nullptr);
    const ColorSchemeRow& light = ColorSchemeOf(ColorScheme::kLight);
    const CBars& bars = m_document.Bars();
    // After OK, the Light scheme's colours, looks and palette are on the screen, the background is
    // white, and the scheme number 1 is stored.
    EXPECT_EQ(bars.ScreenScheme(), ColorScheme::kLight);
    EXPECT_EQ(bars.ScreenColorSet(), light.colors);
    EXPECT_EQ(bars.LookScreenColors(), light.looks);
    EXPECT_EQ(bars.GetPaletteColor(6), light.palette[6]);  // what the palette buttons show
    EXPECT_EQ(bars.Picture(false).Color(ChartColorIndex::Background), Rgb(255, 255, 255));
    EXPECT_EQ(m_store.GetString("ViewOptions", "ColorScheme", ""), "1");

    // Fresh bars built only from the store come up in the same scheme.
    CBars restarted;
    ApplyStoredViewOptions(restarted, m_store);
    EXPECT_EQ(restarted.ScreenScheme(), ColorScheme::kLight);
    EXPECT_EQ(restarted.ScreenColorSet(), light.colors);
    EXPECT_EQ(restarted.LookScreenColors(), light.looks);

    WhenModalAppears<CViewOptionsDialog>([](CViewOptionsDialog* dialog) {
        // The next dialog opens showing Light. Default plus OK returns the screen to the classic
        // colours and palette.
        EXPECT_EQ(dialog->Controls().schemeCombo->currentText(), "Light");
        dialog->Controls().defaultButton->click();
        dialog->accept();
    });
    m_document.OnViewOptions(nullptr);
    EXPECT_EQ(bars.ScreenScheme(), ColorScheme::kClassic);
    EXPECT_EQ(bars.ScreenColorSet(), kDefaultScreenColors);
    EXPECT_EQ(bars.Picture(false).palette, kClassicPalette);
}

TEST_F(ViewOptionsTest, ChangingHideBadDataReadsTheSeriesAgain) {
    // Security 3 is charted before the files are rewritten with 45 rows where the loaded series
    // has 40.
    m_document.Bars().MoveSymbolIndex(3);
    // The file changes behind the program's back; only a reload can show it.
    QuoteDirectoryWriter writer;
    for (int i = 0; i < 12; ++i) {
        writer.AddSecurity(
            SimpleSecurity("S" + std::to_string(100 - i), "NAME " + std::to_string(i), 45));
    }
    writer.Write(m_quotes.path());
    EXPECT_EQ(m_document.Bars().Series().rowCount, 40);
    WhenModalAppears<CViewOptionsDialog>([](CViewOptionsDialog* dialog) { dialog->accept(); });
    m_document.OnViewOptions(nullptr);
    // An OK that changes nothing keeps the series as it was read.
    EXPECT_EQ(m_document.Bars().Series().rowCount, 40);  // unchanged option: no reload
    WhenModalAppears<CViewOptionsDialog>([](CViewOptionsDialog* dialog) {
        dialog->Controls().hideBadDataCheck->setChecked(true);
        dialog->accept();
    });
    m_document.OnViewOptions(nullptr);
    // Turning on hideBadData rereads the series, which then shows the rewritten file's 45 rows and
    // stays on security 3.
    EXPECT_EQ(m_document.Bars().Series().rowCount, 45);
    EXPECT_EQ(m_document.Bars().GetCurrentIndex(), 3);
    EXPECT_EQ(m_document.Bars().GetHideBadData(), 1);
}

TEST_F(ViewOptionsTest, ColourControlsDrawSwatchesNamesAndBorders) {
    Show();
    ui().colorsButton->click();
    CColorListBox* list = m_dialog->ColorList();
    list->setCurrentRow(1);
    QApplication::processEvents();
    // The grab is taken after row 1 becomes current and events are processed, so the selected item
    // is drawn highlighted.
    const QImage items = list->viewport()->grab().toImage();
    for (int element = 0; element < 3; ++element) {
        const int top = list->visualItemRect(list->item(element)).top();
        // Each item is 20 pixels high. The swatch's colour is sampled at (10, top + 10), its black
        // border at (3, top + 3), and the window colour at x = 1.
        EXPECT_EQ(list->visualItemRect(list->item(element)).height(), 20);
        const QColor swatch = items.pixelColor(10, top + 10);
        const ColorRef expected = m_document.Bars().GetElementColor(element);
        EXPECT_EQ(swatch, QColor(RedOf(expected), GreenOf(expected), BlueOf(expected))) << element;
        EXPECT_EQ(items.pixelColor(3, top + 3), QColor(0, 0, 0)) << "the swatch's border";
        // The swatch column keeps the window colour, also on the selected item.
        EXPECT_EQ(items.pixelColor(1, top + 10), list->palette().color(QPalette::Base)) << element;
    }
    const int selectedTop = list->visualItemRect(list->item(1)).top();
    // Near its right edge, the selected row shows the highlight colour, while its swatch column
    // keeps the base colour.
    EXPECT_EQ(items.pixelColor(list->viewport()->width() - 3, selectedTop + 10),
              list->palette().color(QPalette::Highlight));

    for (int k = 0; k < 8; ++k) {
        CColorButton* button = m_dialog->PaletteButton(k);
        const QImage face = button->grab().toImage();
        const ColorRef expected = PaletteColor(k);
        EXPECT_EQ(face.pixelColor(face.width() / 2, face.height() / 2),
                  QColor(RedOf(expected), GreenOf(expected), BlueOf(expected)))
            << k;
        // Each palette button's centre shows PaletteColor(k), and its corner pixel is black.
        EXPECT_EQ(face.pixelColor(0, 0), QColor(0, 0, 0));
    }
}

}  // namespace
