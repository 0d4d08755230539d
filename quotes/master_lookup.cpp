/*
 * Searches a tree of quote directories for the first security whose MASTER name or symbol equals a
 * key without regard to ASCII case, and optionally also searches each level's XMASTER. Find adds
 * the trailing '/' and builds one Lookup. Its SearchLevel opens a level's MASTER and has
 * CompareEntries scan the non-directory entries in blocks, then tries the XMASTER, then hands the
 * subdirectory entries to SearchSubdirectories, which calls Descend and so recurses into
 * SearchLevel. Lookup's path_ vector is shared by every level of the recursion: OnPath pushes a
 * directory's device and inode on entry and pops them on return, and Descend refuses any directory
 * already on it. LocationOfEntry builds the result with the MBF dates converted.
 */
#include "quotes/master_lookup.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "quotes/ascii_case.h"
#include "quotes/mbf.h"
#include "quotes/quote_file.h"
#include "quotes/xmaster.h"

namespace {

using DirectoryId = std::pair<dev_t, ino_t>;

// An empty directory is stat'ed as "."; on failure, or when the path is no directory, `id` is left
// as it was.
bool IdentifyDirectory(const std::string& directory, DirectoryId& id) {
    struct stat info;
    if (::stat(directory.empty() ? "." : directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    id = {info.st_dev, info.st_ino};
    return true;
}

// Rejects anything that is not a single path component inside the level; bytes 0x80 and up are
// allowed.
bool IsSafeSubdirectoryName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F;
    });
}

// The header is record 0, so entry n starts at n * kMasterRecordSize; a seek failure or a short
// read gives false.
bool ReadEntry(std::FILE* file, int entryNumber, MasterRecord& record) {
    if (std::fseek(file, static_cast<long>(entryNumber) * kMasterRecordSize, SEEK_SET) != 0) {
        return false;
    }
    return std::fread(record.bytes.data(), kMasterRecordSize, 1, file) == 1;
}

// kReadError ends the whole walk, while kNotFound lets the caller go on with the next sibling
// subdirectory.
enum class LevelResult { kFound, kNotFound, kReadError };

class Lookup {
public:
    // With `withXmaster` a level's XMASTER is searched after its MASTER entries.
    Lookup(const std::string& key, SecurityLocation& found, bool withXmaster)
        : key_(key.c_str()),  // the key is compared as C text
          blanksInKey_(BlanksIn(key_)),
          firstOfKey_(key_.empty() ? '\0' : AsciiLower(key_.front())),
          found_(found),
          withXmaster_(withXmaster) {}

    LevelResult SearchLevel(const std::string& directory, int depth);

private:
    // The entry's name, its symbol, or, while its symbol field is empty (a repair that could not
    // be written), the symbol the table gives it.
    bool Matches(const MasterRecord& entry) const {
        // The third case runs only for entries whose first symbol byte is no symbol character, and
        // it applies the name's first-byte filter before NameSymbol is compared.
        return NameMatches(entry) || SymbolMatches(entry) ||
               (!IsSymbolChar(entry.bytes[kSymbolOffset]) && BeginsLikeKey(entry, kNameOffset) &&
                EqualsIgnoringAsciiCase(entry.NameSymbol(), key_));
    }
    // Whether the text at `offset` can be equal to the key: this runs for every entry of every
    // MASTER on every load, and most entries differ from the key in their first byte.
    bool BeginsLikeKey(const MasterRecord& entry, int offset) const {
        // An empty key lets every entry reach the full comparison; for key "ibm", firstOfKey_ is
        // 'i' and an entry starting with 'M' is rejected without building a view.
        return key_.empty() ||
               AsciiLower(static_cast<char>(entry.bytes[static_cast<std::size_t>(offset)])) ==
                   firstOfKey_;
    }
    bool NameMatches(const MasterRecord& entry) const;
    bool SymbolMatches(const MasterRecord& entry) const;
    // kCutShort means a read of the MASTER returned no record before `count` entries were seen.
    enum class ScanResult { kFound, kScanned, kCutShort };
    ScanResult CompareEntries(std::FILE* file, int count, int& firstSubdirectory);
    LevelResult SearchSubdirectories(std::FILE* file, const std::string& directory, int count,
                                     int firstSubdirectory, int depth);
    LevelResult Descend(const std::string& directory, const MasterRecord& entry, int depth);

    bool FindInXmaster(const std::string& directory);

    // A view into the caller's key string, so the Lookup must not outlive that string.
    const std::string_view key_;
    // Passed to EntrySymbolForKey so that an entry's symbol may run over as many blanks as the key
    // holds.
    const long blanksInKey_;
    const char firstOfKey_;
    SecurityLocation& found_;
    const bool withXmaster_;
    std::vector<DirectoryId> path_;  // directories from the top level down to the current one
};

// Keeps a directory on the path of the walk while its level is searched.
class OnPath {
public:
    // When the directory cannot be identified, {0, 0} is pushed anyway so that the destructor's
    // pop stays balanced.
    OnPath(std::vector<DirectoryId>& path, const std::string& directory) : m_path(path) {
        DirectoryId id{0, 0};
        IdentifyDirectory(directory, id);
        m_path.push_back(id);
    }
    ~OnPath() { m_path.pop_back(); }
    OnPath(const OnPath&) = delete;
    OnPath& operator=(const OnPath&) = delete;

private:
    std::vector<DirectoryId>& m_path;
};

// Order within a level: MASTER entries, then XMASTER, then subdirectories; a missing MASTER or a
// short header counts as no match, not as an error.
LevelResult Lookup::SearchLevel(const std::string& directory, int depth) {
    const OnPath onPath(path_, directory);
    QuoteFile file = OpenQuoteFileNoCase(directory, "MASTER");
    unsigned char header[kMasterRecordSize];
    if (!file || std::fread(header, kMasterRecordSize, 1, file.get()) != 1) {
        return LevelResult::kNotFound;
    }
    // The header has been read, so CompareEntries continues sequentially from entry 1.
    const int count = MasterHeaderCount(header);
    int firstSubdirectory = 0;
    switch (CompareEntries(file.get(), count, firstSubdirectory)) {
        case ScanResult::kFound:
            // CompareEntries left the directory empty; it is filled in here, as after the XMASTER
            // match below.
            found_.directory = directory;
            return LevelResult::kFound;
        case ScanResult::kCutShort:
            return LevelResult::kNotFound;  // the level counts as empty, subdirectories included
        case ScanResult::kScanned:
            break;
    }
    if (withXmaster_ && FindInXmaster(directory)) {
        found_.directory = directory;
        return LevelResult::kFound;
    }
    // Entry numbers start at 1, so 0 means no subdirectory entry was seen.
    if (firstSubdirectory == 0) {
        return LevelResult::kNotFound;
    }
    // The same open MASTER is reused; ReadEntry seeks to each entry, because the scan left the
    // position at the end.
    return SearchSubdirectories(file.get(), directory, count, firstSubdirectory, depth);
}

// The first visit of a level: every entry but the subdirectories is compared with the key, in
// blocks, noting where the subdirectories begin.
Lookup::ScanResult Lookup::CompareEntries(std::FILE* file, int count, int& firstSubdirectory) {
    constexpr int kChunkEntries = 64;
    unsigned char chunk[kChunkEntries * kMasterRecordSize];
    MasterRecord entry;
    int inChunk = 0;
    int used = 0;
    for (int number = 1; number <= count; ++number) {
        if (used == inChunk) {
            // Reads at most what is left; with count 100, the first read asks for 64 entries and
            // the one at entry 65 for 36.
            const auto want = static_cast<std::size_t>(std::min(kChunkEntries, count - number + 1));
            // A short read is used as far as it goes, and the next entry triggers another read;
            // only a read returning nothing cuts the scan short.
            inChunk = static_cast<int>(std::fread(chunk, kMasterRecordSize, want, file));
            used = 0;
            if (inChunk == 0) {
                return ScanResult::kCutShort;
            }
        }
        std::memcpy(entry.bytes.data(), chunk + used++ * kMasterRecordSize, kMasterRecordSize);
        // Subdirectory entries are never compared with the key; only the first one's number is
        // kept.
        if (entry.IsSubdirectory()) {
            if (firstSubdirectory == 0) {
                firstSubdirectory = number;
            }
        } else if (Matches(entry)) {
            // LocationOfEntry converts the entry's dates; the directory is set by SearchLevel.
            found_ = LocationOfEntry(std::string(), entry);
            return ScanResult::kFound;
        }
    }
    return ScanResult::kScanned;
}

// Then each subdirectory in turn, re-reading its entry from this level's MASTER.
LevelResult Lookup::SearchSubdirectories(std::FILE* file, const std::string& directory, int count,
                                         int firstSubdirectory, int depth) {
    MasterRecord entry;
    // Entries before firstSubdirectory hold no subdirectories, so they are skipped.
    for (int number = firstSubdirectory; number <= count; ++number) {
        if (!ReadEntry(file, number, entry)) {
            return LevelResult::kReadError;
        }
        if (!entry.IsSubdirectory()) {
            continue;
        }
        const LevelResult result = Descend(directory, entry, depth);
        // kFound and kReadError both stop the loop and go up unchanged.
        if (result != LevelResult::kNotFound) {
            return result;
        }
    }
    return LevelResult::kNotFound;
}

// The records of XMASTER, compared by their symbol or name with the key.
bool Lookup::FindInXmaster(const std::string& directory) {
    const XmasterTable* xmaster = CachedXmaster(directory);
    // No table, or a negative index from Find, means no XMASTER match at this level.
    const int index = xmaster != nullptr ? xmaster->Find(key_) : -1;
    if (index < 0) {
        return false;
    }
    found_ = LocationOfEntry(std::string(), xmaster->records[static_cast<std::size_t>(index)]);
    return true;
}

bool Lookup::NameMatches(const MasterRecord& entry) const {
    return BeginsLikeKey(entry, kNameOffset) && EqualsIgnoringAsciiCase(EntryName(entry), key_);
}

bool Lookup::SymbolMatches(const MasterRecord& entry) const {
    return BeginsLikeKey(entry, kSymbolOffset) &&
           EqualsIgnoringAsciiCase(EntrySymbolForKey(entry, blanksInKey_), key_);
}

LevelResult Lookup::Descend(const std::string& directory, const MasterRecord& entry, int depth) {
    const std::string name = entry.SubdirectoryName();
    // The top level has depth 0, so the deepest level searched has depth kMaxLookupDepth.
    if (depth >= kMaxLookupDepth || !IsSafeSubdirectoryName(name)) {
        return LevelResult::kNotFound;
    }
    std::string child = FindFileNoCase(directory, name);
    // Leaves room for the '/' and "MASTER" appended later; a 4090-character child gives 4097, over
    // 4095, and is skipped.
    if (child.size() + 1 + std::strlen("MASTER") > kMaxLookupPath) {
        return LevelResult::kNotFound;
    }
    DirectoryId id;
    // Comparing device and inode with every directory from the top down skips links back to an
    // ancestor; a child that cannot be stat'ed or is no directory is skipped too.
    if (!IdentifyDirectory(child, id) || std::find(path_.begin(), path_.end(), id) != path_.end()) {
        return LevelResult::kNotFound;
    }
    // The child level's directory text, and hence found_.directory, ends in '/'.
    child += '/';
    return SearchLevel(child, depth + 1);
}

}  // namespace

std::string_view EntryName(const MasterRecord& record) {
    std::string_view name(reinterpret_cast<const char*>(record.bytes.data() + kNameOffset),
                          kNameSize);
    // Trailing blanks go first and the text is then cut at the first NUL, so "AB  " followed by
    // NULs keeps its two blanks; an all-blank name gives npos + 1 = 0, an empty view.
    name = name.substr(0, name.find_last_not_of(' ') + 1);
    return name.substr(0, name.find('\0'));
}

std::string_view EntrySymbolForKey(const MasterRecord& record, long blanksInKey) {
    const auto* symbol = reinterpret_cast<const char*>(record.bytes.data() + kSymbolOffset);
    // The symbol may run past its own field up to the end of the record.
    const std::size_t room = kMasterRecordSize - kSymbolOffset;
    long blanksSeen = 0;
    std::size_t length = 0;
    for (; length < room; ++length) {
        const char c = symbol[length];
        // A blank ends the symbol only once blanksInKey blanks have been passed: for key "BRK A"
        // (one blank) the first blank is kept and the second stops it; for a key without blanks
        // the first blank stops it.
        if (c == ' ' ? blanksSeen++ == blanksInKey : !IsSymbolChar(static_cast<unsigned char>(c))) {
            break;
        }
    }
    return {symbol, length};
}

// Every blank counts, leading and trailing ones included.
long BlanksIn(std::string_view key) {
    return static_cast<long>(std::count(key.begin(), key.end(), ' '));
}

namespace {

QuoteStatus Find(const std::string& directory, const std::string& key, SecurityLocation& found,
                 bool withXmaster) {
    // An empty directory stays empty and is searched as the current directory.
    std::string top = directory;
    if (!top.empty() && top.back() != '/') {
        top += '/';
    }
    if (top.size() > kMaxLookupPath) {
        return kQuoteFileNotFound;
    }
    Lookup lookup(key, found, withXmaster);
    // kNotFound maps to kQuoteFileNotFound, the same status as an over-long top path.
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

}  // namespace

QuoteStatus FindMasterRecord(const std::string& directory, const std::string& key,
                             MasterRecord& record, std::string& foundDirectory) {
    SecurityLocation found;
    // `record` and `foundDirectory` are written only on kQuoteOk; false leaves XMASTER out of the
    // walk.
    const QuoteStatus status = Find(directory, key, found, false);
    if (status == kQuoteOk) {
        record = found.master;
        foundDirectory = found.directory;
    }
    return status;
}

QuoteStatus FindSecurity(const std::string& directory, const std::string& key,
                         SecurityLocation& found) {
    return Find(directory, key, found, true);
}

SecurityLocation LocationOfEntry(const std::string& directory, const MasterRecord& entry) {
    SecurityLocation location;
    location.directory = directory;
    location.master = entry;
    unsigned char* bytes = location.master.bytes.data();
    // Each date is converted in place, which MbfToIeee allows.
    MbfToIeee(bytes + kFirstDateOffset, bytes + kFirstDateOffset);
    MbfToIeee(bytes + kLastDateOffset, bytes + kLastDateOffset);
    return location;
}

SecurityLocation LocationOfEntry(const std::string& directory, const XmasterRecord& record) {
    SecurityLocation location;
    location.directory = directory;
    location.extended = true;
    location.xmaster = record;
    location.master = MasterRecordOf(record);
    return location;
}

MasterRecord MasterRecordOf(const XmasterRecord& record) {
    MasterRecord entry;
    // Copies `text` into `size` bytes, cutting longer text and padding shorter text with blanks.
    auto put = [&entry](int offset, const std::string& text, int size) {
        for (int i = 0; i < size; ++i) {
            entry.bytes[static_cast<std::size_t>(offset + i)] =
                static_cast<unsigned char>(i < static_cast<int>(text.size()) ? text[i] : ' ');
        }
    };
    entry.bytes[kRecordLengthOffset] = static_cast<unsigned char>(record.RecordLength());
    entry.bytes[kFieldCountOffset] = static_cast<unsigned char>(record.FieldCount());
    put(kNameOffset, record.name, kNameSize);
    put(kSymbolOffset, record.symbol, kSymbolSize);
    entry.bytes[kPeriodOffset] = static_cast<unsigned char>(record.period);
    return entry;
}
