/*
 * Tests how opening a quote directory's MASTER file sets up the document: view options from the
 * settings store are applied to the bars and brought into range, a colour string is taken only at
 * ten characters, and failures are reported through the recording notifier. SetUp writes a
 * directory of two securities, AAA and BBB, with 40 bars each. Each test may store options with
 * SetOption, then calls OnOpenDocument and checks the bars and the notifier's messages. Options
 * stored after an open take effect only at the next open.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/graftondoc.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/recording_notifier.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

namespace {

// Turns the std::string paths of TempDir into the QString that the store and the document take.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Opens the product key in the temporary store so that options written by SetOption land
        // in it.
        m_store.OpenKey(QLatin1String(SettingsKeys::kProductKeyPath));
        // Each security gets its own data file; AAA's is F1.DAT, which one test deletes.
        QuoteDirectoryWriter writer;
        writer.AddSecurity(SimpleSecurity("AAA", "FIRST", 40));
        writer.AddSecurity(SimpleSecurity("BBB", "SECOND", 40));
        writer.Write(m_quotes.path());
    }
    void SetOption(const char* name, const QString& value) {
        m_store.SetString(QLatin1String(SettingsKeys::kViewOptions), QLatin1String(name), value);
    }
    // Declaration order matters: the directories are built before m_store uses m_config's path,
    // and the store and notifier exist before m_document takes references to them.
    TempDir m_config;
    TempDir m_quotes;
    SettingsStore m_store{Q(m_config.path())};
    RecordingNotifier m_notifier;
    CGraftonDoc m_document{m_store, m_notifier};
};

TEST_F(DocumentTest, FirstRunWithAnEmptyStoreUsesTheDefaults) {
    ASSERT_TRUE(m_document.OnOpenDocument(Q(m_quotes.File("MASTER"))));
    const CBars& bars = m_document.Bars();
    EXPECT_EQ(bars.GetHideBadData(), 0);
    EXPECT_EQ(bars.GetShowVolume(), 1);
    EXPECT_EQ(bars.GetShowMA1(), 1);
    EXPECT_EQ(bars.GetShowMA2(), 1);
    EXPECT_EQ(bars.GetBarSpace(), 4);
    EXPECT_EQ(bars.GetMA1Length(), 10);
    EXPECT_EQ(bars.GetMA2Length(), 20);
    EXPECT_EQ(bars.ScreenColorSet(), kDefaultScreenColors);
    EXPECT_EQ(bars.GetSymbolCount(), 2);
    EXPECT_TRUE(bars.IsSeriesLoaded());
    EXPECT_TRUE(m_notifier.messages.empty());
}

TEST_F(DocumentTest, StoredOptionsAndTenDigitColorsAreApplied) {
    SetOption(SettingsKeys::kHideBadData, "1");
    SetOption(SettingsKeys::kShowVolume, "0");
    SetOption(SettingsKeys::kShowMA2, "0");
    SetOption(SettingsKeys::kBarSpace, "7");
    SetOption(SettingsKeys::kMA1Length, "5");
    SetOption(SettingsKeys::kMA2Length, "30");
    SetOption(SettingsKeys::kColors, "7012345670");
    ASSERT_TRUE(m_document.OnOpenDocument(Q(m_quotes.File("MASTER"))));
    const CBars& bars = m_document.Bars();
    EXPECT_EQ(bars.GetHideBadData(), 1);
    EXPECT_EQ(bars.GetShowVolume(), 0);
    EXPECT_EQ(bars.GetShowMA1(), 1);
    EXPECT_EQ(bars.GetShowMA2(), 0);
    EXPECT_EQ(bars.GetBarSpace(), 7);
    EXPECT_EQ(bars.GetMA1Length(), 5);
    EXPECT_EQ(bars.GetMA2Length(), 30);
    // Each character of the stored string becomes one entry of the colour set, in order.
    EXPECT_EQ(bars.ScreenColorSet(), (ColorSet{7, 0, 1, 2, 3, 4, 5, 6, 7, 0}));
    // Closes 1 to 5 average (1+2+3+4+5)/5 = 3, which is why the five-bar length must already be
    // set when the series loads.
    EXPECT_EQ(bars.MA1()[4], 3.0f);  // loaded after the options: averaged over 5
}

TEST_F(DocumentTest, ColorsOfAnyOtherLengthAreIgnored) {
    // Nine characters, eleven, empty, and ten with a space in them; the last passes the length
    // test below, so its result is not checked.
    for (const char* colors : {"701234567", "70123456701", "", "7012345 67"}) {
        SetOption(SettingsKeys::kColors, QLatin1String(colors));
        // A new document is made for each value, reading the same store.
        CGraftonDoc document(m_store, m_notifier);
        ASSERT_TRUE(document.OnOpenDocument(Q(m_quotes.File("MASTER"))));
        if (std::strlen(colors) != 10) {
            EXPECT_EQ(document.Bars().ScreenColorSet(), kDefaultScreenColors) << colors;
        }
    }
}

TEST_F(DocumentTest, OutOfRangeValuesAreBroughtWithinTheDialogsRanges) {
    SetOption(SettingsKeys::kHideBadData, "5");
    SetOption(SettingsKeys::kShowVolume, "-1");
    SetOption(SettingsKeys::kBarSpace, "0");
    SetOption(SettingsKeys::kMA1Length, "-3");
    SetOption(SettingsKeys::kMA2Length, "5000");
    // None of these ten characters is a digit from 0 to 7, so the whole set is rejected.
    SetOption(SettingsKeys::kColors, "89:;<=>?@A");  // nothing in 0 to 7
    ASSERT_TRUE(m_document.OnOpenDocument(Q(m_quotes.File("MASTER"))));
    const CBars& bars = m_document.Bars();
    EXPECT_EQ(bars.GetHideBadData(), 1);
    EXPECT_EQ(bars.GetShowVolume(), 1);
    // Bar space stays within 2 to 10 (0 gives 2 here, 11 gives 10 below); an MA1 length of -3
    // gives 2, and an MA2 length of 5000 gives 50.
    EXPECT_EQ(bars.GetBarSpace(), 2);
    EXPECT_EQ(bars.GetMA1Length(), 2);
    EXPECT_EQ(bars.GetMA2Length(), 50);
    EXPECT_EQ(bars.ScreenColorSet(), kDefaultScreenColors);
    SetOption(SettingsKeys::kBarSpace, "11");
    // Reopening the same document picks up the new value, so the options are read on every open.
    ASSERT_TRUE(m_document.OnOpenDocument(Q(m_quotes.File("MASTER"))));
    EXPECT_EQ(m_document.Bars().GetBarSpace(), 10);
}

TEST_F(DocumentTest, AFileNotNamedMasterIsRefusedButTheOpenSucceeds) {
    ASSERT_TRUE(m_document.OnOpenDocument(Q(m_quotes.File("MASTER"))));
    // This open returns true but empties the table and shows a message with no icon.
    ASSERT_TRUE(m_document.OnOpenDocument(Q(m_quotes.File("F1.DAT"))));
    ASSERT_EQ(m_notifier.messages.size(), 1u);
    EXPECT_EQ(m_notifier.messages[0].text, "You have not selected a file named \"MASTER\"");
    EXPECT_EQ(m_notifier.messages[0].icon, MessageIcon::kNone);
    EXPECT_EQ(m_document.Bars().GetSymbolCount(), 0);
    EXPECT_FALSE(m_document.Bars().IsSeriesLoaded());
}

TEST_F(DocumentTest, AMasterWhoseFirstSecurityFailsLoadsTheTableOnly) {
    // With F1.DAT gone, AAA cannot be read, so the two-row table loads with no series and one
    // error is reported.
    std::filesystem::remove(m_quotes.File("F1.DAT"));
    ASSERT_TRUE(m_document.OnOpenDocument(Q(m_quotes.File("MASTER"))));
    EXPECT_EQ(m_notifier.Texts(), std::vector<std::string>{"Read failed for symbol AAA"});
    EXPECT_EQ(m_notifier.messages[0].icon, MessageIcon::kError);
    EXPECT_EQ(m_document.Bars().GetSymbolCount(), 2);
    EXPECT_FALSE(m_document.Bars().IsSeriesLoaded());
}

TEST_F(DocumentTest, AFileThatCannotBeOpenedFailsAndChangesNothing) {
    ASSERT_TRUE(m_document.OnOpenDocument(Q(m_quotes.File("MASTER"))));
    // A missing path and a directory each fail with their own message, and the table and series
    // from the first open stay in place.
    EXPECT_FALSE(m_document.OnOpenDocument(Q(m_quotes.File("NOWHERE/MASTER"))));
    EXPECT_FALSE(m_document.OnOpenDocument(Q(m_quotes.path())));  // a directory
    ASSERT_EQ(m_notifier.messages.size(), 2u);
    EXPECT_EQ(m_notifier.messages[0].icon, MessageIcon::kError);
    EXPECT_EQ(m_document.Bars().GetSymbolCount(), 2);
    EXPECT_TRUE(m_document.Bars().IsSeriesLoaded());
}

TEST_F(DocumentTest, LowerCaseMasterIsAccepted) {
    // The name check accepts lower case as well as upper case.
    std::filesystem::rename(m_quotes.File("MASTER"), m_quotes.File("master"));
    ASSERT_TRUE(m_document.OnOpenDocument(Q(m_quotes.File("master"))));
    EXPECT_EQ(m_document.Bars().GetSymbolCount(), 2);
    EXPECT_TRUE(m_notifier.messages.empty());
}

}  // namespace
