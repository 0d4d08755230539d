#include "quotes/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// A descriptor closed on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// An open refused before it was tried (no errno has this value).
constexpr int kNotRegularFile = -1;

// Opens `path` for reading without waiting on a FIFO or becoming a terminal's controller;
// `error` receives errno when it cannot be opened. A path that already names something other than
// a regular file is not opened at all (opening some devices does something); the descriptor's own
// look decides, since the name may change meanwhile.
int OpenWithoutWaiting(const std::string& path, int& error) {
    struct stat before;
    if (::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
        error = kNotRegularFile;
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    error = fd < 0 ? errno : 0;
    return fd;
}

// Tells from the descriptor of an open (`openError` when it failed) whether it is a regular file;
// `size` receives its size.
SmallFileStatus LookAt(const Descriptor& fd, int openError, off_t& size, std::string& reason) {
    if (fd.Get() < 0) {
        if (openError == ENOENT) {
            return SmallFileStatus::kAbsent;
        }
        if (openError == kNotRegularFile) {
            reason = "it is not a regular file";
            return SmallFileStatus::kNotRegular;
        }
        reason = std::strerror(openError);
        return SmallFileStatus::kFailed;
    }
    struct stat info;
    if (::fstat(fd.Get(), &info) != 0) {
        reason = std::strerror(errno);
        return SmallFileStatus::kFailed;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = "it is not a regular file";
        return SmallFileStatus::kNotRegular;
    }
    size = info.st_size;
    return SmallFileStatus::kRead;
}

std::string SizeText(std::size_t bytes) {
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0) {
        return std::to_string(bytes / (1024 * 1024)) + " MiB";
    }
    if (bytes >= 1024 && bytes % 1024 == 0) {
        return std::to_string(bytes / 1024) + " KiB";
    }
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace

SmallFile ReadSmallFile(const std::string& path, std::size_t cap) {
    SmallFile file;
    int openError = 0;
    const Descriptor fd(OpenWithoutWaiting(path, openError));
    off_t size = 0;
    file.status = LookAt(fd, openError, size, file.reason);
    if (file.status != SmallFileStatus::kRead) {
        return file;
    }
    // The size is a hint only: the file may grow or shrink while it is read.
    const std::size_t limit = cap + 1;
    std::string& content = file.content;
    content.resize(std::min(limit, static_cast<std::size_t>(std::max<off_t>(size, 0))));
    std::size_t filled = 0;
    while (true) {
        if (filled == content.size()) {
            if (content.size() == limit) {
                break;
            }
            content.resize(std::min(limit, content.size() + 4096));
        }
        const ssize_t got = ::read(fd.Get(), content.data() + filled, content.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            file.status = SmallFileStatus::kFailed;
            file.reason = std::strerror(errno);
            content.clear();
            return file;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    content.resize(filled);
    if (filled > cap) {
        file.status = SmallFileStatus::kTooLarge;
        file.reason = "it is larger than " + SizeText(cap);
        content.clear();
        content.shrink_to_fit();
    }
    return file;
}

SmallFileStatus CheckSmallFile(const std::string& path, std::size_t cap, std::string& reason) {
    int openError = 0;
    const Descriptor fd(OpenWithoutWaiting(path, openError));
    off_t size = 0;
    const SmallFileStatus status = LookAt(fd, openError, size, reason);
    if (status == SmallFileStatus::kRead && static_cast<std::size_t>(size) > cap) {
        reason = "it is larger than " + SizeText(cap);
        return SmallFileStatus::kTooLarge;
    }
    return status;
}
