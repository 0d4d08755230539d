#include "drawings/drawing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "quotes/file_name_text.h"

namespace {

enum class ReadResult { kRead, kAbsent, kFailed };

// Reads a regular file of at most kMaxDrawingFileBytes + 1 bytes (one more tells a larger file);
// `reason` says why it could not be read. Opening does not wait on a FIFO.
ReadResult ReadSmallFile(const std::string& path, std::string& content, std::string& reason) {
    content.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) {
            return ReadResult::kAbsent;
        }
        reason = std::strerror(errno);
        return ReadResult::kFailed;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        reason = "it is not a regular file";
        return ReadResult::kFailed;
    }
    const std::size_t limit = kMaxDrawingFileBytes + 1;
    content.resize(std::min(limit, static_cast<std::size_t>(std::max<off_t>(info.st_size, 0))));
    std::size_t filled = 0;
    while (true) {
        if (filled == content.size()) {
            if (content.size() == limit) {
                break;
            }
            content.resize(std::min(limit, content.size() + 4096));
        }
        const ssize_t got = ::read(fd, content.data() + filled, content.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            reason = std::strerror(errno);
            ::close(fd);
            return ReadResult::kFailed;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    content.resize(filled);
    return ReadResult::kRead;
}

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
    std::string content, reason;
    switch (ReadSmallFile(path, content, reason)) {
        case ReadResult::kAbsent:
            return file;
        case ReadResult::kFailed:
            break;
        case ReadResult::kRead:
            if (ReadDrawingsText(content, file.set, reason)) {
                file.state = DrawingFileState::kRead;
                file.onDisk = std::move(content);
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
    if (text.size() > kMaxDrawingFileBytes || LineCount(text) > kMaxDrawingFileLines) {
        error = file.path + ": drawings not saved: more than a drawings file can hold (" +
                std::to_string(kMaxDrawingFileLines) + " lines, " +
                std::to_string(kMaxDrawingFileBytes / 1024) + " KiB)";
        return false;
    }
    const bool absent = file.state == DrawingFileState::kAbsent;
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
        std::string now, reason;
        changedMeanwhile = ReadSmallFile(file.path, now, reason) != ReadResult::kRead ||
                           now != (absent ? std::string() : expected);
        return !changedMeanwhile;
    };
    errno = 0;
    if (!ReplaceFileContent(file.path, text, steps, unchanged)) {
        const int code = errno;
        struct stat info;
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
