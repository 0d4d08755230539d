// The quote directory is only ever read: a session of everything the program does leaves every
// file of it as it was and adds none.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include "app/graftonapp.h"
#include "app/graftondoc.h"
#include "app/mainframe.h"
#include "dialogs/color_button.h"
#include "dialogs/color_list_box.h"
#include "dialogs/gotodlg.h"
#include "dialogs/sshowdlg.h"
#include "dialogs/voptdlg.h"
#include "platform/settings_store.h"
#include "tests/support/file_bytes.h"
#include "tests/support/modal.h"
#include "tests/support/recording_notifier.h"
#include "tests/support/temp_dir.h"
#include "tools/sample_quotes.h"
#include "ui_voptdlg.h"
#include "view/graftonview.h"

namespace {

// Turns the std::string paths that TempDir hands out into the QString form the application's calls
// take.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Walks every top-level widget and returns the first visible slide show window, or nullptr when
// none is on screen; the test asserts on that null before it drives the show.
CSlideShowWnd* FindSlideShow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* show = qobject_cast<CSlideShowWnd*>(widget); show && show->isVisible())
            return show;
    }
    return nullptr;
}

// The session's settings and the PDF go to their own temporary directories, so any file written
// under the quote directory shows up as a difference between the two snapshots.
TEST(ReadOnlyTest, AWholeSessionWritesNothingInTheQuoteDirectory) {
    TempDir quotes, config, out;
    WriteSampleQuoteDirectory(quotes.path());
    const auto before = SnapshotTree(quotes.path());

    RecordingNotifier notifier;
    CGraftonApp app(Q(config.path()), &notifier);
    CGraftonApp::StartOptions options;
    options.file = Q(quotes.File("MASTER"));
    options.showSplash = false;
    ASSERT_TRUE(app.InitInstance(options));
    QApplication::processEvents();
    CBars& bars = app.Document().Bars();

    // Every security, forward and back.
    for (int i = 0; i < bars.GetSymbolCount() + 2; ++i)
        app.View().OnSelectNext();
    // The loop steps two more times than there are securities, so this checks that stepping
    // forward stops at the last index rather than wrapping to the first.
    EXPECT_EQ(bars.GetCurrentIndex(), bars.GetSymbolCount() - 1);
    for (int i = 0; i < 5; ++i)
        app.View().OnSelectPrevious();

    // Go To with a re-sort.
    WhenModalAppears<CGoToDialog>([](CGoToDialog* dialog) {
        // The handler has to be registered before OnGoTo runs, because the dialog is modal and
        // blocks the caller until it closes; here it picks the symbol sort, then row 10, and
        // accepts.
        dialog->findChild<QRadioButton*>("symbolRadio")->click();
        dialog->List()->setCurrentRow(10);
        dialog->accept();
    });
    app.Document().OnGoTo(&app.Frame());

    // Options and colours, hide-bad-data included.
    WhenModalAppears<CViewOptionsDialog>([](CViewOptionsDialog* dialog) {
        // Turns on hiding bad data, opens the colour page, and gives the first listed item the
        // second palette colour, so saving these options runs during the session.
        dialog->Controls().hideBadDataCheck->setChecked(true);
        dialog->OnColors();
        dialog->ColorList()->setCurrentRow(0);
        dialog->PaletteButton(1)->click();
        dialog->accept();
    });
    app.Document().OnViewOptions(&app.Frame());
    EXPECT_EQ(bars.GetHideBadData(), 1);

    // Printing to a PDF file elsewhere, and the preview.
    QPrinter& printer = app.Printer();
    // The PDF's path is set inside the separate output directory, so printing writes its file
    // outside the quote directory.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Q(out.File("chart.pdf")));
    EXPECT_TRUE(app.View().PrintChart(printer));
    // The preview is rejected from a 50 ms timer, so its modal loop can start before the dialog
    // closes and OnFilePrintPreview returns.
    WhenModalAppears<QPrintPreviewDialog>(
        [](QPrintPreviewDialog* preview) { QTimer::singleShot(50, preview, &QDialog::reject); });
    app.View().OnFilePrintPreview(printer);

    // A slide show of a few charts.
    WhenModalAppears<CSlideShowDialog>([](CSlideShowDialog* dialog) { dialog->accept(); });
    app.OnViewSlideShow();
    CSlideShowWnd* show = FindSlideShow();
    ASSERT_NE(show, nullptr);
    // Each OnTimer call moves the show on by hand instead of waiting for its timer; Escape then
    // closes the window.
    show->OnTimer();
    show->OnTimer();
    QTest::keyClick(show, Qt::Key_Escape);
    QApplication::processEvents();

    // An empty notifier means nothing was reported to the user at any step of the session.
    EXPECT_TRUE(notifier.messages.empty());
    EXPECT_EQ(SnapshotTree(quotes.path()), before);
}

// Each damaged Grafton.ini must still let the document open its series, silently, with every view
// option clamped or defaulted into range: bar space 2 to 10, both moving-average lengths 2 to 50,
// flags 0 or 1, and colour indexes 0 to 7.
TEST(DamagedSettingsTest, GiveDefaultsOrValuesWithinRange) {
    using namespace std::string_literals;
    // The s suffix applies to the whole joined first literal, so its embedded zero bytes stay in
    // the std::string rather than ending it.
    const std::string cases[] = {
        "\x00\xff\x01[ViewOptions\x00]\n\xfe\xfd"
        "BarSpace=\x00\x01\n"s,
        "[ViewOptions]\nColors=" + std::string(1 << 20, '7') +
            "\nBarSpace=" + std::string(1 << 20, '9') + "\n",
        "[ViewOptions]\nBarSpace=-2147483648\nMA1Length=0\nMA2Length=99999999999\nShowVolume=-7\n"
        "HideBadData=2\nColors=9x;77-1234\n",
        "[ViewOptions]\nColors=\"0,1,2,3,4\"\nBarSpace=1e9\nMA1Length=  +12  \n",
    };
    for (const std::string& content : cases) {
        TempDir config, quotes;
        WriteSampleQuoteDirectory(quotes.path());
        const std::string folder = config.File("Brindlewood Software");
        std::filesystem::create_directories(folder);
        // The damaged text goes into a company-named folder under the config directory, and the
        // store opened on that same directory reads it through the key below.
        WriteFileBytes(folder + "/Grafton.ini", content);
        RecordingNotifier notifier;
        SettingsStore store(Q(config.path()));
        ASSERT_TRUE(store.OpenKey("Software\\Brindlewood Software\\Grafton").ok);
        CGraftonDoc document(store, notifier);
        ASSERT_TRUE(document.OnOpenDocument(Q(quotes.File("MASTER"))));
        const CBars& bars = document.Bars();
        EXPECT_GE(bars.GetBarSpace(), 2);
        EXPECT_LE(bars.GetBarSpace(), 10);
        for (int length : {bars.GetMA1Length(), bars.GetMA2Length()}) {
            EXPECT_GE(length, 2);
            EXPECT_LE(length, 50);
        }
        for (int flag :
             {bars.GetShowVolume(), bars.GetShowMA1(), bars.GetShowMA2(), bars.GetHideBadData()}) {
            EXPECT_TRUE(flag == 0 || flag == 1);
        }
        for (int index : bars.ScreenColorSet()) {
            EXPECT_GE(index, 0);
            EXPECT_LE(index, 7);
        }
        EXPECT_TRUE(bars.IsSeriesLoaded());
        EXPECT_TRUE(notifier.messages.empty());
    }
}

}  // namespace
