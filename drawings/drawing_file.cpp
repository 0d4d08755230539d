/*
 * Reads and saves one security's drawings file. ReadDrawingFile sorts what it finds into absent,
 * read or unreadable, keeps the exact bytes read in onDisk and builds the message for the user.
 * SaveDrawingFile works on a DrawingFile from ReadDrawingFile or an earlier save: it refuses
 * unreadable files, writes nothing when the text is unchanged, and replaces the file only while it
 * still holds onDisk, so a change by another program is not written over.
 */
#include "drawings/drawing_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "quotes/file_name_text.h"
#include "quotes/small_file.h"

namespace {

// Counts lines as an editor shows them: "a\nb" is 2, "a\n" is 1 and an empty text 0.
std::size_t LineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
           (text.empty() || text.ends_with('\n') ? 0 : 1);
}

}  // namespace

std::string DrawingFileName(std::string_view symbol) {
    return FileNameSafeText(symbol) + ".txt";
}

std::string DrawingFilePath(const std::string& folder, std::string_view symbol) {
    return folder + (folder.ends_with('/') ? "" : "/") + DrawingFileName(symbol);
}

DrawingFile ReadDrawingFile(const std::string& path) {
    DrawingFile file;
    file.path = path;
    SmallFile read = ReadSmallFile(path, kMaxDrawingFileBytes);
    std::string reason = read.reason;
    switch (read.status) {
        // An absent file is no error: the state stays kAbsent with an empty set and no message.
        case SmallFileStatus::kAbsent:
            return file;
        case SmallFileStatus::kTooLarge:
            // The size limit is told in DrawingsSizeProblem's words instead of the reader's
            // reason.
            reason = DrawingsSizeProblem();
            break;
        case SmallFileStatus::kNotRegular:
        case SmallFileStatus::kFailed:
            break;
        case SmallFileStatus::kRead:
            // On success the bytes read become onDisk, the baseline a later save compares with;
            // lines that could not be read are counted and described in the message.
            if (ReadDrawingsText(read.content, file.set, reason)) {
                file.state = DrawingFileState::kRead;
                file.onDisk = std::move(read.content);
                const auto& problems = file.set.Problems();
                if (!problems.empty()) {
                    file.message = path + ": " + std::to_string(problems.size()) +
                                   (problems.size() == 1 ? " line" : " lines") +
                                   " not read as drawings, kept in the file as they are: " +
                                   DescribeDrawingProblems(problems);
                }
                return file;
            }
            break;
    }
    // Every failure ends here, and the set is emptied of anything partly read, as kUnreadable
    // requires.
    file.state = DrawingFileState::kUnreadable;
    file.set = DrawingSet();
    file.message = path + ": drawings not read (" + reason +
                   "); the file is left as it is and no drawing is saved to it";
    return file;
}

bool SaveDrawingFile(DrawingFile& file, std::string& error) {
    ReplaceSteps steps;
    return SaveDrawingFile(file, error, steps);
}

bool SaveDrawingFile(DrawingFile& file, std::string& error, ReplaceSteps& steps) {
    if (file.state == DrawingFileState::kUnreadable) {
        error = file.path + ": drawings not saved: the file could not be read and is left as it is";
        return false;
    }
    const std::string text = DrawingsText(file.set);
    // Checked on the finished text, so a set grown in memory past the limits is refused before the
    // disk is touched.
    if (text.size() > kMaxDrawingFileBytes || LineCount(text) > kMaxDrawingFileLines) {
        error = file.path + ": drawings not saved: more than a drawings file can hold (" +
                std::to_string(kMaxDrawingFileLines) + " lines, " +
                std::to_string(kMaxDrawingFileBytes / 1024) + " KiB)";
        return false;
    }
    const bool absent = file.state == DrawingFileState::kAbsent;
    // Nothing to write: no file is made for an empty set, and unchanged text is not rewritten.
    if ((absent && text.empty()) || (!absent && text == file.onDisk)) {
        return true;
    }
    const auto failed = [&error, &file](int code, const char* what, const char* after = "") {
        error = file.path + ": drawings not saved: " + what;
        if (code != 0) {
            error += std::string(" (") + std::strerror(code) + ")";
        }
        error += after;
        return false;
    };
    if (!absent && ::access(file.path.c_str(), F_OK) != 0) {
        return failed(0, "another program removed the file since it was read");
    }
    // For a new file the folder is made (its error ignored, as creating the file then reports the
    // failure) and an empty file is created, so ReplaceFileContent has a file to replace and the
    // check below can expect empty content. EEXIST from Create means another program made the file
    // first.
    if (absent) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(file.path).parent_path(),
                                            ignored);
        errno = 0;
        const int fd = steps.Create(file.path, 0666);
        if (fd < 0) {
            return errno == EEXIST ? failed(0, "another program made the file meanwhile")
                                   : failed(errno, "cannot create the file");
        }
        steps.Close(fd);
    }
    // The file must still hold what was read (nothing, when it was just made) when the new
    // content is moved over it.
    bool changedMeanwhile = false;
    const std::string& expected = file.onDisk;
    const auto unchanged = [&] {
        const SmallFile now = ReadSmallFile(file.path, kMaxDrawingFileBytes);
        changedMeanwhile = now.status != SmallFileStatus::kRead ||
                           now.content != (absent ? std::string() : expected);
        return !changedMeanwhile;
    };
    // Cleared so that a failure which sets no error code gets no strerror text in its message.
    errno = 0;
    if (!ReplaceFileContent(file.path, text, steps, unchanged)) {
        const int code = errno;
        struct stat info;
        // The empty file made above is removed only while it is still empty, so content another
        // program wrote stays.
        if (absent && ::stat(file.path.c_str(), &info) == 0 && info.st_size == 0) {
            steps.Remove(file.path);  // the empty file made above, so that none is left
        }
        return changedMeanwhile
                   ? failed(0, "another program changed the file since it was read")
                   : failed(code, "cannot write the file", "; it keeps its last saved drawings");
    }
    file.state = DrawingFileState::kRead;
    file.onDisk = text;
    return true;
}
