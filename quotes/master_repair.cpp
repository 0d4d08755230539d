#include "quotes/master_repair.h"

#include <cstring>

#include "quotes/quote_file.h"

namespace {

// A MASTER file larger than this is no directory file: it is not rewritten.
constexpr std::size_t kMaxRepairedSize =
    static_cast<std::size_t>(kMaxMasterRecords + 1) * kMasterRecordSize;

// The content of `path` when it is still the version `asRead` describes.
bool ReadSameVersion(const std::string& path, const MasterFileVersion& asRead,
                     std::string& content) {
    MasterFileVersion now;
    if (!ReadQuoteFileBytes(path, kMaxRepairedSize + 1, content, &now.identity) ||
        content.size() > kMaxRepairedSize) {
        return false;
    }
    now.contentHash = HashBytes(kContentHashStart, content.data(), content.size());
    return now == asRead;
}

}  // namespace

bool RepairMasterFile(const std::string& path, const MasterFileVersion& asRead,
                      ReplaceSteps& steps) {
    std::string content;
    if (!ReadSameVersion(path, asRead, content)) {
        return false;
    }
    bool changed = false;
    for (std::size_t offset = kMasterRecordSize; offset + kMasterRecordSize <= content.size();
         offset += kMasterRecordSize) {
        MasterRecord record;
        std::memcpy(record.bytes.data(), content.data() + offset, kMasterRecordSize);
        if (EntryNeedsRepair(record)) {
            std::memcpy(content.data() + offset + kSymbolOffset,
                        content.data() + offset + kNameOffset, kSymbolSize);
            changed = true;
        }
    }
    if (!changed) {
        return true;
    }
    // Right before the rename: MASTER must still hold what the repair was made from.
    return ReplaceFileContent(path, content, steps, [&path, &asRead] {
        std::string again;
        return ReadSameVersion(path, asRead, again);
    });
}

bool RepairMasterFile(const std::string& path, ReplaceSteps& steps) {
    MasterTable table;
    return ReadMasterTable(path, table) == kQuoteOk && RepairMasterFile(path, table.version, steps);
}

bool RepairMasterFile(const std::string& path) {
    ReplaceSteps steps;
    return RepairMasterFile(path, steps);
}
