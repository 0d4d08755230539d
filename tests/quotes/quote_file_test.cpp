// Finding the files of a quote directory without regard to letter case, through the cached
// listings of directories that have been quiet for a while.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "quotes/quote_file.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

namespace {

// Sets the directory's modification time to the same moment an hour back, as cp -p, tar and
// rsync -a put a copied time back: its listing is then old enough to be kept.
void Backdate(const std::string& directory) {
    static const timespec kAnHourAgo = [] {
        timespec now;
        ::clock_gettime(CLOCK_REALTIME, &now);
        now.tv_sec -= 3600;
        return now;
    }();
    const timespec times[2] = {kAnHourAgo, kAnHourAgo};
    ASSERT_EQ(::utimensat(AT_FDCWD, directory.c_str(), times, 0), 0);
}

TEST(QuoteFileTest, ACachedListingFollowsRenamesEvenWhenTheOldTimeIsPutBack) {
    TempDir dir;
    const std::string prefix = dir.path() + "/";
    WriteFileBytes(dir.File("f1.dat"), "x");
    Backdate(dir.path());
    EXPECT_EQ(FindFileNoCase(prefix, "F1.DAT"), prefix + "f1.dat");
    EXPECT_EQ(FindFileNoCase(prefix, "F1.DAT"), prefix + "f1.dat");  // from the kept listing

    // Renamed, and the directory's modification time put back as a copying tool does.
    ASSERT_EQ(std::rename(dir.File("f1.dat").c_str(), dir.File("f1.DAT").c_str()), 0);
    Backdate(dir.path());
    EXPECT_EQ(FindFileNoCase(prefix, "F1.DAT"), prefix + "f1.DAT");

    // A file added and the time put back again: found, not the stale "no such file".
    WriteFileBytes(dir.File("f2.dat"), "y");
    Backdate(dir.path());
    EXPECT_EQ(FindFileNoCase(prefix, "F2.DAT"), prefix + "f2.dat");
    EXPECT_TRUE(OpenQuoteFileNoCase(prefix, "F2.DAT"));
}

}  // namespace
