#include "quotes/master_lookup.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "quotes/mbf.h"
#include "quotes/quote_file.h"

namespace {

char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

using DirectoryId = std::pair<dev_t, ino_t>;

bool IdentifyDirectory(const std::string& directory, DirectoryId& id) {
    struct stat info;
    if (::stat(directory.empty() ? "." : directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    id = {info.st_dev, info.st_ino};
    return true;
}

bool IsSafeSubdirectoryName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F;
    });
}

bool ReadEntry(std::FILE* file, int entryNumber, MasterRecord& record) {
    if (std::fseek(file, static_cast<long>(entryNumber) * kMasterRecordSize, SEEK_SET) != 0) {
        return false;
    }
    return std::fread(record.bytes.data(), kMasterRecordSize, 1, file) == 1;
}

enum class LevelResult { kFound, kNotFound, kReadError };

class Lookup {
public:
    Lookup(const std::string& key, MasterRecord& record, std::string& foundDirectory)
        : key_(key),
          blanksInKey_(std::count(key.begin(), key.end(), ' ')),
          record_(record),
          foundDirectory_(foundDirectory) {}

    LevelResult SearchLevel(const std::string& directory, int depth);

private:
    bool Matches(const MasterRecord& entry) const {
        return NameMatches(entry) || SymbolMatches(entry);
    }
    bool NameMatches(const MasterRecord& entry) const;
    bool SymbolMatches(const MasterRecord& entry) const;
    LevelResult Descend(const std::string& directory, const MasterRecord& entry, int depth);

    const std::string& key_;
    const long blanksInKey_;
    MasterRecord& record_;
    std::string& foundDirectory_;
    std::vector<DirectoryId> path_;  // directories from the top level down to the current one
};

LevelResult Lookup::SearchLevel(const std::string& directory, int depth) {
    DirectoryId id;
    if (IdentifyDirectory(directory, id)) {
        path_.push_back(id);
    } else {
        path_.push_back({0, 0});
    }
    struct PopOnExit {
        std::vector<DirectoryId>& path;
        ~PopOnExit() { path.pop_back(); }
    } pop{path_};

    QuoteFile file = OpenQuoteFileNoCase(directory, "MASTER");
    unsigned char header[kMasterRecordSize];
    if (!file || std::fread(header, kMasterRecordSize, 1, file.get()) != 1) {
        return LevelResult::kNotFound;
    }
    const int count = MasterHeaderCount(header);

    // First visit: compare every entry, noting where the subdirectories begin. An entry that
    // cannot be read ends the level: it counts as empty, subdirectories included.
    int firstSubdirectory = 0;
    MasterRecord entry;
    constexpr int kChunkEntries = 64;
    unsigned char chunk[kChunkEntries * kMasterRecordSize];
    int inChunk = 0;
    int used = 0;
    for (int number = 1; number <= count; ++number) {
        if (used == inChunk) {
            const auto want = static_cast<std::size_t>(std::min(kChunkEntries, count - number + 1));
            inChunk = static_cast<int>(std::fread(chunk, kMasterRecordSize, want, file.get()));
            used = 0;
            if (inChunk == 0) {
                return LevelResult::kNotFound;
            }
        }
        std::memcpy(entry.bytes.data(), chunk + used++ * kMasterRecordSize, kMasterRecordSize);
        if (entry.IsSubdirectory()) {
            if (firstSubdirectory == 0) {
                firstSubdirectory = number;
            }
            continue;
        }
        if (Matches(entry)) {
            record_ = entry;
            MbfToIeee(record_.bytes.data() + kFirstDateOffset,
                      record_.bytes.data() + kFirstDateOffset);
            MbfToIeee(record_.bytes.data() + kLastDateOffset,
                      record_.bytes.data() + kLastDateOffset);
            foundDirectory_ = directory;
            return LevelResult::kFound;
        }
    }
    if (firstSubdirectory == 0) {
        return LevelResult::kNotFound;
    }

    // Then each subdirectory in turn, re-reading its entry from this level's MASTER.
    for (int number = firstSubdirectory; number <= count; ++number) {
        if (!ReadEntry(file.get(), number, entry)) {
            return LevelResult::kReadError;
        }
        if (!entry.IsSubdirectory()) {
            continue;
        }
        const LevelResult result = Descend(directory, entry, depth);
        if (result != LevelResult::kNotFound) {
            return result;
        }
    }
    return LevelResult::kNotFound;
}

// EntryName and EntrySymbolForKey compared with the key without building the texts: this runs for
// every entry of every MASTER on every load.
bool Lookup::NameMatches(const MasterRecord& entry) const {
    const unsigned char* name = entry.bytes.data() + kNameOffset;
    int length = kNameSize;
    while (length > 0 && name[length - 1] == ' ') {
        --length;
    }
    const char* key = key_.c_str();
    for (int i = 0; i < length && name[i] != '\0'; ++i, ++key) {
        if (*key == '\0' || FoldCase(*key) != FoldCase(static_cast<char>(name[i]))) {
            return false;
        }
    }
    return *key == '\0';
}

bool Lookup::SymbolMatches(const MasterRecord& entry) const {
    const char* key = key_.c_str();
    long blanksSeen = 0;
    int i = kSymbolOffset;
    for (; i < kMasterRecordSize; ++i, ++key) {
        const char c = static_cast<char>(entry.bytes[static_cast<std::size_t>(i)]);
        if (c == '\0' || (c == ' ' && blanksSeen++ == blanksInKey_)) {
            break;
        }
        if (*key == '\0' || FoldCase(*key) != FoldCase(c)) {
            return false;
        }
    }
    return *key == '\0';
}

LevelResult Lookup::Descend(const std::string& directory, const MasterRecord& entry, int depth) {
    const std::string name = entry.SubdirectoryName();
    if (depth >= kMaxLookupDepth || !IsSafeSubdirectoryName(name)) {
        return LevelResult::kNotFound;
    }
    std::string child = FindFileNoCase(directory, name);
    if (child.size() + 1 + std::strlen("MASTER") > kMaxLookupPath) {
        return LevelResult::kNotFound;
    }
    DirectoryId id;
    if (!IdentifyDirectory(child, id) || std::find(path_.begin(), path_.end(), id) != path_.end()) {
        return LevelResult::kNotFound;
    }
    child += '/';
    return SearchLevel(child, depth + 1);
}

}  // namespace

std::string EntryName(const MasterRecord& record) {
    std::string name(reinterpret_cast<const char*>(record.bytes.data() + kNameOffset), kNameSize);
    name.erase(name.find_last_not_of(' ') + 1);
    const std::size_t nul = name.find('\0');
    if (nul != std::string::npos) {
        name.erase(nul);
    }
    return name;
}

std::string EntrySymbolForKey(const MasterRecord& record, const std::string& key) {
    const auto blanksInKey = std::count(key.begin(), key.end(), ' ');
    std::string symbol;
    long blanksSeen = 0;
    for (int i = kSymbolOffset; i < kMasterRecordSize; ++i) {
        const char c = static_cast<char>(record.bytes[static_cast<std::size_t>(i)]);
        if (c == '\0') {
            break;
        }
        if (c == ' ' && blanksSeen++ == blanksInKey) {
            break;
        }
        symbol += c;
    }
    return symbol;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    // Both sides are compared as C strings, as the lookup has always done.
    const std::size_t aLength = std::min(a.size(), std::strlen(a.c_str()));
    const std::size_t bLength = std::min(b.size(), std::strlen(b.c_str()));
    if (aLength != bLength) {
        return false;
    }
    for (std::size_t i = 0; i < aLength; ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) {
            return false;
        }
    }
    return true;
}

QuoteStatus FindMasterRecord(const std::string& directory, const std::string& key,
                             MasterRecord& record, std::string& foundDirectory) {
    std::string top = directory;
    if (!top.empty() && top.back() != '/') {
        top += '/';
    }
    if (top.size() > kMaxLookupPath) {
        return kQuoteFileNotFound;
    }
    Lookup lookup(key, record, foundDirectory);
    switch (lookup.SearchLevel(top, 0)) {
        case LevelResult::kFound:
            return kQuoteOk;
        case LevelResult::kReadError:
            return kQuoteFileRead;
        case LevelResult::kNotFound:
            break;
    }
    return kQuoteFileNotFound;
}
