// The slide show: its dialog and its full-screen window; and the About box with its links.

#include <gtest/gtest.h>

#include <cstdio>

#include <QApplication>
#include <QTest>

#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include "tests/support/document_fixture.h"
#include "tests/support/modal.h"

#include "dialogs/aboutdlg.h"
#include "dialogs/sshowdlg.h"
#include "dialogs/statlink.h"
#include "ui_sshowdlg.h"

namespace {

// Two rounds check that each new dialog starts at "1", whatever the previous one accepted. "0" and
// "6" are rejected with a message box, answered by MessageBoxAnswerer, and the dialog stays open.
// "3" is accepted and stored in m_seconds.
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

// The fixture opens a document of three securities and routes the static s_beep hook to a counter.
// TearDown closes any show still alive and restores s_beep to QApplication::beep, since a static
// hook holding this would outlive the fixture.
class SlideShowTest : public DocumentFixture {
protected:
    void SetUp() override {
        Open({{"AAA", "FIRST"}, {"BBB", "SECOND"}, {"CCC", "THIRD"}});
        CSlideShowWnd::s_beep = [this] { ++m_beeps; };
    }
    void TearDown() override {
        // A QPointer is null once its show has deleted itself, so only shows still running are
        // closed.
        for (const QPointer<CSlideShowWnd>& show : m_shows) {
            if (show)
                show->close();
        }
        QApplication::processEvents();
        CSlideShowWnd::s_beep = [] { QApplication::beep(); };
    }
    CSlideShowWnd* Start(int seconds) {
        // The show has no parent and deletes itself when it ends, so the fixture keeps only
        // guarded pointers to it.
        auto* show = new CSlideShowWnd(m_document.Bars(), m_document.Navigator(), nullptr);
        QObject::connect(show, &CSlideShowWnd::Ended, [this] { ++m_ends; });
        m_shows.push_back(show);
        // Create takes seconds; the timer period is seconds × 1000 ms, for example 2 gives 2000.
        EXPECT_TRUE(show->Create(seconds));
        return show;
    }
    int m_beeps = 0;
    int m_ends = 0;
    std::vector<QPointer<CSlideShowWnd>> m_shows;
};

// Moving to index 2 first shows that a show always starts at row 0. With three rows, the third
// tick finds no next row: it beeps once, emits Ended, leaves the index at 2, and the window
// deletes itself.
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
    EXPECT_TRUE(QTest::qWaitFor([&show] { return show.isNull(); }));  // deleted itself
}

// Space toggles the pause, and a paused tick does not step. Other keys and a left click neither
// end nor step the show.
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

// Escape ends a paused show at once. Ended is emitted exactly once and no beep sounds.
TEST_F(SlideShowTest, EscapeEndsAtOnceEvenWhilePausedWithoutABeep) {
    QPointer<CSlideShowWnd> show = Start(1);
    QTest::keyClick(show, Qt::Key_Space);
    QTest::keyClick(show, Qt::Key_Escape);
    EXPECT_EQ(m_ends, 1);
    EXPECT_EQ(m_beeps, 0);
    EXPECT_TRUE(QTest::qWaitFor([&show] { return show.isNull(); }));
}

// A security that cannot be read shows its failure on the show itself, which keeps stepping and
// keeps the keyboard; the engine's messages go back to the window when the show ends.
TEST_F(SlideShowTest, AnUnreadableSecurityIsShownOnTheShowWhichGoesOn) {
    // Deleting the second security's data file makes its read fail when the show steps to it. The
    // message goes to the show, not to the notifier, and the next good step clears it.
    std::remove(m_quotes.File("F2.DAT").c_str());
    QPointer<CSlideShowWnd> show = Start(1);
    show->OnTimer();
    EXPECT_EQ(m_document.Bars().GetCurrentIndex(), 1);
    EXPECT_EQ(
        show->Message().toStdString(),
        "Read failed for symbol BBB\n" + m_quotes.File("F2.DAT") + ": No such file or directory");
    EXPECT_TRUE(m_notifier.messages.empty());
    QImage shot(show->size(), QImage::Format_RGB32);
    show->render(&shot);
    // The point sampled is just above the message text, inside its dark box.
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2 - shot.height() / 40 - 8),
              QColor(48, 0, 0));  // the message's box, above its text
    show->OnTimer();
    EXPECT_EQ(m_document.Bars().GetCurrentIndex(), 2);
    EXPECT_TRUE(show->Message().isEmpty());
    QTest::keyClick(show, Qt::Key_Escape);
    EXPECT_EQ(m_ends, 1);
    // Once the show ends, the bars report through the document's notifier again.
    EXPECT_EQ(m_document.Bars().GetNotifier(), &m_notifier);
}

TEST(AboutBoxTest, LinksAreBlueUntilFollowedAndRememberItForTheRun) {
    std::vector<QUrl> opened;
    bool succeed = true;
    // The static hook records each URL and returns succeed in place of the desktop. The two
    // counters, passed by reference, carry the visited state from one dialog to the next.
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
        // Two clicks on the e-mail link open the same mailto URL twice; a repeated click is not
        // suppressed.
        about.EmailLink()->Click();
        about.EmailLink()->Click();
        ASSERT_EQ(opened.size(), 3u);
        EXPECT_EQ(opened[1].toString(), "mailto:grafton@brindlewood-software.example");
        EXPECT_EQ(opened[2], opened[1]);
    }
    {
        CAboutDialog again(emailVisited, webVisited);
        again.show();
        QApplication::processEvents();
        again.WebLink()->grab();
        // The second dialog finds webVisited set and draws the link in purple instead of blue.
        EXPECT_EQ(again.WebLink()->palette().color(QPalette::WindowText), QColor(128, 0, 128));
        EXPECT_EQ(again.findChild<QLabel*>("versionLabel")->text(),
                  "Grafton Version " GRAFTON_VERSION);
        EXPECT_EQ(again.m_description,
                  "Quickly view and print quotes stored in MetaStock or CompuTrac format by "
                  "opening a file of the name \"master\".");
    }
    // A link the desktop cannot open keeps its colour.
    succeed = false;
    int freshVisited = 0;
    // Both counters share one int; a failed open leaves it at 0, so the link stays unvisited.
    CAboutDialog failing(freshVisited, freshVisited);
    failing.WebLink()->Click();
    EXPECT_EQ(freshVisited, 0);
    // Resetting the hook keeps later tests from calling a lambda that refers to this test's dead
    // locals.
    CStaticLink::s_openUrl = [](const QUrl&) { return false; };
}

TEST(AboutBoxTest, AWebLinkIsHandedOverUnchanged) {
    QUrl opened;
    CStaticLink::s_openUrl = [&](const QUrl& url) {
        opened = url;
        return true;
    };
    int emailVisited = 0, webVisited = 0;
    CAboutDialog about(emailVisited, webVisited);
    about.WebLink()->Click();
    // The web link's URL reaches the hook exactly as the dialog holds it.
    EXPECT_EQ(opened.toString(), "https://www.brindlewood-software.example/grafton");
    CStaticLink::s_openUrl = [](const QUrl&) { return false; };
}

}  // namespace
