// An open quote directory that changes on disk: the chart follows it.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <fstream>

#include "tests/support/document_fixture.h"
#include "tests/support/file_bytes.h"

namespace {

// AAA, BBB and CCC of 40 days each (closes 1 to 40); BBB is on show.
class DirectoryWatchTest : public DocumentFixture {
protected:
    void SetUp() override {
        Open({{"AAA", "FIRST"}, {"BBB", "SECOND"}, {"CCC", "THIRD"}});
        m_document.Bars().MoveSymbolIndex(1);
        m_document.FollowCurrentSecurity();
    }
    // Waits for the document to take a change in.
    bool Updated(QSignalSpy& updates) {
        return QTest::qWaitFor([&updates] { return updates.count() > 0; }, 5000);
    }
    const PriceSeries& Series() { return m_document.Bars().Series(); }
};

TEST_F(DirectoryWatchTest, ARecordAppendedToTheSecurityOnShowAppears) {
    QSignalSpy updates(&m_document, &CGraftonDoc::AllViewsNeedUpdate);
    QuoteBar bar = SimpleBars(41).back();
    bar.close = 99.0f;
    {
        std::ofstream out(m_quotes.File("F2.DAT"), std::ios::binary | std::ios::app);
        const std::string record = EncodeDataFile({bar}, DefaultFieldOrder(28), 28);
        out << record.substr(28);
    }
    SetLastRecordNumber(m_quotes.File("F2.DAT"), 42);
    ASSERT_TRUE(Updated(updates));
    EXPECT_EQ(Series().rowCount, 41);
    EXPECT_EQ(Series().close[40], 99.0f);
    EXPECT_EQ(m_document.Bars().GetCurrentIndex(), 1);
    EXPECT_TRUE(m_notifier.messages.empty());
}

TEST_F(DirectoryWatchTest, ARewrittenMasterIsReadAgainKeepingTheSecurityOnShow) {
    QSignalSpy updates(&m_document, &CGraftonDoc::AllViewsNeedUpdate);
    // A vendor tool writes the table anew with a security in front, replacing MASTER by a rename.
    QuoteDirectoryWriter writer;
    writer.AddSecurity(SimpleSecurity("NEW", "NEWCOMER", 5));
    writer.AddSecurity(SimpleSecurity("AAA", "FIRST", 40));
    writer.AddSecurity(SimpleSecurity("BBB", "SECOND", 40));
    writer.AddSecurity(SimpleSecurity("CCC", "THIRD", 40));
    TempDir staging;
    writer.Write(staging.path());
    for (const char* name : {"F1.DAT", "F2.DAT", "F3.DAT", "F4.DAT"}) {
        std::rename(staging.File(name).c_str(), m_quotes.File(name).c_str());
    }
    std::rename(staging.File("MASTER").c_str(), m_quotes.File("MASTER").c_str());
    ASSERT_TRUE(Updated(updates));
    EXPECT_EQ(m_document.Bars().GetSymbolCount(), 4);
    EXPECT_EQ(m_document.Bars().GetCurrentIndex(), 2);
    EXPECT_STREQ(m_document.Bars().GetSymbol(2), "BBB");
    EXPECT_EQ(Series().rowCount, 40);
    EXPECT_TRUE(m_notifier.messages.empty());
}

// Caught half-written, a data file shows the records it holds and a MASTER file changes nothing;
// neither says a word, and the finished files are taken when they come.
TEST_F(DirectoryWatchTest, FilesCaughtHalfWrittenShowWhatTheyHold) {
    QSignalSpy updates(&m_document, &CGraftonDoc::AllViewsNeedUpdate);
    TruncateFile(m_quotes.File("F2.DAT"), 28 * 11 + 13);
    ASSERT_TRUE(Updated(updates));
    EXPECT_EQ(Series().rowCount, 10);
    EXPECT_EQ(Series().close[9], 10.0f);

    updates.clear();
    const std::string master = ReadFileBytes(m_quotes.File("MASTER"));
    TruncateFile(m_quotes.File("MASTER"), MasterOffset(3) - 20);
    QTest::qWait(DirectoryWatcher::kSettleMilliseconds * 3);
    EXPECT_EQ(m_document.Bars().GetSymbolCount(), 3);
    EXPECT_EQ(Series().rowCount, 10);
    WriteFileBytes(m_quotes.File("MASTER"), master);
    WriteFileBytes(m_quotes.File("F2.DAT"),
                   EncodeDataFile(SimpleBars(40), DefaultFieldOrder(28), 28));
    ASSERT_TRUE(Updated(updates));
    EXPECT_EQ(Series().rowCount, 40);
    EXPECT_TRUE(m_notifier.messages.empty());
}

}  // namespace
