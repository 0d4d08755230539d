#include "quotes/atomic_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int ReplaceSteps::Create(const std::string& path, unsigned mode) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
                  static_cast<mode_t>(mode));
}

bool ReplaceSteps::Write(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool ReplaceSteps::Sync(int fd) {
    return ::fsync(fd) == 0;
}

bool ReplaceSteps::Close(int fd) {
    return ::close(fd) == 0;
}

bool ReplaceSteps::Rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

void ReplaceSteps::Remove(const std::string& path) {
    ::unlink(path.c_str());
}

void ReplaceSteps::SyncDirectory(const std::string& directory) {
    const int fd =
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool ReplaceFileContent(const std::string& path, const std::string& tempPath,
                        const std::string& content, ReplaceSteps& steps) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    const int fd = steps.Create(tempPath, info.st_mode & 07777);
    if (fd < 0) {
        return false;
    }
    const bool written = steps.Write(fd, content.data(), content.size()) && steps.Sync(fd);
    const bool closed = steps.Close(fd);
    if (!written || !closed || !steps.Rename(tempPath, path)) {
        steps.Remove(tempPath);
        return false;
    }
    const std::size_t slash = path.rfind('/');
    steps.SyncDirectory(slash == std::string::npos ? "" : path.substr(0, slash + 1));
    return true;
}
