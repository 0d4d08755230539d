// Every way a file leaves the program, on a disk that fills up: Export Chart and Export Data in
// the window, --render and --render --all on the command line. Each runs in a child process whose
// files may not grow past a few kilobytes (RLIMIT_FSIZE, with SIGXFSZ ignored so that the write
// fails with EFBIG instead of killing the process), as on a full file system.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/export_commands.h"
#include "app/graftonapp.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/recording_notifier.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

namespace {

// Far less than any chart or table the program writes.
constexpr rlim_t kFileSizeLimit = 2048;

constexpr const char* kChildTarget = "GRAFTON_LIMITED_EXPORT_TARGET";
constexpr const char* kChildMaster = "GRAFTON_LIMITED_EXPORT_MASTER";

struct ChildResult {
    int status = -1;
    std::string output;  // standard output and error
};

// Runs `arguments` (the program first) with the file size limit and `environment` added.
ChildResult RunLimited(const std::vector<std::string>& arguments,
                       const std::map<std::string, std::string>& environment = {},
                       rlim_t fileSizeLimit = kFileSizeLimit) {
    TempDir scratch;
    const std::string log = scratch.File("output");
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDOUT_FILENO);
        ::dup2(fd, STDERR_FILENO);
        ::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        for (const auto& [name, value] : environment) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ChildResult result;
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    result.output = ReadFileBytes(log);
    return result;
}

// The window's exports, run in the child: the directory of kChildMaster opened as the user
// would, then Export Data for a .csv target, Export Chart for any other. Exits 0 when the export
// said it succeeded, 3 when it failed, after printing the window's messages. Skipped when run on
// its own.
TEST(LimitedExportChild, ExportFromTheWindow) {
    const QString target = qEnvironmentVariable(kChildTarget);
    if (target.isEmpty()) {
        GTEST_SKIP() << "runs only as the child of FullDiskTest";
    }
    TempDir config;
    RecordingNotifier notifier;
    CGraftonApp app(QString::fromStdString(config.path()), &notifier);
    CGraftonApp::StartOptions options;
    options.file = qEnvironmentVariable(kChildMaster);
    options.showSplash = false;
    ASSERT_TRUE(app.InitInstance(options));
    QApplication::processEvents();
    const bool written = target.endsWith(QStringLiteral(".csv"))
                             ? app.Export().ExportDataTo(target)
                             : app.Export().ExportChartTo(target);
    for (const RecordingNotifier::Message& message : notifier.messages) {
        std::fprintf(stderr, "%s: %s\n", message.text.c_str(), message.detail.c_str());
    }
    std::fflush(stderr);
    std::_Exit(written ? 0 : 3);
}

std::map<std::string, std::string> FilesIn(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
    }
    return files;
}

class FullDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        QuoteDirectoryWriter writer;
        writer.AddSecurity(SimpleSecurity("AAA", "FIRST SECURITY", 300));
        writer.AddSecurity(SimpleSecurity("BBB", "SECOND SECURITY", 300));
        writer.Write(m_quotes.path());
    }
    std::vector<std::string> Grafton(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), GRAFTON_BINARY);
        arguments.push_back("--size");
        arguments.push_back("640x480");
        arguments.push_back(m_quotes.File("MASTER"));
        return arguments;
    }
    TempDir m_quotes;
    TempDir m_config;
};

// A file that cannot be written in full is reported with the reason and a failing status, and an
// earlier file of the name is left exactly as it was; no partial or temporary file stays behind.
TEST_F(FullDiskTest, AFailedWriteIsReportedAndLeavesAnEarlierFileAsItWas) {
    enum class Way { kWindow, kRender, kRenderAll };
    const char* wayNames[] = {"window", "--render", "--render --all"};
    for (const char* format : {"png", "pdf", "svg", "jpg", "bmp", "csv"}) {
        for (Way way : {Way::kWindow, Way::kRender, Way::kRenderAll}) {
            if (std::string(format) == "csv" && way != Way::kWindow) {
                continue;  // tables are written only by Export Data
            }
            for (bool existing : {false, true}) {
                const std::string row = std::string(format) + ", " +
                                        wayNames[static_cast<int>(way)] +
                                        (existing ? ", over an earlier file" : ", new file");
                TempDir out;
                const std::string target = out.File(std::string("chart.") + format);
                const std::string folder = out.File("charts");
                ChildResult run;
                if (way == Way::kRenderAll) {
                    if (existing) {  // the charts of an earlier run that went well
                        const std::string command = std::string(GRAFTON_BINARY) + " --render " +
                                                    folder + " --all --format " + format +
                                                    " --size 640x480 " + m_quotes.File("MASTER") +
                                                    " 2>/dev/null";
                        ASSERT_EQ(std::system(command.c_str()), 0) << row;
                    }
                    std::filesystem::create_directories(folder);
                    const auto before = FilesIn(folder);
                    ASSERT_EQ(before.size(), existing ? 2u : 0u) << row;
                    run = RunLimited(Grafton({"--render", folder, "--all", "--format", format}),
                                     {{"XDG_CONFIG_HOME", m_config.path()}});
                    EXPECT_EQ(FilesIn(folder), before) << row;
                } else {
                    if (existing) {
                        WriteFileBytes(target, "the earlier file\n");
                    }
                    run =
                        way == Way::kRender
                            ? RunLimited(Grafton({"--render", target}),
                                         {{"XDG_CONFIG_HOME", m_config.path()}})
                            : RunLimited({"/proc/self/exe", "--gtest_filter=LimitedExportChild.*"},
                                         {{kChildTarget, target},
                                          {kChildMaster, m_quotes.File("MASTER")}});
                    EXPECT_EQ(std::filesystem::exists(target), existing) << row;
                    if (existing) {
                        EXPECT_EQ(ReadFileBytes(target), "the earlier file\n") << row;
                    }
                    EXPECT_EQ(FilesIn(out.path()).size(), existing ? 1u : 0u) << row;
                }
                EXPECT_NE(run.status, 0) << row << "\n" << run.output;
                EXPECT_NE(run.output.find("File too large"), std::string::npos) << row << "\n"
                                                                                << run.output;
            }
        }
    }
}

// A target that exists and is not a regular file is refused and left as it is: a FIFO, a socket,
// a link to a device or to a FIFO. In a batch only that chart fails.
TEST_F(FullDiskTest, ATargetThatIsNoRegularFileIsRefused) {
    TempDir out;
    ASSERT_EQ(::mkfifo(out.File("fifo.png").c_str(), 0600), 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = out.File("socket.svg");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::filesystem::create_symlink("/dev/null", out.File("null.pdf"));
    std::filesystem::create_symlink(out.File("fifo.png"), out.File("link.jpg"));
    auto kind = [](const std::string& path) {
        struct stat info;
        return ::lstat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & S_IFMT) : -1;
    };
    for (const char* name : {"fifo.png", "socket.svg", "null.pdf", "link.jpg"}) {
        const std::string target = out.File(name);
        const int before = kind(target);
        const ChildResult run = RunLimited(Grafton({"--render", target}),
                                           {{"XDG_CONFIG_HOME", m_config.path()}}, RLIM_INFINITY);
        EXPECT_EQ(run.status, 1) << name << "\n" << run.output;
        EXPECT_NE(run.output.find("cannot write " + target + ": not a regular file"),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(kind(target), before) << name;
    }
    ::close(listening);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(out.path()))
        ++files;
    EXPECT_EQ(files, 4);  // no temporary file stayed behind

    const std::string folder = out.File("charts");
    std::filesystem::create_directories(folder);
    ASSERT_EQ(::mkfifo((folder + "/002_BBB.png").c_str(), 0600), 0);
    const ChildResult run = RunLimited(Grafton({"--render", folder, "--all"}),
                                       {{"XDG_CONFIG_HOME", m_config.path()}}, RLIM_INFINITY);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("BBB: cannot write " + folder + "/002_BBB.png: not a regular file"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(std::filesystem::is_fifo(folder + "/002_BBB.png"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/001_AAA.png"));
}

// A batch into a folder that takes no file says so once, with the reason, not once a chart. As
// root the folder is made immutable (skipped where the file system cannot); otherwise read-only.
TEST_F(FullDiskTest, ABatchIntoAFolderItCannotWriteSaysSoOnce) {
    TempDir out;
    const std::string folder = out.File("charts");
    std::filesystem::create_directories(folder);
    const bool root = ::geteuid() == 0;
    if (root) {
        if (std::system(("chattr +i '" + folder + "' 2>/dev/null").c_str()) != 0)
            GTEST_SKIP() << "chattr +i is not available here";
    } else {
        ::chmod(folder.c_str(), 0555);
    }
    const ChildResult run = RunLimited(Grafton({"--render", folder, "--all"}),
                                       {{"XDG_CONFIG_HOME", m_config.path()}}, RLIM_INFINITY);
    if (root)
        std::system(("chattr -i '" + folder + "'").c_str());
    else
        ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "grafton: cannot write " + folder + ": " +
                              (root ? "Operation not permitted" : "Permission denied") + "\n");
}

}  // namespace
