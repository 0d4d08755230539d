// The watch lists' folder as it may be found: files that are no lists (a link to a device, a FIFO,
// a folder, a file over the size), hand-made file names, and a second window writing the same
// lists.

#include "lists/watch_lists.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

namespace {

using Symbols = std::vector<std::string>;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

class WatchListFolderTest : public ::testing::Test {
protected:
    // The lists' folder of the quote directory, made.
    std::string Folder() {
        WatchLists lists(Q(m_data.path()));
        lists.SetDirectory(Q(m_quotes.path()));
        const std::string folder = lists.Folder().toStdString();
        std::filesystem::create_directories(folder);
        return folder;
    }
    void Open(WatchLists& lists) { lists.SetDirectory(Q(m_quotes.path())); }
    TempDir m_data;
    TempDir m_quotes;
};

TEST_F(WatchListFolderTest, FilesThatAreNoListsAreSkippedWithTheReasonAndNeverReplaced) {
    const std::string folder = Folder();
    WriteFileBytes(folder + "/Good.txt", "GC\n");
    std::filesystem::create_symlink("/dev/zero", folder + "/Zero.txt");
    ASSERT_EQ(mkfifo((folder + "/Pipe.txt").c_str(), 0644), 0);
    std::filesystem::create_directory(folder + "/Folder.txt");
    const std::string huge(kMaxListFileSize + 1, '\n');
    WriteFileBytes(folder + "/Huge.txt", huge);
    const auto untouched = [&] {
        EXPECT_TRUE(std::filesystem::is_symlink(folder + "/Zero.txt"));
        EXPECT_TRUE(std::filesystem::is_fifo(folder + "/Pipe.txt"));
        EXPECT_TRUE(std::filesystem::is_directory(folder + "/Folder.txt"));
        EXPECT_EQ(ReadFileBytes(folder + "/Huge.txt").size(), huge.size());
    };

    WatchLists lists(Q(m_data.path()));
    QElapsedTimer read;
    read.start();
    Open(lists);
    EXPECT_LT(read.elapsed(), 5000);
    EXPECT_EQ(lists.Names(), QStringList{"Good"});
    EXPECT_EQ(
        lists.Skipped(),
        (QStringList{"Folder.txt: it is not a regular file", "Huge.txt: it is larger than 4 MiB",
                     "Pipe.txt: it is not a regular file", "Zero.txt: it is not a regular file"}));

    // New, Rename and Import look at the folder: a skipped file's name is refused with the
    // reason, in any letter case, and no file is replaced.
    QString error;
    EXPECT_FALSE(lists.Create(QStringLiteral("zero"), {"IBM"}, &error));
    EXPECT_TRUE(error.contains("Zero.txt") && error.contains("not a regular file"))
        << error.toStdString();
    EXPECT_FALSE(lists.Rename(QStringLiteral("Good"), QStringLiteral("Huge"), &error));
    EXPECT_TRUE(error.contains("larger than")) << error.toStdString();
    EXPECT_EQ(lists.FreeName(QStringLiteral("Pipe")), "Pipe (2)");
    TempDir files;
    WriteFileBytes(files.File("Folder.txt"), "MSFT\n");
    QString name;
    ASSERT_TRUE(lists.Import(Q(files.File("Folder.txt")), &name, &error)) << error.toStdString();
    EXPECT_EQ(name, "Folder (2)");
    // A file put there since the lists were read is not replaced either.
    WriteFileBytes(folder + "/Later.txt", "X\n");
    EXPECT_FALSE(lists.Create(QStringLiteral("Later"), {"IBM"}, &error));
    EXPECT_EQ(ReadFileBytes(folder + "/Later.txt"), "X\n");
    untouched();

    // A file Import is pointed at that is no regular file is refused, not read.
    EXPECT_FALSE(lists.Import(QStringLiteral("/dev/zero"), &name, &error));
    EXPECT_TRUE(error.contains("not a regular file")) << error.toStdString();
}

TEST_F(WatchListFolderTest, HandMadeFileNamesAreChangedAndDeletedWhereTheyCameFrom) {
    const std::string folder = Folder();
    WriteFileBytes(folder + "/50%.txt", "GC\n");
    WriteFileBytes(folder + "/Tech.TXT", "IBM\n");
    WatchLists lists(Q(m_data.path()));
    Open(lists);
    ASSERT_EQ(lists.Names(), (QStringList{"50%", "Tech"}));

    ASSERT_TRUE(lists.AddSymbol(QStringLiteral("Tech"), "MSFT"));
    ASSERT_TRUE(lists.AddSymbol(QStringLiteral("50%"), "SI"));
    EXPECT_EQ(ReadFileBytes(folder + "/Tech.TXT"), "IBM\nMSFT\n");
    EXPECT_EQ(ReadFileBytes(folder + "/50%.txt"), "GC\nSI\n");
    ASSERT_TRUE(lists.Remove(QStringLiteral("50%")));
    ASSERT_TRUE(lists.Rename(QStringLiteral("Tech"), QStringLiteral("Tech Stocks")));
    EXPECT_EQ(QDir(Q(folder)).entryList(QDir::Files), QStringList{"Tech Stocks.txt"});

    WatchLists again(Q(m_data.path()));
    Open(again);
    EXPECT_EQ(again.Names(), QStringList{"Tech Stocks"});
    EXPECT_EQ(again.Symbols(QStringLiteral("Tech Stocks")), (Symbols{"IBM", "MSFT"}));
}

// Two windows on one directory: each takes the other's changes, and a change starts from the file
// as the other window left it.
TEST_F(WatchListFolderTest, TwoWindowsKeepEachOthersChanges) {
    WatchLists first(Q(m_data.path()));
    WatchLists second(Q(m_data.path()));
    Open(first);
    Open(second);
    QSignalSpy secondChanged(&second, &WatchLists::Changed);
    QSignalSpy firstChanged(&first, &WatchLists::Changed);

    ASSERT_TRUE(first.Create(QStringLiteral("Shared"), {"AAA"}));
    ASSERT_TRUE(secondChanged.wait(5000));
    EXPECT_EQ(second.Symbols(QStringLiteral("Shared")), Symbols{"AAA"});

    // Both add at once, before either has heard of the other's change.
    ASSERT_TRUE(first.AddSymbol(QStringLiteral("Shared"), "BBB"));
    ASSERT_TRUE(second.AddSymbol(QStringLiteral("Shared"), "CCC"));
    EXPECT_EQ(second.Symbols(QStringLiteral("Shared")), (Symbols{"AAA", "BBB", "CCC"}));
    firstChanged.clear();
    ASSERT_TRUE(firstChanged.wait(5000));
    EXPECT_EQ(first.Symbols(QStringLiteral("Shared")), (Symbols{"AAA", "BBB", "CCC"}));
    ASSERT_TRUE(first.RemoveSymbol(QStringLiteral("Shared"), "AAA"));

    // A list deleted in one window goes from the other; changing it there says so.
    ASSERT_TRUE(second.Remove(QStringLiteral("Shared")));
    QString error;
    EXPECT_FALSE(first.AddSymbol(QStringLiteral("Shared"), "DDD", &error));
    EXPECT_TRUE(error.contains("deleted")) << error.toStdString();
    EXPECT_FALSE(first.Contains(QStringLiteral("Shared")));

    // A list renamed in one window is renamed in the other.
    ASSERT_TRUE(first.Create(QStringLiteral("Old"), {"EEE"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.Contains(QStringLiteral("Old")); }, 5000));
    ASSERT_TRUE(second.Rename(QStringLiteral("Old"), QStringLiteral("New")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.Contains(QStringLiteral("New")); }, 5000));
    EXPECT_EQ(first.Names(), QStringList{"New"});
    EXPECT_EQ(first.Symbols(QStringLiteral("New")), Symbols{"EEE"});
}

}  // namespace
