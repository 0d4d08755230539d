// The files the program reads by itself: only regular files, never more than their cap, and a
// reason for each one skipped; a link to a device or a FIFO neither hangs nor fills the memory.

#include "quotes/small_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

namespace {

// The cap for every case in the table below: "full.txt" is exactly 16 bytes and "over.txt" is 17,
// so the limit falls between them.
constexpr std::size_t kCap = 16;

TEST(SmallFileTest, OnlyARegularFileUpToItsCapIsRead) {
    TempDir dir;
    WriteFileBytes(dir.File("empty.txt"), "");
    WriteFileBytes(dir.File("full.txt"), std::string(kCap, 'x'));
    WriteFileBytes(dir.File("over.txt"), std::string(kCap + 1, 'x'));
    std::filesystem::create_directory(dir.File("folder.txt"));
    // Opening a FIFO for reading blocks until a writer opens it, so this entry checks that the
    // file is refused as kNotRegular instead of hanging.
    ASSERT_EQ(mkfifo(dir.File("fifo.txt").c_str(), 0644), 0);
    // /dev/zero never reaches end of file, so a reader that followed the link and read to the end
    // would grow without bound; the table expects kNotRegular.
    std::filesystem::create_symlink("/dev/zero", dir.File("zero.txt"));
    std::filesystem::create_symlink("/dev/null", dir.File("null.txt"));
    std::filesystem::create_symlink(dir.File("full.txt"), dir.File("link.txt"));
    // gone.txt is never written, so this link dangles; the table expects kAbsent, the same as
    // "none.txt", which has no entry at all.
    std::filesystem::create_symlink(dir.File("gone.txt"), dir.File("dangling.txt"));

    const struct {
        const char* name;
        SmallFileStatus status;
        std::size_t bytes;
        const char* reason;
    } cases[] = {
        {"empty.txt", SmallFileStatus::kRead, 0, ""},
        {"full.txt", SmallFileStatus::kRead, kCap, ""},
        {"link.txt", SmallFileStatus::kRead, kCap, ""},  // a link to a regular file is one
        {"over.txt", SmallFileStatus::kTooLarge, 0, "it is larger than 16 bytes"},
        {"folder.txt", SmallFileStatus::kNotRegular, 0, "it is not a regular file"},
        {"fifo.txt", SmallFileStatus::kNotRegular, 0, "it is not a regular file"},
        {"zero.txt", SmallFileStatus::kNotRegular, 0, "it is not a regular file"},
        {"null.txt", SmallFileStatus::kNotRegular, 0, "it is not a regular file"},
        {"dangling.txt", SmallFileStatus::kAbsent, 0, ""},
        {"none.txt", SmallFileStatus::kAbsent, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SmallFile file = ReadSmallFile(dir.File(c.name), kCap);
        EXPECT_EQ(file.status, c.status);
        EXPECT_EQ(file.content.size(), c.bytes);
        EXPECT_EQ(file.reason, c.reason);
        std::string reason;
        // CheckSmallFile must sort every name exactly as ReadSmallFile does, with the same reason
        // text, while reading no content.
        EXPECT_EQ(CheckSmallFile(dir.File(c.name), kCap, reason), c.status);
        EXPECT_EQ(reason, c.reason);
    }
    EXPECT_EQ(ReadSmallFile(dir.File("full.txt"), 4096).content, std::string(kCap, 'x'));
    // Under a cap of 1024 the 17-byte file is read. The kTooLarge case above comes only from the
    // cap of 16.
    EXPECT_EQ(ReadSmallFile(dir.File("over.txt"), 1024).status, SmallFileStatus::kRead);
    EXPECT_EQ(ReadSmallFile(dir.File("over.txt"), 2048).reason, "");
    WriteFileBytes(dir.File("big.txt"), std::string(4097, 'x'));
    // The reason gives the cap in the unit that suits it: 16 was "16 bytes", and 4096 is "4 KiB".
    EXPECT_EQ(ReadSmallFile(dir.File("big.txt"), 4096).reason, "it is larger than 4 KiB");
}

TEST(SmallFileTest, AFileThatCannotBeOpenedSaysWhy) {
    // Root ignores permission bits, so the open below would succeed.
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads whatever the permissions say";
    }
    TempDir dir;
    const std::string locked = dir.File("locked.txt");
    WriteFileBytes(locked, "GC\n");
    // Mode 0 removes every permission, so opening fails and the reason is the system's message for
    // that error.
    chmod(locked.c_str(), 0);
    const SmallFile file = ReadSmallFile(locked, kCap);
    EXPECT_EQ(file.status, SmallFileStatus::kFailed);
    EXPECT_EQ(file.reason, "Permission denied");
}

}  // namespace
