// An open quote directory that changes on disk: the chart follows it.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <cstdio>
#include <filesystem>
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
    // Waits for the watcher to have looked at the files once things settled.
    bool Looked(QSignalSpy& looks) { return looks.wait(5000) || looks.count() > 0; }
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
    QSignalSpy looks(&m_document.Watcher(), &DirectoryWatcher::Looked);
    TruncateFile(m_quotes.File("MASTER"), MasterOffset(3) - 20);
    ASSERT_TRUE(Looked(looks));
    EXPECT_EQ(m_document.Bars().GetSymbolCount(), 3);
    EXPECT_EQ(Series().rowCount, 10);
    WriteFileBytes(m_quotes.File("MASTER"), master);
    WriteFileBytes(m_quotes.File("F2.DAT"),
                   EncodeDataFile(SimpleBars(40), DefaultFieldOrder(28), 28));
    ASSERT_TRUE(Updated(updates));
    EXPECT_EQ(Series().rowCount, 40);
    EXPECT_TRUE(m_notifier.messages.empty());
}

// A security whose data file holds only its header, or is missing for a moment, shows its records
// once they come: also when they come between the failed load and the start of the watch.
TEST_F(DirectoryWatchTest, ASecurityThatFailedToLoadIsLoadedWhenItsRecordsCome) {
    const std::string records = ReadFileBytes(m_quotes.File("F3.DAT"));
    CBars& bars = m_document.Bars();
    for (bool missing : {false, true}) {
        for (bool beforeTheWatch : {false, true}) {
            const std::string row = std::string(missing ? "missing" : "header only") +
                                    (beforeTheWatch ? ", records before the watch" : "");
            if (missing)
                std::remove(m_quotes.File("F3.DAT").c_str());
            else
                WriteFileBytes(m_quotes.File("F3.DAT"), records.substr(0, 28));
            bars.MoveSymbolIndex(2 - bars.GetCurrentIndex());  // CCC
            ASSERT_FALSE(bars.IsSeriesLoaded()) << row;
            QSignalSpy updates(&m_document, &CGraftonDoc::AllViewsNeedUpdate);
            if (beforeTheWatch)
                WriteFileBytes(m_quotes.File("F3.DAT"), records);
            m_document.FollowCurrentSecurity();
            if (!beforeTheWatch)
                WriteFileBytes(m_quotes.File("F3.DAT"), records);
            ASSERT_TRUE(Updated(updates)) << row;
            ASSERT_TRUE(bars.IsSeriesLoaded()) << row;
            EXPECT_EQ(Series().rowCount, 40) << row;
            bars.MoveSymbolIndex(-2);  // away to AAA before the next case
            m_document.FollowCurrentSecurity();
        }
    }
}

// The whole folder replaced: moved away with another put in its place at once, or moved away and
// a new one made a while later. The new folder's table is read, and a MASTER then rewritten in
// place in it is followed too.
TEST_F(DirectoryWatchTest, AFolderReplacedAsAWholeIsFollowed) {
    const std::string folder = m_quotes.path();
    int securities = 3;
    auto writeDirectory = [](const std::string& path, int count) {
        QuoteDirectoryWriter writer;
        for (int i = 0; i < count; ++i)
            writer.AddSecurity(SimpleSecurity("S" + std::to_string(i), "NAME", 40));
        std::filesystem::create_directories(path);
        writer.Write(path);
    };
    for (bool atOnce : {true, false}) {
        const char* row = atOnce ? "at once" : "a while later";
        writeDirectory(folder + ".new", ++securities);
        QSignalSpy updates(&m_document, &CGraftonDoc::AllViewsNeedUpdate);
        QSignalSpy looks(&m_document.Watcher(), &DirectoryWatcher::Looked);
        std::filesystem::rename(folder, folder + ".old");
        if (!atOnce) {
            ASSERT_TRUE(Looked(looks)) << row;  // the folder has been seen gone
        }
        std::filesystem::rename(folder + ".new", folder);
        ASSERT_TRUE(Updated(updates)) << row;
        EXPECT_EQ(m_document.Bars().GetSymbolCount(), securities) << row;
        std::filesystem::remove_all(folder + ".old");

        updates.clear();
        writeDirectory(folder + ".staging", ++securities);
        std::filesystem::copy_file(folder + ".staging/F" + std::to_string(securities) + ".DAT",
                                   folder + "/F" + std::to_string(securities) + ".DAT");
        WriteFileBytes(folder + "/MASTER", ReadFileBytes(folder + ".staging/MASTER"));
        std::filesystem::remove_all(folder + ".staging");
        ASSERT_TRUE(Updated(updates)) << row;
        EXPECT_EQ(m_document.Bars().GetSymbolCount(), securities) << row;
    }
}

// A downloader replaces MASTER with one whose third entry has an empty symbol, as vendors' files
// have: the table read again gives it the symbol of the repair, and MASTER stays as written.
TEST_F(DirectoryWatchTest, AMasterReadAgainIsRepairedInMemoryOnly) {
    std::string downloaded = ReadFileBytes(m_quotes.File("MASTER"));
    downloaded.replace(MasterOffset(3, kSymbolOffset), 16, std::string(16, ' '));
    QSignalSpy updates(&m_document, &CGraftonDoc::AllViewsNeedUpdate);
    WriteFileBytes(m_quotes.File("download.tmp"), downloaded);
    std::rename(m_quotes.File("download.tmp").c_str(), m_quotes.File("MASTER").c_str());
    ASSERT_TRUE(Updated(updates));
    EXPECT_STREQ(m_document.Bars().GetSymbol(2), "THIRD");
    EXPECT_EQ(ReadFileBytes(m_quotes.File("MASTER")), downloaded);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_quotes.path()))
        ++files;
    EXPECT_EQ(files, 4);  // MASTER and three data files
}

}  // namespace
