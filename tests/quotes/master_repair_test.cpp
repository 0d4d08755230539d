/*
 * Tests RepairMasterFile, which writes each record's name into its empty symbol field and replaces
 * MASTER with the result. Each test writes a small MASTER with WriteMasterNeedingRepair, then
 * repairs it with the default steps or with a ReplaceSteps subclass. The subclasses fail, die or
 * change the file at a chosen point of the replacement: create, write, sync, close or rename. The
 * checks are that a success changes only the empty symbol fields and the failures tested leave
 * MASTER as last written. Permissions are kept, and no temporary or backup file is left behind or
 * overwritten.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "quotes/master_repair.h"
#include "quotes/master_table.h"
#include "tests/support/failing_replace_steps.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

namespace {

// A MASTER whose second entry has an empty symbol field.
std::string WriteMasterNeedingRepair(const TempDir& dir) {
    const std::string path = dir.File("MASTER");
    WriteFileBytes(path, EncodeMaster({MakeMasterEntry(1, 28, 7, "INTL BUSINESS", "IBM"),
                                       MakeMasterEntry(2, 28, 7, "GENERAL ELEC", "")}));
    return path;
}

TEST(MasterRepairTest, WritesTheNameIntoEmptySymbolFieldsAndNothingElse) {
    TempDir dir;
    const std::string path = WriteMasterNeedingRepair(dir);
    std::string expected = ReadFileBytes(path);
    // The expected file: record 2's 16-byte symbol field overwritten with the first 16 bytes of
    // its name field.
    expected.replace(MasterOffset(2, kSymbolOffset), 16,
                     expected.substr(MasterOffset(2, kNameOffset), 16));
    expected += "tail";  // bytes after the last whole record are kept too
    WriteFileBytes(path, ReadFileBytes(path) + "tail");

    ASSERT_TRUE(RepairMasterFile(path));
    EXPECT_EQ(ReadFileBytes(path), expected);
    // A successful repair leaves no MASTER.bak beside the file.
    EXPECT_EQ(access(dir.File("MASTER.bak").c_str(), F_OK), -1);

    MasterTable table;
    ASSERT_EQ(ReadMasterTable(path, table), kQuoteOk);
    EXPECT_FALSE(table.needsRepair);
    // A re-read finds nothing to repair, and the table shows the symbol up to its first blank:
    // "GENERAL" from "GENERAL ELEC".
    EXPECT_EQ(TableSymbol(table.entries[1]), "GENERAL");
}

TEST(MasterRepairTest, AFailureAtAnyStepLeavesMasterComplete) {
    using Step = FailingReplaceSteps::Step;
    // One run per failing step, each in a fresh directory so that nothing left by one run affects
    // the next.
    for (Step step : {Step::kCreate, Step::kWrite, Step::kShortWrite, Step::kSync, Step::kClose,
                      Step::kRename}) {
        TempDir dir;
        const std::string path = WriteMasterNeedingRepair(dir);
        const std::string before = ReadFileBytes(path);
        FailingReplaceSteps steps(step);
        // The step is streamed into each message so that a failure names the step.
        EXPECT_FALSE(RepairMasterFile(path, steps)) << step;
        EXPECT_EQ(ReadFileBytes(path), before) << step;
        EXPECT_EQ(access(dir.File("MASTER.bak").c_str(), F_OK), -1) << step;
    }
}

TEST(MasterRepairTest, AProcessKilledBeforeTheRenameLeavesTheOldMaster) {
    TempDir dir;
    const std::string path = WriteMasterNeedingRepair(dir);
    const std::string before = ReadFileBytes(path);
    // The repair runs in a child process so that dying before the rename cannot end the test run
    // itself.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FailingReplaceSteps steps(FailingReplaceSteps::kDieBeforeRename);
        RepairMasterFile(path, steps);
        // Reached only if RepairMasterFile returns; exit status 1 then tells the parent that the
        // steps never ended the process.
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);  // it died at the rename
    EXPECT_EQ(ReadFileBytes(path), before);
    // The next repair finishes the job.
    ASSERT_TRUE(RepairMasterFile(path));
    EXPECT_NE(ReadFileBytes(path), before);
    EXPECT_EQ(access(dir.File("MASTER.bak").c_str(), F_OK), -1);
}

std::set<std::string> FileNames(const TempDir& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.insert(entry.path().filename().string());
    return names;
}

// The repair writes MASTER and nothing else: a backup the user made under the name MASTER.bak,
// and a file that holds the first name the repair tries for its temporary file, stay as they
// were.
TEST(MasterRepairTest, LeavesEveryOtherFileAlone) {
    // The first temporary name it offers is MASTER.taken, a file that already exists; later
    // attempts use the default names, so the repair has to move past the taken name without
    // writing into it.
    class TakenNameSteps : public ReplaceSteps {
    public:
        std::string TemporaryPath(const std::string& path, int attempt) override {
            return attempt == 0 ? path + ".taken" : ReplaceSteps::TemporaryPath(path, attempt);
        }
    };
    TempDir dir;
    const std::string path = WriteMasterNeedingRepair(dir);
    WriteFileBytes(dir.File("MASTER.bak"), ReadFileBytes(path));
    const std::string backup = ReadFileBytes(path);
    WriteFileBytes(dir.File("MASTER.taken"), "another program's file");
    TakenNameSteps steps;
    ASSERT_TRUE(RepairMasterFile(path, steps));
    EXPECT_NE(ReadFileBytes(path), backup);
    EXPECT_EQ(ReadFileBytes(dir.File("MASTER.bak")), backup);
    EXPECT_EQ(ReadFileBytes(dir.File("MASTER.taken")), "another program's file");
    // Exactly these three files remain: the repaired copy was renamed onto MASTER and no backup
    // was added.
    EXPECT_EQ(FileNames(dir), (std::set<std::string>{"MASTER", "MASTER.bak", "MASTER.taken"}));
}

// A downloader that writes MASTER while Grafton reads and repairs it keeps what it wrote, whether
// it writes after the table was read, after the repair read the file, or while the repaired copy
// waits for its rename; and whether it rewrites the file in place (same size) or replaces it.
// Its file has an empty symbol again, as the vendors' files do.
TEST(MasterRepairTest, ADownloadersWriteBetweenTheStepsIsNeverUndone) {
    // The three points at which the downloader writes: in the test body after ReadMasterTable, in
    // Create after the repair has read MASTER, and in Close after the repaired copy is written but
    // before its rename.
    enum class When { kAfterTheTableRead, kAfterTheRepairRead, kBeforeTheRename };
    class DownloaderSteps : public ReplaceSteps {
    public:
        DownloaderSteps(When when, std::function<void()> write)
            : m_when(when), m_write(std::move(write)) {}
        // Runs the download before the repair's temporary file is created, that is, after the
        // repair has read MASTER.
        int Create(const std::string& path, unsigned mode) override {
            if (m_when == When::kAfterTheRepairRead)
                m_write();
            return ReplaceSteps::Create(path, mode);
        }
        // Closes the repaired copy first and only then writes, so the new MASTER appears while the
        // copy awaits its rename.
        bool Close(int fd) override {
            const bool closed = ReplaceSteps::Close(fd);
            if (m_when == When::kBeforeTheRename)
                m_write();
            return closed;
        }

    private:
        When m_when;
        std::function<void()> m_write;
    };
    for (When when :
         {When::kAfterTheTableRead, When::kAfterTheRepairRead, When::kBeforeTheRename}) {
        for (bool inPlace : {true, false}) {
            // A label for failure messages: the timing as a number plus how the file was written.
            const std::string row =
                std::to_string(static_cast<int>(when)) + (inPlace ? " in place" : " replaced");
            TempDir dir;
            const std::string path = WriteMasterNeedingRepair(dir);
            // In place: the same two records with a different name for IBM, so the size is
            // unchanged; replaced: a third record makes the file larger, and it arrives by rename
            // over MASTER.
            const std::string downloaded =
                inPlace ? EncodeMaster({MakeMasterEntry(1, 28, 7, "INTL BUS MACH", "IBM"),
                                        MakeMasterEntry(2, 28, 7, "GENERAL ELEC", "")})
                        : EncodeMaster({MakeMasterEntry(1, 28, 7, "INTL BUSINESS", "IBM"),
                                        MakeMasterEntry(2, 28, 7, "GENERAL ELEC", ""),
                                        MakeMasterEntry(3, 28, 7, "NEW LISTING", "")});
            // Confirms that only the in-place download keeps MASTER's size.
            ASSERT_EQ(downloaded.size() == ReadFileBytes(path).size(), inPlace);
            auto download = [&] {
                if (inPlace) {
                    WriteFileBytes(path, downloaded);
                } else {
                    WriteFileBytes(dir.File("download.tmp"), downloaded);
                    std::rename(dir.File("download.tmp").c_str(), path.c_str());
                }
            };
            MasterTable table;
            ASSERT_EQ(ReadMasterTable(path, table), kQuoteOk);
            ASSERT_TRUE(table.needsRepair);
            if (when == When::kAfterTheTableRead)
                download();
            DownloaderSteps steps(when, download);
            // The repair is given the version from the earlier table read; MASTER has changed
            // since, so it must report false.
            EXPECT_FALSE(RepairMasterFile(path, table.version, steps)) << row;
            // MASTER holds exactly the downloader's bytes, its empty symbols unrepaired.
            EXPECT_EQ(ReadFileBytes(path), downloaded) << row;
            // Only MASTER remains: the downloader's temporary was renamed away and no copy or
            // backup of the repair is left.
            EXPECT_EQ(FileNames(dir), std::set<std::string>{"MASTER"}) << row;
        }
    }
}

TEST(MasterRepairTest, KeepsThePermissionsOfMaster) {
    TempDir dir;
    const std::string path = WriteMasterNeedingRepair(dir);
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(RepairMasterFile(path));
    struct stat info;
    ::stat(path.c_str(), &info);
    // Only the permission bits are compared; the repaired file, though written as a new copy,
    // keeps 0640.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

}  // namespace
