/*
 * Tests a settings store that keeps one key as an ini file under a configuration root given to its
 * constructor. Each fixture test opens the product key in a temporary directory, then writes and
 * reads values by section and name, checks the file text, imports an old ini file, or checks that
 * failures stay quiet. OpenKey must come before any write: without an open key, writes return
 * false and reads give the default passed in. A separate test checks that a settings file which is
 * a FIFO, a link to a device, or oversized is refused with a message on standard error, so the
 * defaults apply.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <atomic>
#include <chrono>
#include <climits>
#include <filesystem>
#include <thread>

#include "platform/settings_keys.h"
#include "platform/settings_store.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Each test gets its own temporary configuration root, m_config. Calling Open again replaces
// m_store with a new instance over the same directory, which lets a test check what actually
// reached the file.
class SettingsStoreTest : public ::testing::Test {
protected:
    SettingsStore::OpenResult Open() {
        // The new store is built before the old one is released, so any value read afterwards
        // comes through the file and not from the earlier instance.
        m_store = std::make_unique<SettingsStore>(Q(m_config.path()));
        return m_store->OpenKey(QLatin1String(SettingsKeys::kProductKeyPath));
    }
    TempDir m_config;
    std::unique_ptr<SettingsStore> m_store;
};

// The first OpenKey creates the file and reports created. A second store over the existing file
// reports ok but not created, so created marks the first run only.
TEST_F(SettingsStoreTest, TheKeyIsCreatedOnceAsAnIniFile) {
    const SettingsStore::OpenResult first = Open();
    EXPECT_TRUE(first.ok);
    EXPECT_TRUE(first.created);
    EXPECT_EQ(m_store->FilePath(), Q(m_config.File("Brindlewood Software/Grafton.ini")));
    const SettingsStore::OpenResult second = Open();
    EXPECT_TRUE(second.ok);
    EXPECT_FALSE(second.created);
}

TEST_F(SettingsStoreTest, IntegersAreDecimalTextAndStringsComeBack) {
    Open();
    EXPECT_TRUE(m_store->SetInt("ViewOptions", "BarSpace", 6));
    EXPECT_TRUE(m_store->SetString("ViewOptions", "Colors", "0723734414"));
    // Integers are stored as decimal text, so GetString returns "6" for a value set with SetInt,
    // and the file holds a "[ViewOptions]" header followed by "BarSpace=6".
    EXPECT_EQ(m_store->GetString("ViewOptions", "BarSpace", "x"), "6");
    EXPECT_EQ(m_store->GetInt("ViewOptions", "BarSpace", 4), 6);
    EXPECT_EQ(m_store->GetString("ViewOptions", "Colors", ""), "0723734414");
    // A missing name or a missing section gives back the caller's default; nothing is created by a
    // read.
    EXPECT_EQ(m_store->GetInt("ViewOptions", "Missing", 42), 42);
    EXPECT_EQ(m_store->GetString("NoSuchSection", "Colors", "dflt"), "dflt");
    const std::string file = ReadFileBytes(m_config.File("Brindlewood Software/Grafton.ini"));
    EXPECT_NE(file.find("[ViewOptions]"), std::string::npos) << file;
    EXPECT_NE(file.find("BarSpace=6"), std::string::npos) << file;
}

TEST_F(SettingsStoreTest, IntegerParsingIsPercentD) {
    Open();
    struct Case {
        const char* text;
        int expected;
    };
    // GetInt reads like %d: leading blanks and tabs are skipped, one sign is allowed, and parsing
    // stops at the first non-digit. With no digits the default comes back. For example "12abc"
    // gives 12, "-" gives the default -1, "  -7" gives -7, and "99999999999" clamps to INT_MAX.
    for (Case c : {Case{"12abc", 12}, Case{"abc", -1}, Case{"", -1}, Case{"  -7", -7},
                   Case{"+3", 3}, Case{"\t 9 ", 9}, Case{"-", -1}, Case{"99999999999", INT_MAX},
                   Case{"-99999999999", INT_MIN}}) {
        m_store->SetString("S", "v", c.text);
        EXPECT_EQ(m_store->GetInt("S", "v", -1), c.expected) << '"' << c.text << '"';
    }
}

// Up to 259 characters are returned as stored; at 260 both GetString and GetInt fall back to the
// default.
TEST_F(SettingsStoreTest, ValuesLongerThan259CharactersReadAsTheDefault) {
    Open();
    m_store->SetString("S", "ok", QString(259, QLatin1Char('7')));
    m_store->SetString("S", "long", QString(260, QLatin1Char('7')));
    EXPECT_EQ(m_store->GetString("S", "ok", "d").size(), 259);
    EXPECT_EQ(m_store->GetString("S", "long", "d"), "d");
    EXPECT_EQ(m_store->GetInt("S", "long", 5), 5);
}

TEST_F(SettingsStoreTest, NamesAreKeptExactly) {
    Open();
    // Names are neither trimmed nor escaped. A trailing or leading space, slash, backslash,
    // percent sign, the empty name, "=", an inner space and non-ASCII letters each keep a separate
    // value.
    const QString names[] = {"BarSpace ", " BarSpace", "a/b",
                             "a\\b",      "100%",      "",
                             "=",         "x y",       QString::fromUtf8("\xc3\x84pfel")};
    int value = 0;
    for (const QString& name : names)
        m_store->SetInt("View Options", name, ++value);
    value = 0;
    Open();  // a fresh reader of the same file
    for (const QString& name : names) {
        EXPECT_EQ(m_store->GetInt("View Options", name, -1), ++value) << name.toStdString();
    }
    // "BarSpace" matches neither "BarSpace " nor " BarSpace", and "a" is not treated as a group
    // holding "a/b", so lookups are exact.
    EXPECT_EQ(m_store->GetInt("View Options", "BarSpace", -1), -1);
    EXPECT_EQ(m_store->GetInt("View Options", "a", -1), -1);
}

// The import rules: each line is trimmed at both ends, and lines before the first section header
// are dropped. "[ ViewOptions ]" and "  [ViewOptions]  " both name ViewOptions, and their entries
// merge. "[a]b" starts no section, and it has no "=", so it is skipped like any line without "=".
// Name and data split at the first "=".
TEST_F(SettingsStoreTest, ImportFollowsTheOldLineRules) {
    Open();
    WriteFileBytes(m_config.File("old.ini"),
                   "BeforeAnySection=1\n"
                   "[Files]\n"
                   "File1=C:\\QUOTES\\MASTER\n"
                   "[ ViewOptions ]\n"
                   "BarSpace = 6\n"
                   "MA1Length=12\n"
                   "  [ViewOptions]  \n"
                   "Colors=0723734414\n"
                   "[a]b\n"
                   "StillViewOptions=yes\n"
                   "no equals sign here\n"
                   "\n"
                   "[View Options]\n"
                   "a=b=c\n"
                   "Empty=\n"
                   "  Indented=  padded  \n");
    m_store->ImportIniFile(Q(m_config.File("old.ini")));
    EXPECT_EQ(m_store->GetString("Files", "File1", ""), "C:\\QUOTES\\MASTER");
    // The name keeps its trailing space and the data its leading space. GetInt still reads 6
    // because %d-style parsing skips the blank.
    EXPECT_EQ(m_store->GetString("ViewOptions", "BarSpace ", ""), " 6");
    EXPECT_EQ(m_store->GetInt("ViewOptions", "BarSpace ", 0), 6);
    EXPECT_EQ(m_store->GetString("ViewOptions", "BarSpace", "none"), "none");
    EXPECT_EQ(m_store->GetInt("ViewOptions", "MA1Length", 0), 12);
    EXPECT_EQ(m_store->GetString("ViewOptions", "Colors", ""), "0723734414");
    EXPECT_EQ(m_store->GetString("ViewOptions", "StillViewOptions", ""), "yes");
    EXPECT_EQ(m_store->GetString("a]b", "StillViewOptions", "none"), "none");
    EXPECT_EQ(m_store->GetString("View Options", "a", ""), "b=c");
    EXPECT_EQ(m_store->GetString("View Options", "Empty", "none"), "");
    // The line is trimmed at both ends; name and data are not trimmed around the "=".
    EXPECT_EQ(m_store->GetString("View Options", "Indented", ""), "  padded");
    // "BeforeAnySection" lands neither in an empty section nor in the first section that follows.
    EXPECT_EQ(m_store->GetString("", "BeforeAnySection", "none"), "none");
    EXPECT_EQ(m_store->GetString("Files", "BeforeAnySection", "none"), "none");
}

TEST_F(SettingsStoreTest, ImportOfAMissingFileDoesNothing) {
    Open();
    m_store->ImportIniFile(Q(m_config.File("absent.ini")));
    EXPECT_EQ(m_store->GetString("Files", "File1", "none"), "none");
    // LegacyIniPath stays empty until the upper-case ini file exists in the configuration root;
    // after that it returns that file's path.
    EXPECT_TRUE(m_store->LegacyIniPath().isEmpty());
    WriteFileBytes(m_config.File("GRAFTON.INI"), "[x]\ny=1\n");
    EXPECT_EQ(m_store->LegacyIniPath(), Q(m_config.File("GRAFTON.INI")));
}

// No OpenKey call was made: SetInt returns false and GetInt gives the default.
TEST_F(SettingsStoreTest, WritesFailSilentlyWithoutAKey) {
    SettingsStore store(Q(m_config.path()));
    EXPECT_FALSE(store.SetInt("S", "v", 1));
    EXPECT_EQ(store.GetInt("S", "v", 3), 3);
}

TEST_F(SettingsStoreTest, AKeyThatCannotBeCreatedFailsQuietly) {
    // A regular file where the product folder belongs makes OpenKey fail. The store then behaves
    // as if no key were open.
    WriteFileBytes(m_config.File("Brindlewood Software"), "a file where the folder should be");
    const SettingsStore::OpenResult result = Open();
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(m_store->SetInt("S", "v", 1));
    EXPECT_EQ(m_store->GetInt("S", "v", 3), 3);
}

// A settings file that is a FIFO (or a link to one) would block the start forever: it is not
// read, the defaults apply, and standard error says so. Should it be read all the same, a writer
// opens the FIFO after two seconds, so that the test fails instead of hanging.
TEST(SettingsFileTest, ASettingsFileThatIsNoRegularFileGivesTheDefaults) {
    // Two rounds: the FIFO itself named as the ini file, or the ini file as a symlink to a FIFO.
    for (bool throughALink : {false, true}) {
        TempDir config;
        const std::string folder = config.File("Brindlewood Software");
        std::filesystem::create_directories(folder);
        const std::string fifo = folder + (throughALink ? "/settings.fifo" : "/Grafton.ini");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        if (throughALink)
            std::filesystem::create_symlink(fifo, folder + "/Grafton.ini");
        std::atomic<bool> done{false};
        // The valve waits up to 200 × 10 ms = 2 s unless done is set. It then opens the FIFO's
        // write end without blocking, which releases a reader blocked in open. With no reader, the
        // open fails and nothing happens.
        std::thread valve([&] {
            for (int i = 0; i < 200 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        });
        // Capture starts before the store is built, so the refusal message is caught.
        testing::internal::CaptureStderr();
        SettingsStore store(QString::fromStdString(config.path()));
        const SettingsStore::OpenResult result =
            store.OpenKey(QLatin1String(SettingsKeys::kProductKeyPath));
        const int barSpace = store.GetInt(QLatin1String(SettingsKeys::kViewOptions),
                                          QLatin1String(SettingsKeys::kBarSpace), 7);
        SettingsStore reader(QString::fromStdString(config.path()));
        // A second store using OpenExistingKey must refuse the same file.
        const bool readerOpened =
            reader.OpenExistingKey(QLatin1String(SettingsKeys::kProductKeyPath));
        // done is set before join, so a valve that was not needed stops within 10 ms instead of
        // waiting the full two seconds.
        done = true;
        valve.join();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(result.ok) << throughALink;
        EXPECT_FALSE(readerOpened) << throughALink;
        EXPECT_EQ(barSpace, 7) << throughALink;
        EXPECT_NE(said.find("Grafton.ini is not a regular file"), std::string::npos) << said;
        // The FIFO is still there, so the store neither replaced nor removed it.
        EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    }
    // A link to a device that never ends, and a file far larger than settings: the defaults.
    TempDir config;
    const std::string folder = config.File("Brindlewood Software");
    std::filesystem::create_directories(folder);
    const std::string ini = folder + "/Grafton.ini";
    // /dev/zero would never end if read; through the link it is refused as not a regular file.
    std::filesystem::create_symlink("/dev/zero", ini);
    testing::internal::CaptureStderr();
    SettingsStore zero(QString::fromStdString(config.path()));
    EXPECT_FALSE(zero.OpenKey(QLatin1String(SettingsKeys::kProductKeyPath)).ok);
    std::filesystem::remove(ini);
    WriteFileBytes(ini, "[ViewOptions]\nBarSpace=5\n");
    // The file is padded with zeros to one byte over kMaxSettingsFileSize, so it is refused by
    // size even though its text is valid.
    std::filesystem::resize_file(ini, SettingsStore::kMaxSettingsFileSize + 1);
    SettingsStore huge(QString::fromStdString(config.path()));
    EXPECT_FALSE(huge.OpenKey(QLatin1String(SettingsKeys::kProductKeyPath)).ok);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Grafton.ini is not a regular file"), std::string::npos) << said;
    EXPECT_NE(said.find("Grafton.ini is larger than 16 MiB"), std::string::npos) << said;
}

}  // namespace
