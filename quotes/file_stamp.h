#pragma once

#include <sys/stat.h>

#include <ctime>
#include <optional>
#include <string>

// What tells whether a file (or directory) is still the one a value was read from: its identity,
// size, modification time and change time. The change time counts because copying and archiving
// tools (cp -p, tar, rsync -a) put an old modification time back after changing a file; only the
// change time, which nothing can set back, then tells.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static FileStamp Of(const struct stat& info) {
        return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    }
    // The stamp of the file `path` names now (symbolic links followed); none when there is no
    // such file or it cannot be looked at.
    static std::optional<FileStamp> OfPath(const std::string& path) {
        struct stat info;
        if (::stat(path.c_str(), &info) != 0) {
            return std::nullopt;
        }
        return Of(info);
    }
    friend bool operator==(const FileStamp& a, const FileStamp& b) {
        auto same = [](const timespec& x, const timespec& y) {
            return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec;
        };
        return a.device == b.device && a.inode == b.inode && a.size == b.size &&
               same(a.modified, b.modified) && same(a.changed, b.changed);
    }
};
