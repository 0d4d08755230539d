// A security's drawings file: read and written back byte for byte, edited one line at a time,
// hostile files told once and never overwritten, and a failed save leaving the last good file.

#include "drawings/drawing_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "drawings/drawing_line.h"
#include "tests/support/failing_replace_steps.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

namespace {

// Comments, blank lines, CR LF line ends, a byte order mark, odd spacing, unknown keys, quoting,
// bytes that are not UTF-8, two lines this version cannot read, and no line end at the end.
const std::string kAcme =
    "\xEF\xBB\xBF# Drawings of ACME\r\n"
    "trend 2012-01-03 4.25 2012-06-29 5.10 name=SU extend=right colour=yellow\r\n"
    "\r\n"
    "   horizontal   5.00 name=R1   \r\n"
    "vertical 2012-03-01\r\n"
    "fibonacci 2008-10-10 1.20 2009-06-01 3.50 levels=0,50,100 future=\"kept  as it is\" glow=3\r\n"
    "\t# an indented comment\r\n"
    "text 2011-01-04T10:30 3.20 \"Breakout \\\"now\\\"\\nCaf\xE9\" name=\"Note 1\"\r\n"
    "pitchfork 2012-01-03 4 2012-02-03 5 2012-03-05 4.5\r\n"
    "trend 2012-13-01 4 2012-06-29 5\r\n"
    "# the last line has no line end";

// Parses the text into the given set, fails the test with the parser's own error if it refuses,
// and returns what the set writes back, so a caller can compare the round trip with its input.
std::string Read(const std::string& text, DrawingSet& set) {
    std::string error;
    EXPECT_TRUE(ReadDrawingsText(text, set, error)) << error;
    return DrawingsText(set);
}

// Parses one drawing line and fails the test with the parser's error if it is refused; whatever
// the parser left in the drawing is still returned.
Drawing Line(const std::string& line) {
    Drawing drawing;
    std::string error;
    EXPECT_TRUE(ParseDrawingLine(line, drawing, error)) << error;
    return drawing;
}

// kAcme yields five drawings in file order: trend, horizontal, vertical, Fibonacci and text, so
// At(3) is the Fibonacci and At(4) the note. Everything else is either kept as text or reported as
// a problem.
TEST(DrawingSetTest, AFileReadAndWrittenIsTheSameByteForByte) {
    DrawingSet set;
    EXPECT_EQ(Read(kAcme, set), kAcme);
    EXPECT_TRUE(set.AsRead());
    ASSERT_EQ(set.Count(), 5);
    EXPECT_EQ(set.At(0).name, "SU");
    EXPECT_EQ(set.At(3).otherOptions,
              (std::vector<std::string>{"future=\"kept  as it is\"", "glow=3"}));
    EXPECT_EQ(set.At(4).text, "Breakout \"now\"\nCaf\xE9");
    ASSERT_EQ(set.Problems().size(), 2u);
    EXPECT_EQ(set.Problems()[0].line, 9);
    EXPECT_NE(set.Problems()[0].reason.find("unknown kind \"pitchfork\""), std::string::npos);
    EXPECT_EQ(set.Problems()[1].line, 10);
    EXPECT_NE(set.Problems()[1].reason.find("bad date"), std::string::npos);

    // These edge inputs must each come back unchanged: empty text, bare line ends, a lone byte
    // order mark, no final line end, trailing blank lines and whitespace only.
    for (const std::string text : {"", "\n", "\r\n\r\n", "# only a comment", "\xEF\xBB\xBF",
                                   "horizontal 5", "vertical 2012-03-01\n\n\n", "  \t \n\t"}) {
        DrawingSet again;
        EXPECT_EQ(Read(text, again), text);
    }
}

TEST(DrawingSetTest, AChangeRewritesOnlyItsOwnLine) {
    DrawingSet set;
    Read(kAcme, set);
    // A copy of drawing 1, the horizontal line, is edited and put back. Only that line's text is
    // rebuilt.
    Drawing moved = set.At(1);
    moved.points[0].price = 5.5;
    set.Replace(1, moved);
    std::string expected = kAcme;
    // 31 is the length of the padded original, 3 spaces + 10 + 3 spaces + 4 + 1 + 7 + 3 spaces.
    // The rewrite collapses the spacing and writes 5.5 in its shortest form, while the line's own
    // CR LF stays in place.
    expected.replace(expected.find("   horizontal   5.00 name=R1   "), 31,
                     "horizontal 5.5 name=R1");
    EXPECT_EQ(DrawingsText(set), expected);
    // Any change makes the set no longer equal to the text it was read from.
    EXPECT_FALSE(set.AsRead());

    // A new drawing goes at the end with the file's line ends; the unread lines stay.
    set.Add(Line("vertical 2013-01-02 name=V"));
    // kAcme ends without a line end, so the add first closes the last comment with CR LF and then
    // writes the new line with CR LF as well.
    expected += "\r\nvertical 2013-01-02 name=V\r\n";
    EXPECT_EQ(DrawingsText(set), expected);
    EXPECT_EQ(set.Count(), 6);
    // Name lookup ignores letter case and returns the drawing's index, or -1 when no drawing has
    // that name.
    EXPECT_EQ(set.Find("v"), 5);
    EXPECT_EQ(set.Find("su"), 0);
    EXPECT_EQ(set.Find("nobody"), -1);

    // Removing drawing 0, the first trend, takes out its line together with its CR LF. The blank
    // line after it stays, so the expected text loses everything from "trend 2012-01-03" up to the
    // middle of the first double CR LF.
    set.Remove(0);
    expected.erase(expected.find("trend 2012-01-03"),
                   expected.find("\r\n\r\n") + 2 - expected.find("trend 2012-01-03"));
    EXPECT_EQ(DrawingsText(set), expected);
    EXPECT_EQ(set.Find("SU"), -1);

    // Clearing the drawings keeps the byte order mark, comments, blank line and the two unread
    // lines, and the final comment gains its line end.
    set.RemoveAll();
    EXPECT_EQ(set.Count(), 0);
    EXPECT_EQ(DrawingsText(set),
              "\xEF\xBB\xBF# Drawings of ACME\r\n\r\n\t# an indented comment\r\n"
              "pitchfork 2012-01-03 4 2012-02-03 5 2012-03-05 4.5\r\n"
              "trend 2012-13-01 4 2012-06-29 5\r\n"
              "# the last line has no line end\r\n");
}

// A set that was never read from a file has no line end to copy, so it writes "\n" and no byte
// order mark.
TEST(DrawingSetTest, ASetMadeInMemoryIsWrittenOneDrawingALine) {
    DrawingSet set;
    set.Add(Line("horizontal 5 name=R1"));
    set.Add(Line("text 2011-01-04 3.2 \"a note\""));
    EXPECT_EQ(DrawingsText(set), "horizontal 5 name=R1\ntext 2011-01-04 3.2 \"a note\"\n");
    EXPECT_TRUE(set.Problems().empty());
}

// ---- Files on disk.

std::string WriteFile(const TempDir& dir, const std::string& name, const std::string& bytes) {
    // Writes the bytes to a file of that name in the temporary folder and returns its full path.
    const std::string path = dir.File(name);
    WriteFileBytes(path, bytes);
    return path;
}

// In every case the file is unreadable, yields no drawings, and its message names the path, the
// reason and that it is left alone. A later save is refused and the bytes on disk stay as they
// were.
TEST(DrawingFileTest, HostileFilesAreToldOnceAndLeftAsTheyAre) {
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "it is not text"},
        {"a control character in a line", "horizontal 5\nvertical 2012-03-01\x1b[0m\n",
         "it is not text"},
        {"a million lines", std::string(1000000, '\n'), "more lines than a drawings file"},
        {"a million drawings",
         [] {
             // Each line is 13 bytes, so the text is thirteen million bytes, and the expected
             // reason is the size limit rather than the line count.
             std::string text;
             for (int i = 0; i < 1000000; ++i)
                 text += "horizontal 5\n";
             return text;
         }(),
         "larger than a drawings file"},
        {"one byte over the size", std::string(kMaxDrawingFileBytes - 1, '#') + "\n\n",
         "larger than a drawings file"},
    };
    // The last case is kMaxDrawingFileBytes - 1 '#' characters plus two line ends, which is
    // exactly one byte over the limit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh temporary folder for each case, so no case sees another's file.
        TempDir dir;
        const std::string path = WriteFile(dir, "ACME.txt", c.bytes);
        DrawingFile file = ReadDrawingFile(path);
        EXPECT_EQ(file.state, DrawingFileState::kUnreadable);
        EXPECT_EQ(file.set.Count(), 0);
        EXPECT_NE(file.message.find(path), std::string::npos) << file.message;
        EXPECT_NE(file.message.find(c.message), std::string::npos) << file.message;
        EXPECT_NE(file.message.find("left as it is"), std::string::npos) << file.message;
        // Nothing is ever saved over it, not even a drawing added afterwards.
        file.set.Add(Line("horizontal 6"));
        std::string error;
        EXPECT_FALSE(SaveDrawingFile(file, error));
        EXPECT_NE(error.find("not saved"), std::string::npos) << error;
        EXPECT_EQ(ReadFileBytes(path), c.bytes);
    }
}

TEST(DrawingFileTest, BadLinesAreToldAndKeptThroughASave) {
    TempDir dir;
    const std::string bytes =
        "horizontal 5 name=R1\n"
        "trend 2012-01-03 nan 2012-06-29 5\n"
        "vertical 2012-02-30\n"
        "trend 2012-01-03 4 2012-06-29 5 name=SU\n";
    const std::string path = WriteFile(dir, "ACME.txt", bytes);
    DrawingFile file = ReadDrawingFile(path);
    ASSERT_EQ(file.state, DrawingFileState::kRead);
    EXPECT_EQ(file.set.Count(), 2);
    EXPECT_EQ(file.message, path +
                                ": 2 lines not read as drawings, kept in the file as they are: "
                                "line 2: bad price \"nan\" (a number up to 1e12); line 3: bad "
                                "date \"2012-02-30\" (YYYY-MM-DD from 1961 to 2099, with "
                                "THH:MM:SS after it for a time of day)");
    file.set.Remove(0);
    file.set.Add(Line("horizontal 6 name=R2"));
    std::string error;
    // The saved file keeps the two refused lines where they stood, drops the removed horizontal
    // line, and appends the new one with "\n", the file's own line end.
    ASSERT_TRUE(SaveDrawingFile(file, error)) << error;
    EXPECT_EQ(ReadFileBytes(path),
              "trend 2012-01-03 nan 2012-06-29 5\n"
              "vertical 2012-02-30\n"
              "trend 2012-01-03 4 2012-06-29 5 name=SU\n"
              "horizontal 6 name=R2\n");
}

TEST(DrawingFileTest, FilesThatAreNoFilesOfTextAreNotRead) {
    TempDir dir;
    ASSERT_EQ(mkdir(dir.File("folder.txt").c_str(), 0755), 0);
    // Opening a FIFO for reading waits for a writer, so this case can only pass if the file's kind
    // is checked first.
    ASSERT_EQ(mkfifo(dir.File("fifo.txt").c_str(), 0644), 0);
    for (const char* name : {"folder.txt", "fifo.txt"}) {
        const DrawingFile file = ReadDrawingFile(dir.File(name));
        EXPECT_EQ(file.state, DrawingFileState::kUnreadable) << name;
        EXPECT_NE(file.message.find("not a regular file"), std::string::npos) << file.message;
    }
    // A missing file is simply absent, with no message, while an empty file reads as an empty set.
    const DrawingFile missing = ReadDrawingFile(dir.File("none.txt"));
    EXPECT_EQ(missing.state, DrawingFileState::kAbsent);
    EXPECT_EQ(missing.message, "");
    const DrawingFile empty = ReadDrawingFile(WriteFile(dir, "empty.txt", ""));
    EXPECT_EQ(empty.state, DrawingFileState::kRead);
    EXPECT_EQ(empty.message, "");
    if (geteuid() != 0) {  // root reads whatever the permissions say
        const std::string locked = WriteFile(dir, "locked.txt", "horizontal 5\n");
        // With mode 0 the owner cannot read the file, and the expected message carries the
        // system's own error text.
        chmod(locked.c_str(), 0);
        const DrawingFile file = ReadDrawingFile(locked);
        EXPECT_EQ(file.state, DrawingFileState::kUnreadable);
        EXPECT_NE(file.message.find("Permission denied"), std::string::npos) << file.message;
    }
}

TEST(DrawingFileTest, AFirstDrawingMakesTheFileAndItsFolder) {
    TempDir dir;
    const std::string path = DrawingFilePath(dir.File("Drawings/quotes-1a2b3c4d"), "BRK.B");
    EXPECT_EQ(path, dir.path() + "/Drawings/quotes-1a2b3c4d/BRK.B.txt");
    DrawingFile file = ReadDrawingFile(path);
    ASSERT_EQ(file.state, DrawingFileState::kAbsent);
    std::string error;
    // Saving an absent file whose set is still empty succeeds without creating anything.
    ASSERT_TRUE(SaveDrawingFile(file, error)) << error;  // nothing to save: no file made
    EXPECT_FALSE(std::filesystem::exists(path));

    file.set.Add(Line("horizontal 5 name=R1"));
    // The first drawing creates the folder and the file. After that the state is kRead, so later
    // saves treat the file as existing.
    ASSERT_TRUE(SaveDrawingFile(file, error)) << error;
    EXPECT_EQ(ReadFileBytes(path), "horizontal 5 name=R1\n");
    EXPECT_EQ(file.state, DrawingFileState::kRead);
    // Saved again unchanged, and read back.
    ASSERT_TRUE(SaveDrawingFile(file, error)) << error;
    EXPECT_EQ(ReadDrawingFile(path).set.At(0), Line("horizontal 5 name=R1"));
}

TEST(DrawingFileTest, FileNamesAreTheSymbolMadeSafe) {
    EXPECT_EQ(DrawingFileName("ACME"), "ACME.txt");
    EXPECT_EQ(DrawingFileName("BRK.B"), "BRK.B.txt");
    // Slashes, backslashes, spaces and non-ASCII bytes each become '_', while dots are kept. An
    // empty symbol gives ".txt".
    EXPECT_EQ(DrawingFileName("../../etc"), ".._.._etc.txt");
    EXPECT_EQ(DrawingFileName("a/b\\c d"), "a_b_c_d.txt");
    EXPECT_EQ(DrawingFileName("\xC4X"), "_X.txt");  // Windows-1252, one byte a character
    EXPECT_EQ(DrawingFileName(""), ".txt");
    // The folder's trailing slash is not doubled.
    EXPECT_EQ(DrawingFilePath("/d/", "X"), "/d/X.txt");
}

TEST(DrawingFileTest, ASaveDoesNotOverwriteAFileChangedMeanwhile) {
    TempDir dir;
    const std::string path = WriteFile(dir, "ACME.txt", "horizontal 5\n");
    DrawingFile file = ReadDrawingFile(path);
    // The file changes between the read and the save, so the save must be refused and the user's
    // edit kept.
    WriteFileBytes(path, "horizontal 5\nvertical 2012-03-01\n");  // a user's own edit
    file.set.Add(Line("horizontal 6"));
    std::string error;
    EXPECT_FALSE(SaveDrawingFile(file, error));
    EXPECT_NE(error.find("another program changed the file"), std::string::npos) << error;
    EXPECT_EQ(ReadFileBytes(path), "horizontal 5\nvertical 2012-03-01\n");

    // Removed by hand meanwhile: not made again behind the user's back.
    file = ReadDrawingFile(path);
    // The file is deleted after the read, and the save then refuses rather than creating it again.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    file.set.Add(Line("horizontal 7"));
    EXPECT_FALSE(SaveDrawingFile(file, error));
    EXPECT_NE(error.find("another program removed the file"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Lists the names in the temporary folder, so a failed save can be shown to leave no extra file
// behind.
std::set<std::string> FileNames(const TempDir& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(DrawingFileTest, AFailedSaveLeavesTheLastGoodFile) {
    using Step = FailingReplaceSteps::Step;
    // One run for each step of the replace that can be made to fail: create, write, short write,
    // sync, close and rename.
    for (Step step : {Step::kCreate, Step::kWrite, Step::kShortWrite, Step::kSync, Step::kClose,
                      Step::kRename}) {
        SCOPED_TRACE(step);
        TempDir dir;
        const std::string path = WriteFile(dir, "ACME.txt", kAcme);
        DrawingFile file = ReadDrawingFile(path);
        file.set.Add(Line("horizontal 6"));
        FailingReplaceSteps steps(step);
        std::string error;
        EXPECT_FALSE(SaveDrawingFile(file, error, steps));
        EXPECT_NE(error.find(path + ": drawings not saved: cannot write the file"),
                  std::string::npos)
            << error;
        // After any failed step the original bytes are intact, and ACME.txt is the only file in
        // the folder.
        EXPECT_EQ(ReadFileBytes(path), kAcme);
        EXPECT_EQ(FileNames(dir), std::set<std::string>{"ACME.txt"});
        // The disk has room again: the same set is saved.
        ASSERT_TRUE(SaveDrawingFile(file, error)) << error;
        // The appended line follows kAcme's CR LF convention, first closing its unterminated last
        // line.
        EXPECT_EQ(ReadFileBytes(path), kAcme + "\r\nhorizontal 6\r\n");

        // A file that did not exist yet is not left behind empty.
        DrawingFile fresh = ReadDrawingFile(dir.File("NEW.txt"));
        fresh.set.Add(Line("horizontal 6"));
        FailingReplaceSteps again(step);
        EXPECT_FALSE(SaveDrawingFile(fresh, error, again));
        EXPECT_FALSE(std::filesystem::exists(dir.File("NEW.txt")));
    }
    // The full disk's reason is told.
    TempDir dir;
    DrawingFile file = ReadDrawingFile(WriteFile(dir, "ACME.txt", "horizontal 5\n"));
    file.set.Add(Line("horizontal 6"));
    FailingReplaceSteps full(Step::kWrite);
    std::string error;
    EXPECT_FALSE(SaveDrawingFile(file, error, full));
    // A failed write reports the system's reason text in parentheses, and the whole message is
    // fixed down to its last word.
    EXPECT_EQ(error, file.path +
                         ": drawings not saved: cannot write the file (No space left on device); "
                         "it keeps its last saved drawings");
}

TEST(DrawingFileTest, ASetTooLargeForAFileIsNotSaved) {
    TempDir dir;
    const std::string path = WriteFile(dir, "ACME.txt", "horizontal 5\n");
    DrawingFile file = ReadDrawingFile(path);
    // Together with the one line already read, this makes kMaxDrawingFileLines + 1 drawings, one
    // more than a file may hold.
    for (std::size_t i = 0; i < kMaxDrawingFileLines; ++i)
        file.set.Add(Line("horizontal 6"));
    std::string error;
    EXPECT_FALSE(SaveDrawingFile(file, error));
    EXPECT_NE(error.find("more than a drawings file can hold"), std::string::npos) << error;
    EXPECT_EQ(ReadFileBytes(path), "horizontal 5\n");
}

}  // namespace
