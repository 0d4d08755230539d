#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "quotes/master_repair.h"
#include "quotes/master_table.h"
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
    expected.replace(MasterOffset(2, kSymbolOffset), 16,
                     expected.substr(MasterOffset(2, kNameOffset), 16));
    expected += "tail";  // bytes after the last whole record are kept too
    WriteFileBytes(path, ReadFileBytes(path) + "tail");

    ASSERT_TRUE(RepairMasterFile(path));
    EXPECT_EQ(ReadFileBytes(path), expected);
    EXPECT_EQ(access(dir.File("MASTER.bak").c_str(), F_OK), -1);

    MasterTable table;
    ASSERT_EQ(ReadMasterTable(path, table), kQuoteOk);
    EXPECT_FALSE(table.needsRepair);
    EXPECT_EQ(TableSymbol(table.entries[1]), "GENERAL");
}

// Fails one step of the replace, or ends the process at it.
class FailingSteps : public ReplaceSteps {
public:
    enum Step { kCreate, kWrite, kShortWrite, kSync, kClose, kRename, kDieBeforeRename };
    explicit FailingSteps(Step step) : m_step(step) {}

    int Create(const std::string& path, unsigned mode) override {
        return m_step == kCreate ? -1 : ReplaceSteps::Create(path, mode);
    }
    bool Write(int fd, const void* data, std::size_t size) override {
        if (m_step == kWrite)
            return false;
        if (m_step == kShortWrite) {
            ReplaceSteps::Write(fd, data, size / 2);
            return false;
        }
        return ReplaceSteps::Write(fd, data, size);
    }
    bool Sync(int fd) override { return m_step != kSync && ReplaceSteps::Sync(fd); }
    bool Close(int fd) override {
        const bool closed = ReplaceSteps::Close(fd);
        return m_step != kClose && closed;
    }
    bool Rename(const std::string& from, const std::string& to) override {
        if (m_step == kDieBeforeRename)
            _exit(0);
        return m_step != kRename && ReplaceSteps::Rename(from, to);
    }

private:
    Step m_step;
};

TEST(MasterRepairTest, AFailureAtAnyStepLeavesMasterComplete) {
    using Step = FailingSteps::Step;
    for (Step step : {Step::kCreate, Step::kWrite, Step::kShortWrite, Step::kSync, Step::kClose,
                      Step::kRename}) {
        TempDir dir;
        const std::string path = WriteMasterNeedingRepair(dir);
        const std::string before = ReadFileBytes(path);
        FailingSteps steps(step);
        EXPECT_FALSE(RepairMasterFile(path, steps)) << step;
        EXPECT_EQ(ReadFileBytes(path), before) << step;
        EXPECT_EQ(access(dir.File("MASTER.bak").c_str(), F_OK), -1) << step;
    }
}

TEST(MasterRepairTest, AProcessKilledBeforeTheRenameLeavesTheOldMaster) {
    TempDir dir;
    const std::string path = WriteMasterNeedingRepair(dir);
    const std::string before = ReadFileBytes(path);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FailingSteps steps(FailingSteps::kDieBeforeRename);
        RepairMasterFile(path, steps);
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

TEST(MasterRepairTest, KeepsThePermissionsOfMaster) {
    TempDir dir;
    const std::string path = WriteMasterNeedingRepair(dir);
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(RepairMasterFile(path));
    struct stat info;
    ::stat(path.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

}  // namespace
