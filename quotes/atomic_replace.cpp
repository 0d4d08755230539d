/*
 * Implements the POSIX steps of a file replace and the ReplaceFileContent sequence that drives
 * them: stat the target, create a uniquely named file beside it with the target's permission bits,
 * write and fsync it, close it, ask `unchanged`, rename it over the target, then fsync the
 * directory. Every step goes through the ReplaceSteps object, so overriding one step changes only
 * that step.
 */
#include "quotes/atomic_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>

namespace {

// Tries with as many names before giving up.
constexpr int kTemporaryNameAttempts = 100;

}  // namespace

// The attempt number is unused: each call draws six fresh characters from a per-thread generator
// whose seed mixes in the process id.
std::string ReplaceSteps::TemporaryPath(const std::string& path, int) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random(std::random_device{}() ^
                                        static_cast<std::uint64_t>(::getpid()) << 32);
    // kLetters holds 36 characters and a terminating NUL, so indices run from 0 to 35.
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    std::string name = path + ".grafton-";
    for (int i = 0; i < 6; ++i) {
        name += kLetters[letter(random)];
    }
    return name;
}

int ReplaceSteps::Create(const std::string& path, unsigned mode) {
    // O_EXCL makes a taken name fail with EEXIST instead of opening it, and O_NOFOLLOW refuses a
    // symbolic link at that name.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                  static_cast<mode_t>(mode));
}

bool ReplaceSteps::Write(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        // An interrupted write is retried; a write of zero bytes counts as failure, so the loop
        // cannot go on without progress.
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

bool ReplaceFileContent(const std::string& path, const std::string& content, ReplaceSteps& steps,
                        const std::function<bool()>& unchanged) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    std::string tempPath;
    int fd = -1;
    // Only EEXIST leads to another name, at most 100 times; any other Create failure ends the
    // replace at once. errno is cleared first, so a leftover value cannot pass for EEXIST.
    for (int attempt = 0; fd < 0 && attempt < kTemporaryNameAttempts; ++attempt) {
        tempPath = steps.TemporaryPath(path, attempt);
        errno = 0;
        fd = steps.Create(tempPath, info.st_mode & 07777);
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
        return false;
    }
    // Sync runs only after a full write, but Close runs in every case, so the descriptor is never
    // left open.
    const bool written = steps.Write(fd, content.data(), content.size()) && steps.Sync(fd);
    const bool closed = steps.Close(fd);
    if (!written || !closed || (unchanged && !unchanged()) || !steps.Rename(tempPath, path)) {
        steps.Remove(tempPath);
        return false;
    }
    const std::size_t slash = path.rfind('/');
    // A path without '/' lies in the current directory, which is synced as "."; "/x/a.csv" syncs
    // "/x/".
    steps.SyncDirectory(slash == std::string::npos ? "" : path.substr(0, slash + 1));
    return true;
}
