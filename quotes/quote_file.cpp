#include "quotes/quote_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "quotes/ascii_case.h"
#include "quotes/file_cache.h"

namespace {

// Case-insensitive names need the directory's listing. Reading it costs far more than the file
// itself, and every Next looks up MASTER, F<n>.DOP and F<n>.DAT, so the last listings are kept,
// each checked against its directory before every use (QuietFileCache).
constexpr std::size_t kCachedDirectories = 8;

// The names of one directory: every exact name, and for each name folded to lower case the
// first (in byte order) of the names that fold to it.
struct Names {
    std::unordered_set<std::string> exact;
    std::unordered_map<std::string, std::string> byFolded;

    void Add(const std::string& name) {
        exact.insert(name);
        auto [it, inserted] = byFolded.emplace(AsciiLowered(name), name);
        if (!inserted && name < it->second) {
            it->second = name;
        }
    }
};

bool ReadListing(const std::string& directory, Names& names) {
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr) {
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
        names.Add(entry->d_name);
    }
    ::closedir(dir);
    return true;
}

// The names in `directory`, from the cache when it is still valid; null when it cannot be read.
const Names* NamesIn(const std::string& directory) {
    thread_local QuietFileCache<Names> cache(kCachedDirectories);
    struct stat info;
    if (::stat(directory.empty() ? "." : directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return nullptr;
    }
    return cache.Get(directory, FileStamp::Of(info),
                     [&directory](Names& names) { return ReadListing(directory, names); });
}

}  // namespace

void FileCloser::operator()(std::FILE* file) const {
    if (file != nullptr) {
        std::fclose(file);
    }
}

QuoteFile OpenQuoteFile(const std::string& path) {
    // O_NONBLOCK keeps the open itself from waiting on a FIFO; the type check then refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return nullptr;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        ::close(fd);
    }
    return QuoteFile(file);
}

std::string OpenFailureReason(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        return std::strerror(errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return "not a regular file";
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return std::strerror(errno);
    }
    ::close(fd);
    return "it could not be opened";
}

FileIdentity IdentityOf(std::FILE* file) {
    FileIdentity identity;
    struct stat info;
    if (file == nullptr || ::fstat(::fileno(file), &info) != 0) {
        return identity;
    }
    auto nanoseconds = [](const timespec& time) {
        return static_cast<long long>(time.tv_sec) * 1000000000 + time.tv_nsec;
    };
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    identity.modified = nanoseconds(info.st_mtim);
    identity.changed = nanoseconds(info.st_ctim);
    return identity;
}

bool ReadQuoteFileBytes(const std::string& path, std::size_t maxSize, std::string& content,
                        FileIdentity* identity) {
    content.clear();
    QuoteFile file = OpenQuoteFile(path);
    if (!file) {
        return false;
    }
    if (identity != nullptr) {
        *identity = IdentityOf(file.get());
    }
    char buffer[1 << 14];
    while (content.size() < maxSize) {
        const std::size_t want = std::min(sizeof buffer, maxSize - content.size());
        const std::size_t got = std::fread(buffer, 1, want, file.get());
        content.append(buffer, got);
        if (got < want) {
            break;
        }
    }
    return !std::ferror(file.get());
}

long long FileSize(std::FILE* file) {
    struct stat info;
    return ::fstat(::fileno(file), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

std::string MasterPathFor(const std::string& path) {
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return path;
    }
    const std::string master = FindFileNoCase(path.back() == '/' ? path : path + '/', "MASTER");
    return ::stat(master.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? master : path;
}

std::string FindFileNoCase(const std::string& directory, const std::string& name) {
    const Names* names = NamesIn(directory);
    if (names == nullptr || names->exact.count(name) != 0) {
        return directory + name;
    }
    const auto it = names->byFolded.find(AsciiLowered(name));
    return directory + (it != names->byFolded.end() ? it->second : name);
}

QuoteFile OpenQuoteFileNoCase(const std::string& directory, const std::string& name) {
    return OpenQuoteFile(FindFileNoCase(directory, name));
}
